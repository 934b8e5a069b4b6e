#pragma once
// An engine with the framework's types registered.

#include "framework/framework_types.h"
#include "platform/ui/ui_types.h"
#include "tests/support/engine_fixture.h"

namespace haul::test {

class FrameworkTest : public EngineTest {
protected:
    FrameworkTest() {
        ui::RegisterUiTypes(Eng().components());
        framework::RegisterFrameworkTypes(Eng().components(), Eng().assets());
    }
};

}  // namespace haul::test
