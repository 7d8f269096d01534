/*
 * Runs the end of a level. The goal hook calls Win, which shows the overlay, starts the fade,
 * records the solve and fills in the statistics; the hook then stops player movement. The restore
 * hook calls Hide, and Continue leaves through the map or, without one, by build order. Both hooks
 * are set in RegisterGameOverUI and look the component up through its instance handle when they
 * are called.
 */
#include "progression/GameOverUI.h"

#include "input/InputManager.h"
#include "localization/LocalizationManager.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/reflect/ComponentRegistry.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UINavigation.h"
#include "progression/BindClick.h"
#include "progression/Map.h"
#include "tracking/LevelStatistics.h"
#include "world/Tile.h"
#include "world/World.h"

namespace qv {

void GameOverUI::Reflect(FieldVisitor& v) {
    QV_FIELD(v, gOScreen);
    QV_FIELD(v, symbolFull);
    QV_FIELD(v, fadeDuration);
    QV_FIELD(v, btnContinue);
    QV_FIELD(v, statistics);
    QV_FIELD(v, noHintMark);
}

void GameOverUI::Awake() {
    instance = this;
    if (!gOScreen) {
        Log::Error("GameOverUI field 'gOScreen' is not set", this);
    }
    if (!symbolFull) {
        Log::Error("GameOverUI field 'symbolFull' is not set", this);
    }
    // The lookup includes inactive children, so the button is found even when the overlay starts
    // hidden.
    BindClick(continueButton(), this, &GameOverUI::Continue);
}

void GameOverUI::OnDisable() {
    fade.Kill();
}

void GameOverUI::Win() {
    if (SceneObject* screen = gOScreen.get()) {
        screen->SetActive(true);
        // Enter or A goes on; the arrows reach the map button beside it.
        if (UINavigation* nav = UINavigation::instance.get()) {
            nav->SetRoot(screen);
        }
    }
    // The goal can be reached again after an undo; without this, an earlier fade could still be
    // writing the same colour as the new one.
    fade.Kill();
    if (Image* symbol = symbolFull.get()) {
        // The fade runs on after Win returns, so its callbacks hold a handle and test it in case
        // the image is destroyed meanwhile.
        Handle<Image> image(symbol);
        const auto colour = [image] { return image ? image->color : Color(0.0f); };
        const auto setColour = [image](const Color& c) {
            if (image) {
                image->color = c;
            }
        };
        // The zero-length step sets alpha to 0 first, so a repeated win fades in from nothing and
        // not from the alpha the last one left. With a linear ease, the climb to 2.5 passes 1
        // after 0.4 of fadeDuration.
        fade = Tween::Sequence();
        fade.Append(Tween::Fade(symbol, colour, setColour, 0.0f, 0.0f));
        // Past 1 on purpose: the symbol looks whole well before the fade ends.
        fade.Append(Tween::Fade(symbol, colour, setColour, 2.5f, fadeDuration));
    }
    if (SceneObject* mark = noHintMark.get()) {
        // hintsUsed is tested before the call because calling an empty std::function throws.
        mark->SetActive(!(hintsUsed && hintsUsed()));
    }
    // At once, not after the fade: leaving during the fade keeps the solve.
    RecordSolve();
    if (Text* text = statistics.get(); text && gameObject()->scene()) {
        text->text = StatisticsText(gameObject()->scene()->name());
    }
}

std::string GameOverUI::StatisticsText(const std::string& level) {
    const auto fill = [](const std::string& key, const std::string& value) {
        std::string s = LocalizationManager::GetString(key);
        const auto at = s.find("{0}");
        // A text without the placeholder gets the value appended: both "Steps {0}" and "Steps"
        // give "Steps 3". The 3 passed to replace is the length of "{0}".
        return at == std::string::npos ? s + " " + value : s.replace(at, 3, value);
    };
    // Before the first solve is counted the record still runs, and holds the same values.
    const LevelStatistics::Stats stats = LevelStatistics::For(level);
    std::string out = fill("stats_time", LevelStatistics::FormatTime(stats.time)) + "   " +
                      fill("stats_steps", std::to_string(stats.steps));
    // A par of 0 is still printed; only a negative one is left out.
    if (stats.par >= 0) {
        out += "   " + fill("stats_par", std::to_string(stats.par));
    }
    return out;
}

void GameOverUI::Hide() {
    if (SceneObject* screen = gOScreen.get()) {
        screen->SetActive(false);
        // The root is released only while it is still the overlay, so a restore does not take
        // navigation away from another screen that has claimed it.
        if (UINavigation* nav = UINavigation::instance.get(); nav && nav->root() == screen) {
            nav->SetRoot(nullptr);
        }
    }
}

void GameOverUI::RecordSolve() {
    if (Map* map = Map::instance.get()) {
        map->CompleteLevel();
    } else {
        Log::Info("GameOverUI: the level has no map; the solve is not saved", this);
    }
}

void GameOverUI::Continue() {
    if (Map* map = Map::instance.get()) {
        map->LoadNextLevel();
        return;
    }
    const Scene* own = gameObject()->scene();
    // With five scenes, index 4 gives next = 5 and is refused below. A negative index is tested on
    // its own, since -1 would give 0 and load the first scene.
    const int next = own ? own->buildIndex() + 1 : 0;
    if (!own || own->buildIndex() < 0 || next >= SceneManager::sceneCountInBuildSettings()) {
        Log::Warning("GameOverUI: no scene follows '" + (own ? own->name() : std::string()) +
                         "' in the build list",
                     this);
        return;
    }
    SceneManager::LoadScene(next);
}

Button* GameOverUI::continueButton() const {
    if (btnContinue) {
        return btnContinue.get();
    }
    const auto buttons = gameObject()->GetComponentsInChildren<Button>(true);
    return buttons.empty() ? nullptr : buttons.front();
}

void RegisterGameOverUI() {
    ComponentRegistry::instance().Register<GameOverUI>();
    // Only the last of the three hooks is given: a restore has nothing to do here but hide the
    // overlay.
    World::SetRestoreHooks("overlay", {nullptr, nullptr, [] {
                                           if (GameOverUI* ui = GameOverUI::instance.get()) {
                                               ui->Hide();
                                           }
                                       }});
    World::SetGoalHook([](Tile& goal) {
        if (GameOverUI* ui = GameOverUI::instance.get()) {
            ui->Win();
        } else {
            Log::Error("WinTile " + goal.name() + " reached, but the level has no GameOverUI",
                       &goal);
        }
        // Stands outside the branch, so the player is held at the goal even in a level without an
        // overlay.
        InputManager::SetMode(InputManager::NO_PLAYER_MOVEMENT);
    });
}

} // namespace qv
