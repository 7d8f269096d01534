/*
 * Runs the level-complete overlay in a throwaway project and checks its texts, its symbol fade and
 * what its continue button does. A test loads one of two small scenes, or attaches a bare overlay,
 * calls Win, lets time pass with Step or Wait and reads the result from the overlay, the log or
 * the active scene. Asset roots, build list, localization, statistics and tracking are static
 * state, so SetUp points them at the temporary directory or resets them, and TearDown puts the
 * real roots back and clears the rest.
 */
#include "progression/GameOverUI.h"
#include "localization/LocalizationManager.h"
#include "localization/LocalizationModule.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/scene/Assets.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiComponents.h"
#include "progression/Level.h"
#include "progression/ProgressionModule.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"
#include "tracking/LevelStatistics.h"
#include "tracking/Tracking.h"

#include <SDL_hints.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace qv {
namespace {

// Two levels in a private build list, each with the shipped overlay template.
class GameOverUITest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TweenManager::Install(engine());
        RegisterUiComponents();
        RegisterLocalizationModule();
        RegisterProgressionModule();
        LocalizationManager::Reset();
        SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, "en_US");
        Device::SetScreen(1280, 720, 96.0f);
        // Saved before any override: the shipped files are copied from here, and TearDown needs
        // the path to switch back.
        sourceRoot_ = Assets::Root();
        namespace fs = std::filesystem;
        fs::create_directories(dir_.File("templates"));
        fs::create_directories(dir_.File("Scenes"));
        // copy_file does not create folders, so templates must already exist at this point.
        fs::copy_file(sourceRoot_ + "/templates/LevelCompleteOverlay.json",
                      dir_.File("templates/LevelCompleteOverlay.json"));
        fs::copy_file(sourceRoot_ + "/localization.csv", dir_.File("localization.csv"));
        const char* level = R"js({"objects": [{"template": "LevelCompleteOverlay"}]})js";
        Write("Scenes/One.scene", level);
        Write("Scenes/Two.scene", level);
        // The order matters: Two follows One and nothing follows Two, which the continue test
        // relies on.
        Write("build.json", R"js({"scenes": ["Scenes/One.scene", "Scenes/Two.scene"]})js");
        // Has to precede LoadBuildList, which takes no path and should find the private build.json
        // under the new root.
        Assets::SetRoot(dir_.path());
        ASSERT_TRUE(SceneManager::LoadBuildList());
        // The checker's par for the first level only.
        generatedRoot_ = Assets::GeneratedRoot();
        fs::create_directories(dir_.File("generated/levels"));
        // Without the recursive option, files in subfolders of ui would be left behind. The
        // create_directories call above has also made generated, the parent this copy needs.
        fs::copy(generatedRoot_ + "/ui", dir_.File("generated/ui"), fs::copy_options::recursive);
        Write("generated/levels/par.json", R"js({"One": 2})js");
        Assets::SetGeneratedRoot(dir_.File("generated"));
        LevelStatistics::Reset();
        Tracking::ResetRun();
    }
    void TearDown() override {
        Tracking::ResetRun();
        LevelStatistics::Reset();
        Assets::SetGeneratedRoot(generatedRoot_);
        Assets::SetRoot(sourceRoot_);
        SceneManager::SetBuildList({});
        LocalizationManager::Reset();
        EngineTest::TearDown();
    }
    // The target folder must exist already, because a stream that cannot open its file drops the
    // text without an error. Binary mode keeps line ends as written.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir_.File(name), std::ios::binary) << text;
    }
    // Hands back the overlay that the loaded scene put into the static instance. A failed load is
    // reported but does not stop the test, so a caller that must not go on with null has to assert
    // it.
    GameOverUI* LoadLevel(const std::string& name) {
        EXPECT_TRUE(SceneManager::LoadSceneNow(name));
        return GameOverUI::instance.get();
    }
    // Looks up a path relative to the overlay's own object. A wrong path yields a readable
    // mismatch instead of a null access, but an object that is found must carry a Text.
    static std::string TextAt(GameOverUI* ui, const char* path) {
        Transform* t = ui->transform().Find(path);
        return t ? t->gameObject()->GetComponent<Text>()->text : "<missing>";
    }
    float alpha(GameOverUI* ui) const { return ui->symbolFull->color.a; }

    test::TempDir dir_;
    std::string sourceRoot_;
    std::string generatedRoot_;
};

TEST_F(GameOverUITest, WinShowsTheOverlayWithItsTexts) {
    // Created before the load, so complaints made while the template is being set up count too.
    LogCapture log;
    GameOverUI* ui = LoadLevel("One");
    ASSERT_NE(ui, nullptr);
    ASSERT_TRUE(ui->gOScreen);
    EXPECT_FALSE(ui->shown());
    ui->Win();
    EXPECT_TRUE(ui->shown());
    Step();
    EXPECT_EQ(TextAt(ui, "Screen/Title"), "Level complete!");
    EXPECT_EQ(TextAt(ui, "Screen/Btn_Continue/Label"), "Continue");
    // The streamed part is evaluated only when the check fails, and then the log has at least one
    // entry to index.
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0) << log.Texts()[0];
}

TEST_F(GameOverUITest, WinShowsTimeAndStepsOfTheSolveAndTheLevelsPar) {
    GameOverUI* ui = LoadLevel("One");
    Tracking* tracking =
        SceneManager::GetActiveScene().CreateObject("Tracking")->AddComponent<Tracking>();
    tracking->SetLevel("One");
    Wait(42.5f);
    for (int i = 0; i < 3; ++i) {
        tracking->IncreaseStepCounter();
    }
    ui->Win();
    // 42.5 seconds print as 0:42, so the fraction is cut off. The par of 2 comes from the par.json
    // written in SetUp.
    EXPECT_EQ(TextAt(ui, "Screen/Statistics"), "Time 0:42   Steps 3   Par 2");
    // A level the checker has no par for shows only its own numbers.
    EXPECT_EQ(GameOverUI::StatisticsText("Two"), "Time 0:00   Steps 0");
}

TEST_F(GameOverUITest, MapNodesShowTheFirstSolveOrThePar) {
    LoadLevel("One");
    Tracking* tracking =
        SceneManager::GetActiveScene().CreateObject("Tracking")->AddComponent<Tracking>();
    // Unsolved nodes show just the par: One has an entry in par.json, Two has none and gets an
    // empty text.
    EXPECT_EQ(Level::StatisticsText("One", false), "Par 2");
    EXPECT_EQ(Level::StatisticsText("Two", false), "");
    tracking->SetLevel("One");
    Wait(61.0f);
    tracking->IncreaseStepCounter();
    tracking->IncreaseSolvedCounter();
    // 61 seconds become 1:01, and a single step takes the singular form.
    EXPECT_EQ(Level::StatisticsText("One", true), "1:01 · 1 step · par 2");
    tracking->SetLevel("Two");
    for (int i = 0; i < 4; ++i) {
        tracking->IncreaseStepCounter();
    }
    tracking->IncreaseSolvedCounter();
    // No time passes after the switch to Two, so its clock reads 0:00 and nothing carries over
    // from One. A missing par appears as a dash here.
    EXPECT_EQ(Level::StatisticsText("Two", true), "0:00 · 4 steps · par -");
    // A node the map has not marked solved shows no record, even when one was counted.
    EXPECT_EQ(Level::StatisticsText("Two", false), "");
}

TEST_F(GameOverUITest, TheSymbolFadesInPastOpaqueOverTheFadeDuration) {
    GameOverUI* ui = LoadLevel("One");
    ui->fadeDuration = 1.0f;
    // A leftover value that Win must discard; otherwise the check for a start near zero would
    // fail.
    ui->symbolFull->color.a = 0.7f;
    ui->Win();
    Step();
    EXPECT_LT(alpha(ui), 0.2f); // from nothing
    Wait(0.3f);
    // A straight ramp to 2.5 would have reached only about 0.75 after 0.3 of the 1 second, so
    // passing 1.0 needs a curve that climbs fast at the start.
    EXPECT_GT(alpha(ui), 1.0f); // looks whole long before the end
    EXPECT_LT(alpha(ui), 2.5f);
    // Reaching the goal again starts the fade over.
    ui->Win();
    Step();
    EXPECT_LT(alpha(ui), 0.2f);
    Wait(1.0f);
    // The end value is 2.5, not 1: the alpha deliberately runs beyond full opacity and stays there
    // when the tween ends.
    EXPECT_FLOAT_EQ(alpha(ui), 2.5f);
    EXPECT_FALSE(ui->fade.IsActive());
}

TEST_F(GameOverUITest, DisablingStopsTheFade) {
    GameOverUI* ui = LoadLevel("One");
    ui->Win();
    Wait(0.2f);
    ui->SetEnabled(false);
    EXPECT_FALSE(ui->fade.IsActive());
    // Read after disabling, so the check is that the value no longer moves, not which value it
    // stopped at.
    const float stopped = alpha(ui);
    Wait(0.5f);
    EXPECT_FLOAT_EQ(alpha(ui), stopped);
}

TEST_F(GameOverUITest, ContinueGoesToTheNextLevelOfTheBuildList) {
    GameOverUI* ui = LoadLevel("One");
    ui->Win();
    Button* next = ui->continueButton();
    ASSERT_NE(next, nullptr);
    next->Press();
    Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Two");

    // The last level has nothing after it: it says so and stays.
    LogCapture log;
    // Fetched again because the old pointer belongs to the overlay of scene One, which has been
    // replaced.
    ui = GameOverUI::instance.get();
    ui->Win();
    ui->continueButton()->Press();
    Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Two");
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              (std::vector<std::string>{"GameOverUI: no scene follows 'Two' in the build list"}));
    // The end of the list is noticed before a load is tried, so it does not count as a failed one.
    EXPECT_EQ(SceneManager::failedLoads(), 0);
}

TEST_F(GameOverUITest, AnOverlayWithoutItsObjectsIsNamedAndWinStillWorks) {
    LogCapture log;
    // Attached without the template, so the object fields stay unset. Both errors are expected
    // from attaching alone, before Win is called.
    auto* ui = static_cast<GameOverUI*>(
        scene().CreateObject("Bare")->AttachComponent(std::make_unique<GameOverUI>()));
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{"GameOverUI field 'gOScreen' is not set",
                                        "GameOverUI field 'symbolFull' is not set"}));
    EXPECT_EQ(ui->continueButton(), nullptr);
    ui->Win();
    ui->Hide();
    Wait(1.5f);
    EXPECT_FALSE(ui->shown());
    // Still the two from attaching: Win, Hide and the time after them add no error although screen
    // and symbol are absent.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

} // namespace
} // namespace qv
