/*
 * Connects the marker components to the registry, the world's restore and the state dump.
 * RegisterMarkersModule hands over types and functions; the restore hook and DumpInput then look
 * the markers up through their static instance each time they run, so both cope with a level that
 * has no marker.
 */
#include "input/MarkersModule.h"

#include "input/HoverIndicator.h"
#include "input/InputManager.h"
#include "input/TargetIndicator.h"
#include "input/TileCursor.h"
#include "platform/debug/StateDump.h"
#include "platform/reflect/ComponentRegistry.h"
#include "world/World.h"

namespace qv {

namespace {

// The switch compares the whole value, so a combination of bits equal to none of these cases gives
// null, and the caller must test for that.
const char* ModeName(InputManager::InputMode m) {
    switch (m) {
    case InputManager::FULL_INTERACTION:
        return "FULL_INTERACTION";
    case InputManager::NO_PLAYER_MOVEMENT:
        return "NO_PLAYER_MOVEMENT";
    case InputManager::UI_ONLY:
        return "UI_ONLY";
    case InputManager::NO_INTERACTION:
        return "NO_INTERACTION";
    case InputManager::MENU: // also MENU_NO_INTERACTION, the same bits
        return "MENU";
    }
    return nullptr;
}

DumpValue DumpInput() {
    DumpValue modes = DumpValue::array();
    for (InputManager::InputMode m : InputManager::stack) {
        // A set of bits no mode names is written as its number.
        if (const char* name = ModeName(m)) {
            modes.push_back(name);
        } else {
            modes.push_back(static_cast<int>(m));
        }
    }
    // Either marker may be missing; the && below then writes false instead of reading through
    // null.
    const TargetIndicator* target = TargetIndicator::instance.get();
    const HoverIndicator* hover = HoverIndicator::instance.get();
    return {{"modes", modes},
            {"blockedUntil", InputManager::blockedUntil},
            {"blocked", InputManager::IsBlocked()},
            {"markWaiting", target && target->CanPerform()},
            {"hoverShown", hover && hover->shown()},
            {"moveConfirmation", TargetIndicator::moveConfirmation},
            {"previewInteraction", HoverIndicator::previewInteraction}};
}

} // namespace

void RegisterMarkersModule() {
    ComponentRegistry::instance().Register<TargetIndicator>();
    ComponentRegistry::instance().Register<HoverIndicator>();
    // The key and controller cursor sits in the hover marker's template.
    ComponentRegistry::instance().Register<TileCursor>();
    // A restore ends whatever the user was about to confirm.
    World::SetRestoreHooks("markers",
                           {nullptr, nullptr, [] {
                                // Without a marker no move can be waiting, so there is nothing to
                                // cancel.
                                if (TargetIndicator* t = TargetIndicator::instance.get()) {
                                    t->CancelMark();
                                }
                            }});
    StateDump::AddSection("input", DumpInput);
}

} // namespace qv
