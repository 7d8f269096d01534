/*
 * Checks when the hover marker appears, where it is put and when it leaves. The tests call Show
 * with a point and a face normal, then read the marker object's active flag and transform. Whether
 * a Show is accepted depends on static state, the preview switch and the InputManager's modes and
 * block, so the fixture turns the preview on after its base has turned it off.
 */
#include "input/MarkerFixture.h"
#include "platform/core/Log.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qv {
namespace {

using test::MarkerTest;

class HoverIndicatorTest : public MarkerTest {
protected:
    void SetUp() override {
        MarkerTest::SetUp();
        HoverIndicator::previewInteraction = true;
        // A shown marker takes this as its scale on all three axes.
        hover->maxScale = 0.8f;
    }
    Vec3 where() const { return hoverMarker->transform().position(); }
};

TEST_F(HoverIndicatorTest, ShowsOnTheFaceAtItsSize) {
    hover->Show(Vec3(1, 0.51f, 2), Vec3(0, 0, -1));
    ASSERT_TRUE(hoverMarker->activeSelf());
    EXPECT_NEAR(glm::distance(where(), Vec3(1, 0.51f, 2)), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(hoverMarker->transform().forward(), Vec3(0, 0, -1)), 0, 1e-5f);
    EXPECT_EQ(hoverMarker->transform().localScale(), Vec3(0.8f));
    hover->Hide();
    EXPECT_FALSE(hoverMarker->activeSelf());
}

TEST_F(HoverIndicatorTest, StaysHiddenOutsidePreviewOrWhenThePlayerMayNotMove) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases{
        {"preview off", [] { HoverIndicator::previewInteraction = false; }},
        {"held on a tile", [] { InputManager::SetMode(InputManager::NO_PLAYER_MOVEMENT); }},
        {"falling", [] { InputManager::SetMode(InputManager::UI_ONLY); }},
        {"menu", [] { InputManager::PushMode(InputManager::MENU); }},
        {"blocked", [] { InputManager::BlockAllFor(1.0f); }},
    };
    for (const Case& c : cases) {
        // The modes, the block and the switch are static, so each case starts again from settings
        // under which Show would work; otherwise a refusal could come from the case before.
        HoverIndicator::previewInteraction = true;
        InputManager::stack = {InputManager::FULL_INTERACTION};
        InputManager::blockedUntil = 0.0f;
        c.arrange();
        hover->Show(Vec3(1, 0.51f, 0), Vec3(0, 1, 0));
        EXPECT_FALSE(hoverMarker->activeSelf()) << c.name;
    }
}

TEST_F(HoverIndicatorTest, AShownMarkerNeitherMovesNorLeavesUntilHidden) {
    hover->Show(Vec3(1, 0.51f, 0), Vec3(0, 1, 0));
    hover->Show(Vec3(2, 0.51f, 0), Vec3(0, 1, 0)); // the next tile before leaving this one
    EXPECT_NEAR(glm::distance(where(), Vec3(1, 0.51f, 0)), 0, 1e-5f);
    InputManager::SetMode(InputManager::NO_PLAYER_MOVEMENT); // a hold begins
    Step();
    EXPECT_TRUE(hoverMarker->activeSelf());
    // Both steps are needed before the next Show: without the Hide the marker would stay at its
    // old place, and without the full mode it would stay hidden.
    hover->Hide();
    InputManager::SetMode(InputManager::FULL_INTERACTION);
    hover->Show(Vec3(2, 0.51f, 0), Vec3(0, 1, 0));
    EXPECT_NEAR(glm::distance(where(), Vec3(2, 0.51f, 0)), 0, 1e-5f);
}

TEST_F(HoverIndicatorTest, AMarkerWithoutItsObjectIsNamedAndDoesNothing) {
    LogCapture log;
    // Attaching already reports the unset field, so the capture has to exist before this line.
    auto* bare = static_cast<HoverIndicator*>(
        scene().CreateObject("Bare")->AttachComponent(std::make_unique<HoverIndicator>()));
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{"HoverIndicator field 'indicator' is not set"}));
    bare->Show(Vec3(0), Vec3(0, 1, 0));
    bare->Hide();
    EXPECT_FALSE(bare->shown());
}

} // namespace
} // namespace qv
