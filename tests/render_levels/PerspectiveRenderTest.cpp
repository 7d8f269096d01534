// The perspective tile in a real window (under Xvfb with Mesa in CI): while the view opens from
// the orthographic picture into a 50-degree perspective and the rig swings, a reference post at
// the rig's pivot keeps its height on screen within a pixel or two, frame by frame. The post
// stands on the swing's axis, so only the projection could change its height. QV_RENDER_SHOTS
// names a folder to keep the pictures in, to look at. Skips when no display can be opened.
#include "mechanics/PerspectiveCamTile.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneLoader.h"
#include "render_levels/LevelWindowFixture.h"

#include <cmath>

namespace qv {
namespace {

using test::ColourDifference;

constexpr const char* kScene = R"({"objects": [
  {"template": "LevelSystems"},
  {"template": "PerspectiveCameraRig", "set": {"Swing/Rig/Main Camera": {"Camera": {"orthographicSize": 3}}}},
  {"name": "Level", "children": [
    {"template": "Tile", "name": "Floor West", "position": [-1, -2, 0]},
    {"template": "Tile", "name": "Floor East", "position": [1, -2, 0]},
    {"name": "Post", "scale": [0.25, 2.4, 0.25], "components": [
      {"type": "MeshRenderer", "mesh": "cube", "material": "Tile", "color": [0.55, 0.15, 0.2, 1]}]},
    {"template": "PerspectiveTile", "name": "Lens", "position": [0, -2, 2],
     "set": {".": {"PerspectiveCamTile": {"cameraParent": "CameraPivot/Swing"}}}}
  ]}
]})";

class PerspectiveRenderTest : public test::LevelWindowTest {
protected:
    PerspectiveRenderTest() : LevelWindowTest(960, 540, "Quillvane perspective render test") {}

    void SetUp() override {
        LevelWindowTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        auto s = SceneLoader::FromText(engine(), kScene, "perspective.scene", "Perspective");
        ASSERT_TRUE(s);
        engine().SetActiveScene(std::move(s));
        Step();
        cam_ = Camera::main();
        ASSERT_TRUE(cam_);
    }

    // The post's height in pixels: the run of post-coloured pixels through its middle.
    int PostHeight(const Texture2D& shot) const {
        const Vec3 centre = cam_->WorldToScreenPoint(Vec3(0.0f));
        const int x = static_cast<int>(std::lround(centre.x));
        const int y0 = static_cast<int>(std::lround(centre.y));
        const auto isPost = [&](int y) {
            if (y < 0 || y >= shot.height()) {
                return false;
            }
            const Color c = shot.GetPixel(x, y);
            return c.r > c.g + 0.15f && c.r > c.b + 0.1f;
        };
        if (!isPost(y0)) {
            return 0;
        }
        int top = y0, bottom = y0;
        while (isPost(top + 1)) {
            ++top;
        }
        while (isPost(bottom - 1)) {
            --bottom;
        }
        return top - bottom + 1;
    }

    Camera* cam_ = nullptr;
};

TEST_F(PerspectiveRenderTest, TheFramingHoldsWhileTheViewOpens) {
    if (IsSkipped()) {
        return;
    }
    auto before = Frame("perspective_before.png", 2);
    ASSERT_TRUE(before);
    const int height = PostHeight(*before);
    ASSERT_GT(height, 100);

    auto* lens = scene().Find("Level/Lens")->GetComponent<PerspectiveCamTile>();
    lens->OnPlayerEnter();
    int worst = 0;
    for (int i = 1; i <= 11; ++i) {
        auto shot = Frame("perspective_" + std::to_string(i) + ".png", 6);
        ASSERT_TRUE(shot);
        worst = std::max(worst, std::abs(PostHeight(*shot) - height));
    }
    EXPECT_LE(worst, 2);
    EXPECT_FALSE(cam_->orthographic);
    EXPECT_NEAR(cam_->fieldOfView, 50.0f, 1e-3f);

    // The lens's marker is gone once used.
    EXPECT_FALSE(scene().Find("Level/Lens/Effect")->activeSelf());
}

} // namespace
} // namespace qv
