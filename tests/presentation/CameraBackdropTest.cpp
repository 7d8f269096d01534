// The backdrop of the lens levels when the lens opens the view into a perspective one and swings
// the rig: the sky, hills and clouds stay where they were on screen, turned with the camera
// instead of seen from the side, and behind the level all through the show.
#include "presentation/CameraBackdrop.h"
#include "mechanics/PerspectiveCamTile.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneManager.h"
#include "presentation/SceneryFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qv {
namespace {

class CameraBackdropTest : public test::SceneryTest {
protected:
    void Load(const char* level) {
        ASSERT_TRUE(SceneManager::LoadBuildList());
        ASSERT_TRUE(SceneManager::LoadSceneNow(level));
        Step(2);
        auto lenses = scene().FindObjectsOfType<PerspectiveCamTile>();
        ASSERT_EQ(lenses.size(), 1u);
        backdrop_ = engine().Find("CameraPivot/Backdrop");
        ASSERT_TRUE(backdrop_);
        EXPECT_TRUE(backdrop_->GetComponent<CameraBackdrop>());
        lens_ = lenses[0];
        cam_ = Camera::main();
        ASSERT_TRUE(cam_);
        for (SpriteRenderer* s : backdrop_->GetComponentsInChildren<SpriteRenderer>()) {
            layers_.push_back(s);
        }
        ASSERT_FALSE(layers_.empty());
    }
    std::vector<Vec3> Picture() const {
        std::vector<Vec3> out;
        for (const SpriteRenderer* s : layers_) {
            out.push_back(cam_->WorldToViewportPoint(s->transform().position()));
        }
        return out;
    }

    SceneObject* backdrop_ = nullptr;
    PerspectiveCamTile* lens_ = nullptr;
    Camera* cam_ = nullptr;
    std::vector<SpriteRenderer*> layers_;
};

TEST_F(CameraBackdropTest, TheLensKeepsTheBackdropsPictureAndItStaysBehindTheLevel) {
    for (const char* level : {"Perspective_1", "Halloween_5", "Both_2"}) {
        SCOPED_TRACE(level);
        SetReducedMotion(true); // the layers hold still, so only the camera moves them
        layers_.clear();
        Load(level);
        const Vec3 authoredPosition = backdrop_->transform().localPosition();
        const std::vector<Vec3> before = Picture();
        lens_->OnPlayerEnter();
        // All through the show: the layers stay where they were on screen, behind the level's
        // middle (the camera pivot) and before the far plane.
        for (float t = 0; t < PerspectiveCamTile::kShowTime + 0.5f; t += kStep) {
            Step();
            const float middle =
                cam_->WorldToViewportPoint(backdrop_->transform().parent()->position()).z;
            const std::vector<Vec3> now = Picture();
            for (size_t i = 0; i < layers_.size(); ++i) {
                const std::string name = layers_[i]->gameObject()->path();
                ASSERT_NEAR(now[i].x, before[i].x, 0.01f) << name << " at " << t << " s";
                ASSERT_NEAR(now[i].y, before[i].y, 0.01f) << name << " at " << t << " s";
                ASSERT_GT(now[i].z, middle + 1.0f) << name << " at " << t << " s";
                ASSERT_LT(now[i].z, cam_->farClipPlane) << name << " at " << t << " s";
            }
        }
        ASSERT_FALSE(cam_->orthographic);
        // Back to the orthographic view (an undo in the show), the backdrop is where it hung.
        cam_->orthographic = true;
        Step();
        EXPECT_TRUE(test::Near(backdrop_->transform().localPosition(), authoredPosition));
        EXPECT_TRUE(test::Near(backdrop_->transform().localScale(), Vec3(1.0f)));
    }
}

} // namespace
} // namespace qv
