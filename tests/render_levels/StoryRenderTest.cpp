// The story page drawn by the real renderer in the first level: revealed cards show their
// pictures, locked ones the card back, and the endings their alternative pictures.
// QV_RENDER_SHOTS names a folder to keep the pictures in, to look at.
#include "LevelWindowFixture.h"

#include "platform/device/Device.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/Storage.h"
#include "progression/Menu.h"
#include "progression/Savegame.h"
#include "progression/StoryManager.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

class StoryRenderTest : public test::LevelWindowTest {
protected:
    StoryRenderTest() : LevelWindowTest(1280, 720, "Quillvane story render test") {}
    void SetUp() override {
        Storage::SetDataPathOverride(dir_.path());
        LevelWindowTest::SetUp();
    }
    // The card at the centre of the screen: the average colour of a patch of its picture.
    static Color Centre(const Texture2D& shot) {
        Color sum(0.0f, 0.0f, 0.0f, 0.0f);
        int n = 0;
        for (int y = 330; y < 430; y += 4) {
            for (int x = 560; x < 720; x += 4) {
                const Color c = shot.GetPixel(x, y);
                sum = Color(sum.r + c.r, sum.g + c.g, sum.b + c.b, 1.0f);
                ++n;
            }
        }
        return Color(sum.r / n, sum.g / n, sum.b / n, 1.0f);
    }
    test::TempDir dir_;
};

TEST_F(StoryRenderTest, LockedRevealedAndAlternativeCards) {
    if (IsSkipped()) {
        GTEST_SKIP();
    }
    std::vector<Panel> panels(12);
    panels[0].state = Panel::State::VISIBLE;
    panels[1].state = Panel::State::VISIBLE;
    panels[8].state = Panel::State::ALTVISIBLE;
    panels[9].state = Panel::State::ALTVISIBLE;
    Savegame::SetPanelStates(panels);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Tut_1"));
    Frame("story_boot.png", 2);
    ASSERT_TRUE(Menu::instance);
    StoryManager* story = StoryManager::instance.get();
    ASSERT_TRUE(story);
    ASSERT_EQ(story->panels.size(), 12u);
    Menu::instance->OpenMenu(Menu::Tab::Story);
    story->ScrollToPanelInstant(0);
    const auto revealed = Frame("story_revealed.png", 40);
    story->ScrollToPanelInstant(2);
    const auto locked = Frame("story_locked.png", 40);
    story->ScrollToPanelInstant(9);
    const auto alt = Frame("story_alternative.png", 40);
    // The card back is teal, the first picture sand and sky, the second ending a sunset.
    const Color back = Centre(*locked);
    EXPECT_GT(back.g, back.r + 0.15f) << "teal card back";
    const Color first = Centre(*revealed);
    EXPECT_GT(first.r, first.b + 0.1f) << "the warm first picture";
    const Color sunset = Centre(*alt);
    EXPECT_GT(sunset.r, sunset.b + 0.1f);
    EXPECT_GT(test::ColourDifference(first, back), 0.2f);
    EXPECT_EQ(story->ShownPicture(9), "story/panel_09_alt.png");
    EXPECT_EQ(story->ShownPicture(2), "");
}

} // namespace
} // namespace qv
