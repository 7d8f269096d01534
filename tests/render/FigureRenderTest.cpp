// The player figure in a real window (under Xvfb with Mesa in CI), standing on light tiles and
// seen through the isometric camera at each of its four steps: it must stand out from the tiles
// and the background everywhere it is drawn. QV_RENDER_SHOTS names a folder to keep the
// pictures in, to look at. Skips when no display can be opened.
#include "audio/AudioModule.h"
#include "platform/anim/AnimComponents.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Registration.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/RenderResources.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/SceneLoader.h"
#include "player/PlayerAnimation.h"
#include "support/WindowFixture.h"

namespace qv {
namespace {

constexpr int kFigureWidth = 480;
constexpr int kFigureHeight = 480;
const Color kFigureBackground(0.82f, 0.88f, 0.93f, 1.0f);
const Color kTile(0.93f, 0.90f, 0.82f, 1.0f);

using test::ColourDifference;

class FigureRenderTest : public test::WindowTest {
protected:
    FigureRenderTest() : WindowTest(kFigureWidth, kFigureHeight, "Quillvane figure render test") {}

    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        RegisterRenderComponents();
        RegisterPhysicsAudioComponents();
        RegisterAudioModule();
        RegisterAnimComponents();
        RegisterPlayerAnimation();
        // A floor of light tiles, the player on the middle one.
        for (int x = -2; x <= 2; ++x) {
            for (int z = -2; z <= 2; ++z) {
                SceneObject* t = scene().CreateObject("Tile");
                t->transform().SetPosition(Vec3(x, 0, z));
                auto* r = t->AddComponent<MeshRenderer>();
                r->SetMesh(RenderResources::GetMesh("cube"));
                r->material()->SetColor(kTile);
            }
        }
        SceneObject* player = scene().CreateObject("Player");
        player->transform().SetPosition(Vec3(0, 1, 0));
        figure_ = SceneLoader::Instantiate(scene(), "PlayerFigure", &player->transform());
        ASSERT_TRUE(figure_);
        SceneObject* c = scene().CreateObject("Main Camera");
        c->tag = "MainCamera";
        cam_ = c->AddComponent<Camera>();
        cam_->orthographic = true;
        cam_->orthographicSize = 1.1f;
        cam_->backgroundColor = kFigureBackground;
    }
    // The isometric view at camera step `step` (0..3), looking at the figure.
    void CameraStep(int step) {
        Transform& t = cam_->transform();
        t.SetEulerAngles(Vec3(35.264f, 45.0f + 90.0f * static_cast<float>(step), 0.0f));
        t.SetPosition(Vec3(0, 0.9f, 0) - t.forward() * 20.0f);
    }
    Color At(const Texture2D& shot, const char* part) const {
        return WorldPixel(shot, *cam_, figure_->transform().Find(part)->position());
    }

    SceneObject* figure_ = nullptr;
    Camera* cam_ = nullptr;
};

TEST_F(FigureRenderTest, TheFigureStandsOutAtEveryCameraStep) {
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE("camera step " + std::to_string(step));
        CameraStep(step);
        figure_->SetActive(false);
        auto empty = Frame("figure_empty_" + std::to_string(step) + ".png");
        figure_->SetActive(true);
        auto shot = Frame("figure_" + std::to_string(step) + ".png");
        ASSERT_TRUE(empty && shot);

        // Every pixel the figure changes must differ clearly from what lay behind it.
        int covered = 0, faint = 0;
        for (int y = 0; y < kFigureHeight; ++y) {
            for (int x = 0; x < kFigureWidth; ++x) {
                const float d = ColourDifference(shot->GetPixel(x, y), empty->GetPixel(x, y));
                if (d > 0.01f) {
                    ++covered;
                    faint += d < 0.08f ? 1 : 0;
                }
            }
        }
        // Large enough to read (a few percent of the view), and clear where it is drawn.
        EXPECT_GT(covered, kFigureWidth * kFigureHeight / 40);
        EXPECT_LT(faint, covered / 20);
        for (const char* part : {"Figure/Body/Torso", "Figure/Body/Head/Face", "Figure/LegL/Mesh",
                                 "Figure/LegR/Mesh"}) {
            SCOPED_TRACE(part);
            EXPECT_GT(ColourDifference(At(*shot, part), At(*empty, part)), 0.08f);
            EXPECT_GT(ColourDifference(At(*shot, part), kFigureBackground), 0.08f);
        }
        // The hat's top shows the accent colour from every side.
        const Vec3 crown =
            figure_->transform().Find("Figure/Body/Head/Crown")->position() + Vec3(0, 0.049f, 0);
        const Color hat = WorldPixel(*shot, *cam_, crown);
        EXPECT_GT(hat.r, 0.8f);
        EXPECT_LT(hat.g, 0.5f);
        EXPECT_LT(hat.b, 0.3f);
    }
}

TEST_F(FigureRenderTest, TheWalkingFigureSpreadsItsLegs) {
    CameraStep(0);
    auto* anim = figure_->GetComponent<Animator>();
    Frame("figure_idle.png");
    const Vec3 left = figure_->transform().Find("Figure/LegL/Foot")->position();
    anim->SetBool("walking", true);
    Wait(0.15f); // a foot at the front of its swing
    auto shot = Frame("figure_walk.png");
    ASSERT_TRUE(shot);
    const Vec3 swung = figure_->transform().Find("Figure/LegL/Foot")->position();
    const Vec3 other = figure_->transform().Find("Figure/LegR/Foot")->position();
    // The feet part along the figure's facing, far enough to see.
    EXPECT_GT(glm::distance(swung, left), 0.08f);
    EXPECT_GT(std::abs(glm::dot(swung - other, figure_->transform().forward())), 0.15f);
    EXPECT_GT(ColourDifference(At(*shot, "Figure/LegL/Foot"), kTile), 0.08f);
}

} // namespace
} // namespace qv
