/*
 * On the object's first frame, sets the configured trigger on an Animator found through
 * GetComponentInChildren; with none found it only logs a warning, naming the trigger.
 */
#include "platform/render/trigger_on_start.h"

#include "platform/engine/components/animator.h"
#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/objects/scene_object.h"

namespace haul::render {

void TriggerOnStart::OnFirstFrame() {
    if (auto* animator = object().GetComponentInChildren<engine::Animator>())
        animator->SetTrigger(Trigger);
    else
        engine().log().Warning(Describe() + ": no Animator to trigger \"" + Trigger + "\"");
}

}  // namespace haul::render
