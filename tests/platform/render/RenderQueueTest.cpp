/*
 * Tests how the render queue turns the renderers of a scene into batches for one camera. Each test
 * places objects in the scene, calls Build and reads two linked results: the batches, and the flat
 * instance list into which each batch points by first index and count. Together they cover what
 * may be merged, what is left out and how blended draws are ordered. Build is called again after a
 * change to the camera or a renderer, since the results describe the moment of the call.
 */
#include "platform/render/RenderQueue.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderResources.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture2D.h"
#include "support/EngineFixture.h"

namespace qv {
namespace {

class RenderQueueTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RenderResources::Reset();
        SceneObject* cam = scene().CreateObject("Camera");
        cam->transform().SetPosition(Vec3(0, 0, -10));
        camera_ = cam->AddComponent<Camera>();
    }
    // Sets the colour through the renderer's own material, so cubes differ in colour without
    // touching the shared one.
    MeshRenderer* Cube(Vec3 at, Color c, int layer = 0) {
        SceneObject* o = scene().CreateObject("Cube");
        o->layer = layer;
        o->transform().SetPosition(at);
        auto* r = o->AddComponent<MeshRenderer>();
        r->material()->SetColor(c);
        return r;
    }
    SpriteRenderer* Sprite(Vec3 at, int order = 0) {
        SceneObject* o = scene().CreateObject("Sprite");
        o->transform().SetPosition(at);
        auto* s = o->AddComponent<SpriteRenderer>();
        s->sortingOrder = order;
        return s;
    }
    // Not owned: the camera belongs to the scene object made in SetUp.
    Camera* camera_ = nullptr;
    RenderQueue queue_;
};

TEST_F(RenderQueueTest, CubesOfManyColoursAreOneInstancedDraw) {
    const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 0, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        Cube(Vec3(static_cast<float>(i), 0, 0), colours[i]);
    }
    queue_.Build(*camera_);
    ASSERT_EQ(queue_.batches().size(), 1u);
    EXPECT_EQ(queue_.batches()[0].instanceCount, 4u);
    EXPECT_FALSE(queue_.batches()[0].transparent);
    // Each instance keeps its own place and colour.
    std::vector<std::pair<float, Color>> seen;
    for (const InstanceData& d : queue_.instances()) {
        seen.push_back({d.model[3].x, d.color});
    }
    // Order within an opaque batch is not part of the contract, so instances are sorted by x
    // before they are matched with their colours.
    std::sort(seen.begin(), seen.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(seen[static_cast<size_t>(i)].first, static_cast<float>(i));
        EXPECT_EQ(seen[static_cast<size_t>(i)].second, colours[i]);
    }
}

TEST_F(RenderQueueTest, OtherMeshesAndClipPlanesGetTheirOwnDraws) {
    Cube(Vec3(0.0f), Color(1.0f));
    Cube(Vec3(1.0f), Color(1.0f))->SetMesh(RenderResources::GetMesh("stairs"));
    Cube(Vec3(2.0f), Color(1.0f))->material()->SetVector("_Plane", Vec4(0, 1, 0, 0));
    Cube(Vec3(3.0f), Color(0.5f));
    queue_.Build(*camera_);
    // The first and last cubes differ only in colour, which travels per instance, so they share a
    // batch. Another mesh or another plane value cannot, which leaves 2 + 1 + 1 instances in three
    // batches.
    ASSERT_EQ(queue_.batches().size(), 3u);
    uint32_t total = 0;
    for (const DrawBatch& b : queue_.batches()) {
        total += b.instanceCount;
    }
    EXPECT_EQ(total, 4u);
}

TEST_F(RenderQueueTest, CamerasSeeOnlyLiveRenderersOnTheirLayers) {
    Cube(Vec3(0.0f), Color(1.0f), 0);
    Cube(Vec3(1.0f), Color(1.0f), 5);
    MeshRenderer* off = Cube(Vec3(2.0f), Color(1.0f));
    off->SetEnabled(false);
    Cube(Vec3(3.0f), Color(1.0f))->gameObject()->SetActive(false);
    struct Case {
        int mask;
        uint32_t drawn;
    };
    // Of the four cubes, only those at x = 0 on layer 0 and x = 1 on layer 5 are live. Mask 1 << 0
    // gives 1 although the disabled and inactive cubes are on layer 0 too.
    for (const Case& c : {Case{~0, 2}, Case{1 << 0, 1}, Case{1 << 5, 1}, Case{0, 0}}) {
        camera_->cullingMask = c.mask;
        queue_.Build(*camera_);
        EXPECT_EQ(queue_.instances().size(), c.drawn) << "mask " << c.mask;
    }
    off->SetEnabled(true);
    camera_->cullingMask = ~0;
    queue_.Build(*camera_);
    // The enabled cube returns, while the one on an inactive object still stays out.
    EXPECT_EQ(queue_.instances().size(), 3u);
}

TEST_F(RenderQueueTest, BlendedDrawsComeAfterOpaqueByOrderThenFarToNear) {
    Sprite(Vec3(0, 0, 1));    // near
    Sprite(Vec3(0, 0, 5));    // far
    Sprite(Vec3(0, 0, 9), 1); // farthest, but a higher sorting order
    // Added last and farthest away, so neither creation order nor distance can explain why it is
    // drawn first.
    Cube(Vec3(0, 0, 20), Color(1.0f));
    queue_.Build(*camera_);
    const auto& b = queue_.batches();
    ASSERT_EQ(b.size(), 2u); // sprites of one picture merge while they stay in order
    EXPECT_FALSE(b[0].transparent);
    EXPECT_TRUE(b[1].transparent);
    ASSERT_EQ(b[1].instanceCount, 3u);
    const auto& inst = queue_.instances();
    // Sorting order is compared before distance: the two sprites of order 0 come far to near, z =
    // 5 then 1, and the one of order 1 follows at z = 9.
    EXPECT_EQ(inst[b[1].firstInstance].model[3].z, 5.0f);
    EXPECT_EQ(inst[b[1].firstInstance + 1].model[3].z, 1.0f);
    EXPECT_EQ(inst[b[1].firstInstance + 2].model[3].z, 9.0f);
}

TEST_F(RenderQueueTest, SpritesOfDifferentPicturesSplitBlendedRuns) {
    auto red = Texture2D::FromColor(Color(1, 0, 0, 1));
    Sprite(Vec3(0, 0, 3))->SetSprite(red);
    Sprite(Vec3(0, 0, 2));
    Sprite(Vec3(0, 0, 1))->SetSprite(red);
    queue_.Build(*camera_);
    // Far to near the pictures run red, default, red. Merging the two red sprites would draw one
    // of them out of order, so only neighbours may share a batch.
    ASSERT_EQ(queue_.batches().size(), 3u);
    EXPECT_EQ(queue_.batches()[0].mainTexture, red.get());
    EXPECT_NE(queue_.batches()[1].mainTexture, red.get());
}

TEST_F(RenderQueueTest, SpriteSizeAndTintReachTheInstance) {
    SpriteRenderer* s = Sprite(Vec3(1, 2, 3));
    s->size = Vec2(2.0f, 0.5f);
    s->color = Color(1, 1, 1, 0.5f);
    queue_.Build(*camera_);
    ASSERT_EQ(queue_.instances().size(), 1u);
    const InstanceData& d = queue_.instances()[0];
    // The object is not rotated, so width and height appear directly on the matrix diagonal.
    EXPECT_EQ(d.model[0].x, 2.0f);
    EXPECT_EQ(d.model[1].y, 0.5f);
    EXPECT_EQ(Vec3(d.model[3]), Vec3(1, 2, 3));
    EXPECT_EQ(d.color, Color(1, 1, 1, 0.5f));
}

TEST_F(RenderQueueTest, ParticlesFaceTheCamera) {
    SceneObject* o = scene().CreateObject("Sparks");
    auto* ps = o->AddComponent<ParticleSystem>();
    // Removes whatever the system already holds, so that exactly the three emitted particles are
    // counted.
    ps->Clear();
    ps->startSize = 0.5f;
    ps->Emit(3);
    camera_->transform().SetEulerAngles(Vec3(0, 90, 0));
    queue_.Build(*camera_);
    ASSERT_EQ(queue_.instances().size(), 3u);
    for (const InstanceData& d : queue_.instances()) {
        // The quad's normal (-z) turned like the camera: it points back at the camera.
        const Vec3 normal = glm::normalize(Vec3(d.model * Vec4(0, 0, -1, 0)));
        // The w of 0 keeps the particle's position out of the direction, and normalizing removes
        // its size. Opposite unit vectors then give -1.
        EXPECT_NEAR(glm::dot(normal, camera_->transform().forward()), -1.0f, 1e-5f);
        EXPECT_NEAR(glm::length(Vec3(d.model[0])), 0.5f, 1e-5f);
    }
}

} // namespace
} // namespace qv
