#pragma once
// An engine with the UI types registered and scripted input, for UI tests.

#include <string>

#include "platform/engine/input/scripted_input.h"
#include "platform/ui/ui_types.h"
#include "tests/support/engine_fixture.h"

namespace haul::test {

class UiTest : public EngineTest {
protected:
    UiTest() {
        ui::RegisterUiTypes(Eng().components());
        Eng().SetInputSource(&_input);
    }

    void SetScreen(int width, int height) {
        Eng().screen().width = width;
        Eng().screen().height = height;
    }

    engine::SceneObject& Find(const std::string& path) {
        engine::SceneObject* o = ActiveScene().FindObject(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }

    engine::ScriptedInput _input;
};

}  // namespace haul::test
