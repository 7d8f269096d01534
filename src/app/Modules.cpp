/*
 * Sets up what a run needs before its first scene loads, in two steps with different lifetimes.
 * RegisterModules serves the whole process and does its work on the first call alone, while
 * InstallSystems has to be called for each new engine. The runner calls both before it loads its
 * script and its scene, so the script commands are already known when the script is checked.
 */
#include "app/Modules.h"

#include "abilities/AbilitiesModule.h"
#include "app/LevelRequirements.h"
#include "app/SolverContributions.h"
#include "audio/AudioModule.h"
#include "camera/CameraModule.h"
#include "hints/HintsModule.h"
#include "input/InputManager.h"
#include "input/InputModule.h"
#include "input/MarkersModule.h"
#include "localization/LocalizationModule.h"
#include "mechanics/MechanicsModule.h"
#include "platform/anim/AnimComponents.h"
#include "platform/core/SceneObject.h"
#include "platform/debug/StateDump.h"
#include "platform/events/EventSystem.h"
#include "platform/physics/Registration.h"
#include "platform/reflect/ComponentRegistry.h"
#include "platform/render/RenderComponents.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiComponents.h"
#include "player/PlayerAnimation.h"
#include "player/PlayerModule.h"
#include "presentation/LayoutModule.h"
#include "presentation/SceneryModule.h"
#include "progression/GameOverUI.h"
#include "progression/ProgressionModule.h"
#include "tracking/RatingScreen.h"
#include "tracking/TrackingModule.h"
#include "tutorial/TutorialModule.h"
#include "world/SpecialTiles.h"
#include "world/WorldModule.h"

namespace qv {

void RegisterModules() {
    static bool done = false;
    if (done) {
        return;
    }
    // Set before the work, so a call made from within one of the modules returns at once instead
    // of starting over.
    done = true;
    // Engine layer.
    RegisterRenderComponents();
    RegisterPhysicsAudioComponents();
    RegisterUiComponents();
    RegisterAnimComponents();
    // Game.
    RegisterWorldModule();
    RegisterSpecialTilesModule();
    RegisterPlayerModule();
    RegisterPlayerAnimation();
    RegisterInputModule();
    RegisterMarkersModule();
    RegisterProgressionModule();
    RegisterCameraModule();
    RegisterMechanicsModule();
    RegisterLocalizationModule();
    RegisterTrackingModule();
    // While a rating note is typed the level takes no input, so its letters stay text.
    RatingScreen::windowShown = [](bool open) {
        // Each open pushes one mode and each close pops one, so the calls have to come in pairs
        // for the earlier input mode to return.
        if (open) {
            InputManager::PushMode(InputManager::NO_INTERACTION);
        } else {
            InputManager::PopMode();
        }
    };
    RegisterAudioModule();
    RegisterLayoutModule();
    RegisterAbilitiesModule();
    RegisterSceneryModule();
    RegisterTutorialModule();
    RegisterSolverContributions();
    RegisterHintsModule();
    // Scenes of the build list are levels: refuse one that lacks a level's parts.
    LevelRequirements::Install();
    StateDump::AddSection("overlay", [] {
        // The overlay may not exist yet; both values are then false. The mark is looked at only
        // while the overlay is shown, so noHintMark being true implies levelComplete.
        const GameOverUI* ui = GameOverUI::instance.get();
        const bool shown = ui && ui->shown();
        const bool mark = shown && ui->noHintMark && ui->noHintMark->activeInHierarchy();
        return DumpValue{{"levelComplete", shown}, {"noHintMark", mark}};
    });
}

void InstallSystems(Engine& engine) {
    TweenManager::Install(engine);
    EventSystem::Install(engine);
    InstallScreenshotKey(engine);
}

} // namespace qv
