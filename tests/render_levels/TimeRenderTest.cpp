// The time anchor in a real window (under Xvfb with Mesa in CI): the placement's white flash
// and shrinking picture, the preview's blended picture over the rewound level (washed out and
// darker in the corners) and the commit's fade back to the plain picture. QV_RENDER_SHOTS names
// a folder to keep the pictures in, to look at. Skips when no display can be opened.
#include "abilities/TimeAnchor.h"
#include "input/InputManager.h"
#include "platform/debug/ScriptCommands.h"
#include "platform/render/Camera.h"
#include "render_levels/LevelWindowFixture.h"

#include <algorithm>

namespace qv {
namespace {

using test::ColourDifference;

float Saturation(const Color& c) {
    return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
}
float Brightness(const Color& c) {
    return (c.r + c.g + c.b) / 3.0f;
}

class TimeRenderTest : public test::LevelWindowTest {
protected:
    TimeRenderTest() : LevelWindowTest(960, 540, "Quillvane time anchor render test") {}

    void SetUp() override {
        LevelWindowTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        ASSERT_TRUE(SceneManager::LoadSceneNow("Time_1"));
        Step(2);
        cam_ = Camera::main();
        time_ = TimeAnchor::instance.get();
        ASSERT_TRUE(cam_);
        ASSERT_TRUE(time_);
    }
    void Tap(const std::string& x, const std::string& y, const std::string& z) {
        std::string why;
        ASSERT_TRUE((*ScriptCommands::Find("tap"))({x, y, z}, why)) << why;
    }

    Camera* cam_ = nullptr;
    TimeAnchor* time_ = nullptr;
};

TEST_F(TimeRenderTest, ThePreviewIsBlendedAndTheCommitFadesItOut) {
    if (IsSkipped()) {
        return;
    }
    // The level's announcement and its demonstration are over: the anchor holds the far bridge
    // up, the fruit has pressed the plate and the far bridge has sunk.
    auto shown = Frame("time_shown.png", 420);
    ASSERT_TRUE(shown);
    ASSERT_TRUE(time_->HasStoredState());
    ASSERT_TRUE(InputManager::MayNavigate());
    // The far bridge's front face, which no figure covers, and the bottom left corner.
    const Vec3 bridge(3.0f, 0.0f, -2.5f);
    const Vec3 corner(6.0f, 6.0f, 0.0f);
    const Color bridgeGone = test::WindowTest::WorldPixel(*shown, *cam_, bridge);
    const Color cornerBefore = ScreenPixel(*shown, corner);

    // Onto the middle island's plate, then over the bridge it raised to the far bridge's gap.
    Tap("2", "0", "0");
    ASSERT_TRUE(Frame("time_plate.png", 150));
    Tap("2", "0", "-2");
    ASSERT_TRUE(Frame("time_crossed.png", 90));

    time_->OnHoverEnter();
    time_->OnPress();
    auto preview = Frame("time_preview.png", 3);
    ASSERT_TRUE(preview);
    ASSERT_TRUE(time_->previewing());
    const Color bridgePreview = WorldPixel(*preview, *cam_, bridge);
    const Color cornerPreview = ScreenPixel(*preview, corner);
    EXPECT_GT(ColourDifference(bridgePreview, bridgeGone), 0.05f); // the bridge is back
    EXPECT_LT(Brightness(cornerPreview), Brightness(cornerBefore) - 0.08f);

    time_->OnRelease();
    auto fading = Frame("time_fade.png", 15);
    ASSERT_TRUE(fading);
    const float midway = Saturation(WorldPixel(*fading, *cam_, bridge));

    auto after = Frame("time_after.png", 40);
    ASSERT_TRUE(after);
    EXPECT_FALSE(time_->committing());
    // The plain picture of the rewound level: the bridge up in its own colours. The preview
    // showed it washed of most of them, and the fade brings them back.
    const Color bridgeUp = WorldPixel(*after, *cam_, bridge);
    EXPECT_LT(Saturation(bridgePreview), 0.6f * Saturation(bridgeUp));
    EXPECT_NEAR(Brightness(bridgePreview), Brightness(bridgeUp), 0.12f);
    EXPECT_GT(midway, Saturation(bridgePreview) + 0.01f);
    EXPECT_LT(midway, Saturation(bridgeUp) - 0.01f);
    EXPECT_LT(ColourDifference(ScreenPixel(*after, corner), cornerBefore), 0.03f);

    // A new anchor flashes white.
    time_->PlaceAnchor(false);
    auto flash = Frame("time_flash.png", 4);
    ASSERT_TRUE(flash);
    EXPECT_GT(Brightness(ScreenPixel(*flash, Vec3(480.0f, 300.0f, 0.0f))), 0.9f);
}

} // namespace
} // namespace qv
