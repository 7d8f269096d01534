/*
 * Tests the render components from scene text to the draw items and global settings they produce.
 * Most component tests load a one-object scene through the real loader, make it the active scene
 * and then look the component up by type, so registration, field reading and error reporting are
 * exercised together. Sprite and particle tests build their objects in code and call the component
 * directly, which lets them choose the exact picture or time step. Materials and the skybox live
 * in static state shared between tests, so the fixture resets it around each component test.
 */
#include "platform/render/RenderComponents.h"
#include "platform/core/Log.h"
#include "platform/reflect/JsonFields.h"
#include "platform/render/Camera.h"
#include "platform/render/ImagePass.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderResources.h"
#include "platform/render/Sky.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/SceneLoader.h"
#include "platform/storage/Storage.h"
#include "support/EngineFixture.h"

namespace qv {
namespace {

// Fixture for components named in scene text. The resets keep materials and the skybox of one test
// from reaching the next, and registration has to come before the first Load, because the loader
// finds component types by name.
class RenderComponentsTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RenderResources::Reset();
        RenderSettings::Reset();
        RegisterRenderComponents();
    }
    void TearDown() override {
        RenderSettings::Reset();
        EngineTest::TearDown();
    }
    // Loads a scene of one object with the given components; null when it fails.
    Scene* Load(const std::string& components) {
        // The argument is pasted in as the contents of the JSON array, so it may hold several
        // components separated by commas.
        auto s = SceneLoader::FromText(
            engine(), R"({"objects": [{"name": "Tile", "components": [)" + components + "]}]}",
            "scenes/test.json", "test");
        if (!s) {
            return nullptr;
        }
        // The engine takes ownership, and the returned pointer is only a view of its active scene.
        // A failed load returns earlier and leaves the previous scene active.
        engine().SetActiveScene(std::move(s));
        return &engine().activeScene();
    }
    template <class T> T* Find() { return engine().FindObjectOfType<T>(); }
};

TEST_F(RenderComponentsTest, SceneNamesMeshMaterialAndColour) {
    ASSERT_TRUE(Load(R"({"type": "MeshRenderer", "mesh": "stairs", "material": "Tile",
                         "color": [0.2, 0.4, 0.6, 1]})"));
    auto* r = Find<MeshRenderer>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->sharedMesh()->name, "stairs");
    // A colour in the scene text is put on a material of the renderer's own, so other users of
    // "Tile" are not tinted.
    EXPECT_TRUE(r->hasOwnMaterial());
    EXPECT_EQ(r->material()->color(), Color(0.2f, 0.4f, 0.6f, 1.0f));
    // The shared material keeps its own colour.
    EXPECT_EQ(RenderResources::GetMaterial("Tile")->color(), Color(1.0f));
}

TEST_F(RenderComponentsTest, DefaultsAreAWhiteSharedCube) {
    ASSERT_TRUE(Load(R"({"type": "MeshRenderer"})"));
    auto* r = Find<MeshRenderer>();
    EXPECT_EQ(r->sharedMesh()->name, "cube");
    // With no colour given there is nothing to override, so the renderer stays on the shared
    // material, which the pointer comparison below confirms.
    EXPECT_FALSE(r->hasOwnMaterial());
    EXPECT_EQ(r->sharedMaterial(), RenderResources::GetMaterial("Default"));
}

TEST_F(RenderComponentsTest, UnknownNamesFailTheLoadNamingTheField) {
    struct Case {
        const char* component;
        const char* error;
    };
    // Each message leads from the file through object and component to the field, then gives the
    // reason. The mesh and material cases fail on a name lookup, while the sprite case fails on
    // reading a picture file.
    const Case cases[] = {
        {R"({"type": "MeshRenderer", "mesh": "teapot"})",
         "scene file 'scenes/test.json': object 'Tile': component 'MeshRenderer': field 'mesh': "
         "unknown mesh "
         "'teapot'"},
        {R"({"type": "MeshRenderer", "material": "Gold"})",
         "scene file 'scenes/test.json': object 'Tile': component 'MeshRenderer': field "
         "'material': unknown "
         "material 'Gold'"},
        {R"({"type": "SpriteRenderer", "sprite": "pictures/none.png"})",
         "scene file 'scenes/test.json': object 'Tile': component 'SpriteRenderer': field "
         "'sprite': picture "
         "'pictures/none.png' could not be read"},
        {R"({"type": "ParticleSystem", "material": "Smoke"})",
         "scene file 'scenes/test.json': object 'Tile': component 'ParticleSystem': field "
         "'material': unknown "
         "material 'Smoke'"},
        {R"({"type": "ImagePass", "material": "Sepia"})",
         "scene file 'scenes/test.json': object 'Tile': component 'ImagePass': field 'material': "
         "unknown "
         "material 'Sepia'"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps an earlier message from satisfying a later check.
        LogCapture log;
        EXPECT_FALSE(Load(c.component)) << c.component;
        EXPECT_TRUE(log.Contains(c.error)) << ::testing::PrintToString(log.Texts());
    }
}

TEST_F(RenderComponentsTest, WrittenFieldsCarryTheRenderersOwnColour) {
    ASSERT_TRUE(Load(R"({"type": "MeshRenderer", "mesh": "plate", "color": [1, 0, 0, 1]})"));
    auto* r = Find<MeshRenderer>();
    r->material()->SetColor(Color(0, 1, 0, 1)); // as a tile's highlight does
    JsonFieldWriter w;
    r->Reflect(w);
    EXPECT_EQ(w.result()["mesh"], "plate");
    // The renderer now has a material of its own, yet the name written is that of the shared one;
    // the difference is carried by the colour field alone.
    EXPECT_EQ(w.result()["material"], "Default");
    // These components are exactly 0 or 1, so turning floats into JSON doubles loses nothing and
    // equality is exact.
    EXPECT_EQ(w.result()["color"], nlohmann::json({0.0, 1.0, 0.0, 1.0}));
}

TEST_F(RenderComponentsTest, ClonesKeepMeshAndColour) {
    ASSERT_TRUE(Load(R"({"type": "MeshRenderer", "mesh": "plate", "color": [1, 0, 0, 1]})"));
    auto* r = Find<MeshRenderer>();
    SceneObject* copy = SceneLoader::Clone(r->gameObject());
    ASSERT_TRUE(copy);
    auto* c = copy->GetComponent<MeshRenderer>();
    ASSERT_TRUE(c);
    // Meshes are compared by pointer: a clone refers to the same mesh and does not duplicate it,
    // unlike the material below.
    EXPECT_EQ(c->sharedMesh(), r->sharedMesh());
    EXPECT_EQ(c->material()->color(), Color(1, 0, 0, 1));
    c->material()->SetColor(Color(0, 0, 1, 1));
    EXPECT_EQ(r->material()->color(), Color(1, 0, 0, 1)); // not shared with the original
}

TEST_F(RenderComponentsTest, SpritesDrawOnlyTheVisiblePartOfTheirPicture) {
    // A 10 x 8 picture that shows texels 3..5 across and 2..6 up: the quad keeps one texel
    // more on each side, where bilinear filtering still reaches.
    auto picture = std::make_shared<Texture2D>(10, 8, Color(1, 1, 1, 0));
    for (int y = 2; y < 7; ++y) {
        for (int x = 3; x < 6; ++x) {
            picture->SetPixel(x, y, Color(1.0f));
        }
    }
    Camera* cam = engine().activeScene().CreateObject("Camera")->AddComponent<Camera>();
    auto sprite = [&](const std::shared_ptr<Texture2D>& t) {
        auto* s = engine().activeScene().CreateObject("Sprite")->AddComponent<SpriteRenderer>();
        s->SetSprite(t);
        return s;
    };
    auto draws = [&](SpriteRenderer* s) {
        std::vector<DrawItem> items;
        s->CollectDraws(*cam, items);
        return items;
    };
    // The texture coordinates the quad spans (min u, min v, max u, max v), checking on the way
    // that each picture texel sits where it sat on the whole quad.
    auto span = [](const Mesh& m) {
        // Minimum and maximum start at the opposite ends of the 0 to 1 range, so the first vertex
        // sets both.
        Vec4 r(1.0f, 1.0f, 0.0f, 0.0f);
        for (const MeshVertex& v : m.vertices) {
            // The whole quad is one unit wide and centred on the origin, so position is uv - 0.5.
            // A cut quad that broke this would shift or stretch the picture.
            EXPECT_FLOAT_EQ(v.position.x, v.uv.x - 0.5f);
            EXPECT_FLOAT_EQ(v.position.y, v.uv.y - 0.5f);
            r = Vec4(glm::min(Vec2(r), v.uv), glm::max(Vec2(r.z, r.w), v.uv));
        }
        return r;
    };
    SpriteRenderer* a = sprite(picture);
    SpriteRenderer* b = sprite(picture);
    const auto items = draws(a);
    ASSERT_EQ(items.size(), 1u);
    const Mesh* cut = items[0].mesh;
    EXPECT_EQ(draws(b)[0].mesh, cut); // one mesh per picture: its sprites still batch
    ASSERT_EQ(cut->vertices.size(), 4u);
    // The visible texels fill 3 to 6 by 2 to 7 with exclusive upper ends. One more on each side
    // gives 2 to 7 by 1 to 8, which is then divided by the size of 10 by 8.
    EXPECT_EQ(span(*cut), Vec4(2.0f / 10, 1.0f / 8, 7.0f / 10, 8.0f / 8));

    // A changed picture gets a quad of its new bounds, the whole quad once it shows up to
    // every edge; one that shows nothing draws nothing.
    picture->SetPixel(9, 0, Color(1.0f));
    // Bounds are now 3 to 10 by 0 to 7. Growing them by one would leave the picture at the right
    // and bottom, so they are clamped to 2 to 10 by 0 to 8.
    EXPECT_EQ(span(*draws(a)[0].mesh), Vec4(2.0f / 10, 0.0f, 1.0f, 1.0f));
    picture->SetPixel(0, 7, Color(1.0f));
    EXPECT_EQ(draws(a)[0].mesh->name, "quad");
    auto clear = std::make_shared<Texture2D>(4, 4, Color(1, 1, 1, 0));
    EXPECT_TRUE(draws(sprite(clear)).empty());

    // Pictures whose edges are not where the quad's are keep the whole quad: tiled, shifted,
    // drawn through another shader, or not decoded yet.
    auto framed = std::make_shared<Texture2D>(*picture);
    // Clearing both corner texels brings back the first, smaller bounds.
    framed->SetPixel(9, 0, Color(1, 1, 1, 0));
    framed->SetPixel(0, 7, Color(1, 1, 1, 0));
    // This must be a cut quad to begin with; otherwise the "quad" results below would prove
    // nothing about tiling, shifting or shaders.
    ASSERT_NE(draws(sprite(framed))[0].mesh->name, "quad");
    auto tiled = std::make_shared<Texture2D>(*framed);
    tiled->wrapMode = WrapMode::Repeat;
    EXPECT_EQ(draws(sprite(tiled))[0].mesh->name, "quad");
    SpriteRenderer* shifted = sprite(framed);
    // The offset goes on this sprite's own material, so other sprites of the same picture are not
    // shifted.
    shifted->material()->SetTextureOffset("_MainTex", Vec2(0.25f, 0.0f));
    EXPECT_EQ(draws(shifted)[0].mesh->name, "quad");
    SpriteRenderer* unlit = sprite(framed);
    unlit->SetSharedMaterial(RenderResources::GetMaterial("Unlit"));
    EXPECT_EQ(draws(unlit)[0].mesh->name, "quad");
    const std::string path = Storage::DataPath() + "/framed.png";
    std::string error;
    ASSERT_TRUE(framed->WritePNG(path, &error)) << error;
    auto file = Texture2D::Load(path);
    ASSERT_TRUE(file);
    // A picture fresh from a file has no known bounds until it is decoded, so the sprite falls
    // back to the whole quad.
    EXPECT_EQ(draws(sprite(file))[0].mesh->name, "quad");
    EXPECT_FALSE(file->pixelsHeld()); // drawing does not decode it
}

TEST_F(RenderComponentsTest, SkyIsTheSceneSkyWhileEnabled) {
    ASSERT_TRUE(Load(R"({"type": "Sky", "topColor": [0, 0, 1, 1], "bottomColor": [1, 0, 0, 1],
                         "exposure": 1.5})"));
    auto* sky = Find<Sky>();
    ASSERT_TRUE(RenderSettings::skybox);
    EXPECT_EQ(RenderSettings::skybox, sky->skyMaterial());
    auto tex = RenderSettings::skybox->GetTexture("_MainTex");
    ASSERT_TRUE(tex);
    // One texel row each for the bottom, the middle and the top, so the top colour is read from
    // row 2.
    EXPECT_EQ(tex->height(), 3);
    EXPECT_EQ(tex->GetPixel(0, 0), Color(1, 0, 0, 1)); // rows run bottom to top
    EXPECT_EQ(tex->GetPixel(0, 2), Color(0, 0, 1, 1));
    EXPECT_EQ(RenderSettings::skybox->GetFloat("_Exposure"), 1.5f);
    sky->SetEnabled(false);
    EXPECT_FALSE(RenderSettings::skybox);
    // A sky set by someone else is left alone.
    auto other = std::make_shared<Material>(*RenderResources::GetMaterial("Sky"));
    sky->SetEnabled(true);
    RenderSettings::skybox = other;
    // Disabling clears the global only while it still holds this component's material; clearing it
    // regardless would remove the other sky.
    sky->SetEnabled(false);
    EXPECT_EQ(RenderSettings::skybox, other);
}

TEST_F(RenderComponentsTest, ImagePassBelongsToItsCameraWhileActive) {
    ASSERT_TRUE(Load(R"({"type": "Camera"}, {"type": "ImagePass", "material": "Blend"})"));
    auto* cam = Find<Camera>();
    auto* pass = Find<ImagePass>();
    ASSERT_TRUE(pass->material);
    EXPECT_NE(pass->material, RenderResources::GetMaterial("Blend")); // its own copy
    EXPECT_EQ(ImagePass::Of(*cam), pass);
    // The returned raw pointer is the pass's own material, so the pass must outlive its use.
    EXPECT_EQ(pass->PrepareMaterial(), pass->material.get());
    pass->SetEnabled(false);
    EXPECT_EQ(ImagePass::Of(*cam), nullptr);
}

class ParticleSystemTest : public test::EngineTest {
protected:
    // Returns a stopped, empty system with no steady emission. Stopping and clearing come first so
    // that particles made under the default settings are not counted. The caller sets the
    // remaining fields and then calls Play. The object sits away from the origin so that a wrong
    // start position would show.
    ParticleSystem* Make(int burst) {
        SceneObject* o = scene().CreateObject("Sparks");
        o->transform().SetPosition(Vec3(1, 2, 3));
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->Stop();
        ps->Clear();
        ps->burstCount = burst;
        ps->rateOverTime = 0.0f;
        return ps;
    }
};

TEST_F(ParticleSystemTest, BurstFliesOutAtStartSpeedAndDiesAfterItsLifetime) {
    ParticleSystem* ps = Make(20);
    ps->startSpeed = 2.0f;
    ps->startLifetime = 0.5f;
    ps->Play();
    // The burst is emitted within Play itself, before any time is simulated.
    ASSERT_EQ(ps->particleCount(), 20);
    ps->Simulate(0.25f);
    for (const auto& p : ps->particles()) {
        EXPECT_NEAR(glm::length(p.velocity), 2.0f, 1e-4f);
        // Without gravity the distance is speed times time: 2 * 0.25 = 0.5.
        EXPECT_NEAR(glm::distance(p.position, Vec3(1, 2, 3)), 0.5f, 1e-4f);
    }
    // The age is now exactly 0.5, equal to the lifetime, and that already counts as dead.
    ps->Simulate(0.25f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying()); // looping: still emitting, at rate 0
}

TEST_F(ParticleSystemTest, GravityPullsDownAndColourFollowsSpeed) {
    ParticleSystem* ps = Make(1);
    ps->startSpeed = 0.0f;
    ps->startLifetime = 10.0f;
    // Fading is off so that age does not alter the colour checked below.
    ps->fadeOut = false;
    ps->colorBySpeed = true;
    ps->slowColor = Color(0, 0, 1, 1);
    ps->fastColor = Color(1, 0, 0, 1);
    // With no start speed, one second of gravity gives a speed of 9.81, the upper end of this
    // range.
    ps->speedRange = Vec2(0.0f, 9.81f);
    ps->Play();
    ps->gravityModifier = 1.0f;
    ps->Simulate(1.0f);
    ASSERT_EQ(ps->particleCount(), 1);
    EXPECT_NEAR(ps->particles()[0].velocity.y, -9.81f, 1e-4f);
    SceneObject* camObj = scene().CreateObject("Cam");
    auto* cam = camObj->AddComponent<Camera>();
    std::vector<DrawItem> items;
    ps->CollectDraws(*cam, items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_NEAR(items[0].instance.color.r, 1.0f, 1e-4f); // at the top of the range: fast colour
    EXPECT_NEAR(items[0].instance.color.b, 0.0f, 1e-4f);
}

TEST_F(ParticleSystemTest, RateAndCapBoundTheCount) {
    ParticleSystem* ps = Make(0);
    ps->rateOverTime = 10.0f;
    ps->startLifetime = 100.0f;
    ps->maxParticles = 15;
    ps->Play();
    ps->Simulate(0.55f);
    // 0.55 s at 10 per second is 5.5 particles, and only whole ones are emitted.
    EXPECT_EQ(ps->particleCount(), 5);
    ps->Simulate(10.0f);
    // Ten more seconds would add about 100, so the cap decides; the long lifetime rules out deaths
    // as the reason.
    EXPECT_EQ(ps->particleCount(), 15);
}

TEST_F(ParticleSystemTest, OneShotStopsAtTheEndOfItsDuration) {
    ParticleSystem* ps = Make(0);
    ps->looping = false;
    ps->duration = 1.0f;
    ps->rateOverTime = 10.0f;
    ps->startLifetime = 100.0f;
    ps->Play();
    ps->Simulate(0.5f);
    ps->Simulate(5.0f); // only the half second left of the cycle emits
    EXPECT_FALSE(ps->isPlaying());
    // Each half second gives 5 particles. Emitting through the whole second step would have given
    // 55.
    EXPECT_EQ(ps->particleCount(), 10);
    // Playing ends with the cycle, but the system stays alive while particles remain.
    EXPECT_TRUE(ps->isAlive());
}

TEST_F(ParticleSystemTest, SameSeedSameParticles) {
    // Each run builds a new system and leaves the seed at its default. Velocities are compared
    // exactly, so the same random sequence must be drawn in the same order.
    auto run = [&] {
        SceneObject* o = scene().CreateObject("Seeded");
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->burstCount = 5;
        ps->Play();
        std::vector<Vec3> v;
        for (auto& p : ps->particles()) {
            v.push_back(p.velocity);
        }
        return v;
    };
    EXPECT_EQ(run(), run());
}

TEST_F(ParticleSystemTest, UpdatesWithGameTime) {
    ParticleSystem* ps = Make(3);
    ps->startLifetime = 0.1f;
    ps->Play();
    // Three frames must stay below the lifetime of 0.1 s and seven must reach it, which holds for
    // frame times from about 0.015 s to 0.033 s.
    Step(3);
    EXPECT_EQ(ps->particleCount(), 3);
    Step(4);
    EXPECT_EQ(ps->particleCount(), 0);
}

} // namespace
} // namespace qv
