// The generated star field and the gradient sky.
#include "platform/render/Material.h"
#include "platform/render/Sky.h"
#include "platform/render/Texture2D.h"
#include "presentation/SceneryFixture.h"
#include "presentation/SkyboxGenerator.h"
#include "presentation/Starskye.h"

#include <cmath>
#include <set>

namespace qv {
namespace {

// Checks how stars are scattered over a cylinder wall and how a column of colours becomes the
// scene's sky, reading the results from transforms, the sky material and RenderSettings::skybox.
// Both components are filled in while their object is inactive, then woken and stepped. The star
// field is generated at that point, while the sky waits for GenerateSkybox unless generateOnStart
// is set. A field depends on its seed, so two fields can be compared place by place.
class StarsAndSkyTest : public test::SceneryTest {
protected:
    Starskye* Field(int count, int seed = 3) {
        SceneObject* o = Make("Stars");
        // An off-origin centre exposes a field that is built around the world origin instead of
        // around its object.
        o->transform().SetPosition(Vec3(2, -1, 4));
        auto* s = o->AddComponent<Starskye>();
        s->starPrefab = "Scenery/Star";
        s->radius = 12.0f;
        s->height = 5.0f;
        s->numberOfStars = count;
        s->starSizeRange = Vec2(0.05f, 0.2f);
        s->seed = seed;
        o->SetActive(true);
        Step();
        return s;
    }
    // Places are kept in list order, so comparing two results also compares the order in which the
    // stars were made.
    static std::vector<Vec3> Places(const Starskye& s) {
        std::vector<Vec3> out;
        for (const auto& star : s.stars) {
            out.push_back(star->transform().position());
        }
        return out;
    }
};

TEST_F(StarsAndSkyTest, StarsStandOnTheCylinderWallWithinTheHeightAndSizes) {
    Starskye* s = Field(200);
    ASSERT_EQ(s->stars.size(), 200u);
    // Both start values lie far outside the possible heights, so the first star replaces them.
    float lowest = 1e9f, highest = -1e9f;
    std::set<int> sectors;
    for (const auto& star : s->stars) {
        ASSERT_TRUE(star);
        const Vec3 d = star->transform().position() - Vec3(2, -1, 4);
        // Distance from the vertical axis only: height plays no part, since the stars stand on a
        // wall and not on a sphere.
        EXPECT_NEAR(std::hypot(d.x, d.z), 12.0f, 1e-3f);
        EXPECT_GE(d.y, 0.0f);
        EXPECT_LT(d.y, 5.0f);
        lowest = std::min(lowest, d.y);
        highest = std::max(highest, d.y);
        const Vec3 scale = star->transform().localScale();
        EXPECT_GE(scale.x, 0.05f);
        EXPECT_LT(scale.x, 0.2f);
        EXPECT_EQ(scale.x, scale.y);
        EXPECT_EQ(scale.x, scale.z);
        // A quaternion and its negative are the same rotation, hence the absolute value.
        EXPECT_NEAR(std::abs(star->transform().rotation().w), 1.0f, 1e-5f); // unrotated
        // Maps the angle from -pi..pi to 0..1 and then to twelve sectors. A star straight along +z
        // has angle 0, turn 0.5 and sector 6. A turn of exactly 1 would give 12, so it is held at
        // 11.
        const float turn = (std::atan2(d.x, d.z) + 3.14159265f) / 6.2831853f;
        sectors.insert(std::min(static_cast<int>(turn * 12.0f), 11));
    }
    // Spread all round and over the height, not bunched.
    EXPECT_EQ(sectors.size(), 12u);
    // The limits are the lowest and highest tenth of the height, where an even spread of 200 stars
    // puts about 20 each.
    EXPECT_LT(lowest, 0.5f);
    EXPECT_GT(highest, 4.5f);
}

TEST_F(StarsAndSkyTest, RegeneratingReplacesEveryStarAtOnceAndKeepsTheCount) {
    Starskye* s = Field(40);
    const auto before = Places(*s);
    // A copy of the handles, because the component refills its own list. A handle tests false once
    // its object is destroyed.
    std::vector<Handle<SceneObject>> old = s->stars;
    s->generate = true;
    Step();
    // The flag is a one-time request that the component clears itself; left set, it would ask for
    // a new field again.
    EXPECT_FALSE(s->generate);
    ASSERT_EQ(s->stars.size(), 40u);
    for (const auto& h : old) {
        EXPECT_FALSE(h) << "an old star was left standing";
    }
    EXPECT_NE(Places(*s), before); // a new field, not the same one again
    // Counting children catches old stars that were dropped from the list but still hang under the
    // object; that would give 80.
    EXPECT_EQ(scene().Find("Stars")->transform().childCount(), 40);
}

TEST_F(StarsAndSkyTest, TheSameSeedGivesTheSameField) {
    const auto first = Places(*Field(30, 11));
    // The old field is removed and a frame passes before the next is built, so the name Stars
    // stands for one object at a time.
    Destroy(scene().Find("Stars"));
    Step();
    const auto again = Places(*Field(30, 11));
    EXPECT_EQ(first, again);
    Destroy(scene().Find("Stars"));
    Step();
    EXPECT_NE(Places(*Field(30, 12)), first);
}

TEST_F(StarsAndSkyTest, AMissingStarTemplateIsReportedAndMakesNoStars) {
    SceneObject* o = Make("Stars");
    auto* s = o->AddComponent<Starskye>();
    s->starPrefab = "Scenery/NoSuchStar";
    o->SetActive(true);
    Step();
    EXPECT_TRUE(s->stars.empty());
    EXPECT_TRUE(log_.Contains("Starskye on Stars: no star template 'Scenery/NoSuchStar'"));
}

TEST_F(StarsAndSkyTest, TheSkyTextureHoldsTheColoursTopFirst) {
    SceneObject* o = Make("Sky");
    auto* g = o->AddComponent<SkyboxGenerator>();
    const std::vector<Color> colours = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    g->pixels = colours;
    g->tint = Color(0.9f, 0.8f, 0.7f, 1.0f);
    g->exposure = 1.3f;
    o->SetActive(true);
    Step();
    EXPECT_FALSE(RenderSettings::skybox) << "nothing asked for the sky yet";
    g->GenerateSkybox();
    ASSERT_TRUE(RenderSettings::skybox);
    EXPECT_EQ(RenderSettings::skybox, g->sky());
    const auto tex = g->sky()->GetTexture("_MainTex");
    ASSERT_TRUE(tex);
    // One pixel is wide enough, as the colour changes only with height.
    ASSERT_EQ(tex->width(), 1);
    ASSERT_EQ(tex->height(), 4);
    // Rows run bottom to top: the last row is the top of the sky.
    for (int i = 0; i < 4; ++i) {
        // Colour 0, red, is expected in row 3 and colour 3, yellow, in row 0. The tolerance of
        // 0.01 leaves room for rounding to 8 bits, where one step is about 0.004.
        const Color c = tex->GetPixel(0, 3 - i);
        EXPECT_NEAR(c.r, colours[static_cast<size_t>(i)].r, 0.01f) << i;
        EXPECT_NEAR(c.g, colours[static_cast<size_t>(i)].g, 0.01f) << i;
        EXPECT_NEAR(c.b, colours[static_cast<size_t>(i)].b, 0.01f) << i;
    }
    EXPECT_EQ(tex->filterMode, FilterMode::Bilinear);
    EXPECT_EQ(tex->wrapMode, WrapMode::Repeat);
    EXPECT_EQ(g->sky()->GetColor("_Tint"), g->tint);
    EXPECT_FLOAT_EQ(g->sky()->GetFloat("_Exposure"), 1.3f);
    // The scene's sky goes with the component, so the next scene does not inherit it.
    o->SetActive(false);
    EXPECT_FALSE(RenderSettings::skybox);
}

TEST_F(StarsAndSkyTest, ASkyOnAMissingMaterialIsReportedAndLeavesTheSkyAlone) {
    SceneObject* o = Make("Sky");
    auto* g = o->AddComponent<SkyboxGenerator>();
    g->skyBoxMaterial = "NoSuchSky";
    // Here waking asks for the sky by itself, so the missing material is met without a call to
    // GenerateSkybox.
    g->generateOnStart = true;
    g->pixels = {{1, 1, 1, 1}};
    o->SetActive(true);
    Step();
    EXPECT_FALSE(RenderSettings::skybox);
    EXPECT_TRUE(log_.Contains("SkyboxGenerator on Sky: no material 'NoSuchSky'"));
}

} // namespace
} // namespace qv
