// The settings page in a real window, in every language and at two window sizes: every text fits
// and nothing overlaps or leaves the window, the labels are drawn, the open language list shows
// all nine languages on the screen, and the controls panel fits and shows its texts.
// QV_RENDER_SHOTS names a folder to keep the pictures in, to look at.
#include "LevelWindowFixture.h"

#include "localization/LanguageSelection.h"
#include "localization/LocalizationManager.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/Storage.h"
#include "platform/ui/Dropdown.h"
#include "progression/ControlsPanel.h"
#include "progression/Menu.h"
#include "progression/Settings.h"
#include "support/PageLayout.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

struct WindowSize {
    int width, height;
};

class SettingsRenderTest : public test::LevelWindowTest,
                           public ::testing::WithParamInterface<WindowSize> {
protected:
    SettingsRenderTest()
        : LevelWindowTest(GetParam().width, GetParam().height, "Quillvane settings render test") {}
    void SetUp() override {
        Storage::SetDataPathOverride(dir_.path());
        Preferences::Reset();
        LocalizationManager::Reset();
        LevelWindowTest::SetUp();
    }
    void TearDown() override {
        LevelWindowTest::TearDown();
        LocalizationManager::Reset();
        Preferences::Reset();
    }
    std::string Name(const std::string& what, const std::string& lang) const {
        return "settings_" + lang.substr(0, 2) + "_" + std::to_string(GetParam().width) + "x" +
               std::to_string(GetParam().height) + what + ".png";
    }
    // The brightest minus the darkest red+green+blue over a box of the picture.
    static float Contrast(const Texture2D& shot, const test::ScreenBox& b) {
        float lo = 3.0f, hi = 0.0f;
        for (float x = b.x0 + 1; x < b.x1; x += 2.0f) {
            for (float y = b.y0 + 1; y < b.y1; y += 2.0f) {
                const Color c = ScreenPixel(shot, Vec3(x, y, 0));
                lo = std::min(lo, c.r + c.g + c.b);
                hi = std::max(hi, c.r + c.g + c.b);
            }
        }
        return hi - lo;
    }
    test::TempDir dir_;
};

TEST_P(SettingsRenderTest, ThePageAndTheControlsFitTheWindowInEveryLanguage) {
    if (IsSkipped()) {
        GTEST_SKIP();
    }
    const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Tut_1"));
    Frame("settings_boot.png", 2);
    ASSERT_TRUE(Menu::instance && Settings::instance);
    SceneObject* page = Settings::instance->gameObject();
    Dropdown* languages = page->GetComponentInChildren<LanguageSelection>(true)->dropdown.get();
    ASSERT_TRUE(languages);
    for (const std::string& lang : LocalizationManager::GetLanguages()) {
        SCOPED_TRACE(lang);
        Menu::instance->OpenMenu(Menu::Tab::Settings);
        const auto& codes = LocalizationManager::GetLanguages();
        languages->SetValue(
            static_cast<int>(std::find(codes.begin(), codes.end(), lang) - codes.begin()));
        ASSERT_EQ(LocalizationManager::GetCurrentLanguage(), lang);
        auto shot = Frame(Name("", lang), 3);
        ASSERT_TRUE(shot);
        for (const std::string& fault : test::LayoutFaults(page, w, h)) {
            ADD_FAILURE() << fault;
        }
        // Each row's label is drawn: light letters on the dark page.
        for (const char* row :
             {"Row_Language", "Row_Music", "Row_Palette", "Row_Skip", "Row_UnlockAll"}) {
            SceneObject* label = page->transform().Find(std::string(row) + "/Label")->gameObject();
            EXPECT_GT(Contrast(*shot, test::BoxOf(label)), 1.2f) << row << " shows no text";
        }

        // The open list: nine options, all on the screen, over the page.
        languages->Show();
        auto open = Frame(Name("_list", lang), 2);
        ASSERT_TRUE(open && languages->list());
        const test::ScreenBox list = test::BoxOf(languages->list());
        EXPECT_EQ(languages->list()->transform().childCount(), 9);
        EXPECT_TRUE(list.x0 >= 0 && list.y0 >= 0 && list.x1 <= w && list.y1 <= h)
            << "the list leaves the window";
        languages->Hide();

        // The controls panel over the page, with the hint's row and the controller's buttons.
        ControlsPanel* controls = page->GetComponent<ControlsPanel>();
        ASSERT_TRUE(controls);
        controls->Open();
        auto keys = Frame(Name("_controls", lang), 2);
        ASSERT_TRUE(keys);
        for (const std::string& fault : test::LayoutFaults(controls->panel.get(), w, h)) {
            ADD_FAILURE() << fault;
        }
        for (const char* text : {"Key_hint/Label", "Key_hint/KeyButton/Key", "Gamepad"}) {
            SceneObject* o = controls->panel->transform().Find(text)->gameObject();
            EXPECT_GT(Contrast(*keys, test::BoxOf(o)), 1.2f) << text << " shows no text";
        }
        controls->Close();
        Menu::instance->CloseMenu();
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SettingsRenderTest,
                         ::testing::Values(WindowSize{1280, 720}, WindowSize{1024, 768}),
                         [](const auto& size) {
                             return std::to_string(size.param.width) + "x" +
                                    std::to_string(size.param.height);
                         });

} // namespace
} // namespace qv
