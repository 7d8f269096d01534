/*
 * Connects HintButton to the component registry, the game-over overlay and the state dump. Both
 * callbacks look the instance up when they are called, so registration can run before a level with
 * a hint button exists.
 */
#include "hints/HintsModule.h"

#include "hints/HintButton.h"
#include "platform/core/SceneObject.h"
#include "platform/debug/StateDump.h"
#include "platform/reflect/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progression/GameOverUI.h"

namespace qv {

void RegisterHintsModule() {
    ComponentRegistry::instance().Register<HintButton>();
    GameOverUI::hintsUsed = [] {
        const HintButton* b = HintButton::instance.get();
        return b && b->given() > 0;
    };
    // The hinted action in the level checker's words, or that the goal is out of reach.
    StateDump::AddSection("hint", [] {
        const HintButton* b = HintButton::instance.get();
        if (!b) {
            // A null section means there is no hint button; a button without a hint gives an
            // object whose action is null.
            return DumpValue(nullptr);
        }
        DumpValue j = DumpValue::object();
        switch (b->shown()) {
        case HintButton::Shown::Action:
            j["action"] = b->action();
            break;
        case HintButton::Shown::DeadEnd:
            j["deadEnd"] = true;
            break;
        case HintButton::Shown::NoHint:
            j["noHint"] = true;
            break;
        case HintButton::Shown::None:
            j["action"] = nullptr;
            break;
        }
        j["pending"] = b->pending();
        j["enabled"] = HintButton::Enabled();
        j["buttonShown"] = b->button && b->button->gameObject()->activeSelf();
        // messageShown also checks the message handle, so the text is read only when there is one.
        j["message"] = b->messageShown() ? DumpValue(b->message->text) : DumpValue(nullptr);
        j["given"] = b->given();
        return j;
    });
}

} // namespace qv
