/*
 * Covers the way from graphics to meshes, and from files to sprites and scenes. The first half
 * uses small components that build or alter a mesh and reads the result from the canvas draw list
 * after a Step. The second half writes a picture and sprite sheets into a data folder, loads them
 * through the sprite library, and finally loads a whole scene from JSON. Failing input matters as
 * much as good input there: the exact error texts are compared, because they must lead the reader
 * to the file and the field.
 */
#include "UiFixture.h"

#include "platform/core/Log.h"
#include "platform/reflect/ComponentRegistry.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/SceneLoader.h"
#include "platform/storage/Storage.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/MeshModifier.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiComponents.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>

namespace qv::test {
namespace {

TEST(Color32Test, RoundsToNearestWithTiesToEven) {
    struct Case {
        float in;
        uint8_t out;
    };
    // 0.5 * 255 = 127.5 rounds to the even 128; 1.5 / 255 * 255 = 1.5 rounds to 2.
    const Case cases[] = {{0.0f, 0},   {1.0f, 255},        {-3.0f, 0},         {7.0f, 255},
                          {0.5f, 128}, {2.5f / 255.0f, 2}, {1.5f / 255.0f, 2}, {0.2f, 51}};
    for (const Case& c : cases) {
        EXPECT_EQ(ToColor32(Color(c.in, 0, 0, 1)).r, c.out) << c.in;
    }
}

// A graphic that builds its own mesh: one triangle in the rectangle's lower half.
class Wedge : public Graphic {
    QV_COMPONENT(Wedge)
protected:
    void OnPopulateMesh(VertexHelper& vh) override {
        // The helper may still hold vertices, so a graphic that builds a full mesh starts by
        // clearing it.
        vh.Clear();
        // The rectangle is relative to the pivot: for a centred 100x100 element it runs from -50
        // to 50 on both axes.
        const Rect r = rectTransform()->rect();
        const Color32 c = ToColor32(color);
        vh.AddVert(Vec3(r.x, r.y, 0), c);
        vh.AddVert(Vec3(r.x + r.width, r.y, 0), c);
        vh.AddVert(Vec3(r.x, r.y + r.height * 0.5f, 0), c);
        vh.AddTriangle(0, 1, 2);
        // Counts the rebuilds, which is how the test below tells a cached mesh from a new one.
        ++builds;
    }

public:
    int builds = 0;
};

// Colours every vertex by its height, as a gradient would.
class Shade : public BaseMeshEffect {
    QV_COMPONENT(Shade)
public:
    // Runs over the mesh that the graphic has already built. The vertex is read into a local, so
    // the change is lost unless SetUIVertex writes it back.
    void ModifyMesh(VertexHelper& vh) override {
        for (int i = 0; i < vh.currentVertCount(); ++i) {
            UIVertex v;
            vh.PopulateUIVertex(v, i);
            v.color.g = v.position.y > 0 ? 0 : 255;
            vh.SetUIVertex(v, i);
        }
    }
};

TEST_F(UiTest, OwnMeshRebuildsOnlyWhenSomethingChanged) {
    Canvas* canvas = MakeCanvas();
    auto* w = Child(*canvas, "Wedge", {100, 100})->gameObject()->AddComponent<Wedge>();
    Step(3);
    // Three frames but a single build: with nothing changed, the mesh is kept.
    EXPECT_EQ(w->builds, 1);
    ASSERT_EQ(canvas->drawList().vertices.size(), 3u);
    // The second vertex is the bottom-right corner, (50, -50) from the centre at (400, 300). After
    // the resize to 200x100 it is (100, -50), which gives (500, 250).
    EXPECT_EQ(canvas->drawList().vertices[1].position, Vec2(450, 250));
    w->color = Color(0, 0, 1, 1);
    Step();
    EXPECT_EQ(w->builds, 2);
    w->rectTransform()->sizeDelta = Vec2(200, 100);
    Step();
    EXPECT_EQ(w->builds, 3);
    EXPECT_EQ(canvas->drawList().vertices[1].position, Vec2(500, 250));
    // Forces a rebuild although no property has changed, for graphics whose mesh depends on
    // something the canvas cannot see.
    w->SetVerticesDirty();
    Step();
    EXPECT_EQ(w->builds, 4);
}

TEST_F(UiTest, MeshModifierRecoloursWhileEnabled) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = Child(*canvas, "Img", {100, 100});
    rt->gameObject()->AddComponent<Image>();
    auto* shade = rt->gameObject()->AddComponent<Shade>();
    Step();
    const auto& v = canvas->drawList().vertices;
    ASSERT_EQ(v.size(), 4u);
    // The lower corners keep full green since their y is -50, and the upper ones at y 50 lose it.
    EXPECT_EQ(v[0].color, Color(1, 1, 1, 1)); // bottom-left
    EXPECT_EQ(v[1].color, Color(1, 0, 1, 1)); // top-left
    // Switching the effect off must itself cause a rebuild, or the old colours would remain in the
    // list.
    shade->SetEnabled(false);
    Step();
    EXPECT_EQ(canvas->drawList().vertices[1].color, Color(1, 1, 1, 1));
}

TEST_F(UiTest, SlicedImageKeepsItsBorders) {
    Canvas* canvas = MakeCanvas();
    auto tex = std::make_shared<Texture2D>(32, 32);
    auto* img = Child(*canvas, "Panel", {200, 100})->gameObject()->AddComponent<Image>();
    img->sprite = Sprite::Create(tex, {0, 0, 32, 32}, 100.0f, Vec4(8, 8, 8, 8));
    img->imageType = Image::Type::Sliced;
    Step();
    const auto& v = canvas->drawList().vertices;
    ASSERT_EQ(v.size(), 36u); // nine quads
    // Many vertices share a column, so a set leaves the distinct x positions in ascending order.
    std::set<float> xs;
    for (const auto& u : v) {
        xs.insert(u.position.x);
    }
    // The panel spans 300..500, and its 8-pixel borders put the inner columns at 308 and 492.
    EXPECT_THAT(xs, ::testing::ElementsAre(300, 308, 492, 500));
    // Without its centre: eight; too small for the borders: they shrink in proportion.
    img->fillCenter = false;
    // Two borders of 8 need 16 units but only 8 are there, so each shrinks to 4. They meet at 400,
    // and of the three columns only the left and right remain, with three quads each.
    img->rectTransform()->sizeDelta = Vec2(8, 100);
    Step();
    xs.clear();
    for (const auto& u : canvas->drawList().vertices) {
        xs.insert(u.position.x);
    }
    EXPECT_EQ(canvas->drawList().vertices.size() / 4, 6u); // the empty middle column drops out
    EXPECT_THAT(xs, ::testing::ElementsAre(396, 400, 404));
}

class SpriteFiles : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The library keeps sprites across tests, so it is cleared before and after. Otherwise a
        // test could be handed a sprite cached by an earlier one.
        SpriteLibrary::Clear();
        dir = Storage::DataPath() + "/sprites";
        std::filesystem::create_directories(dir);
        // The size of 64x32 is what the region, uv and out-of-bounds numbers below are based on.
        Texture2D t(64, 32, Color(1, 0, 0, 1));
        std::string error;
        ASSERT_TRUE(t.WritePNG(dir + "/atlas.png", &error)) << error;
    }
    void TearDown() override {
        SpriteLibrary::Clear();
        UiTest::TearDown();
    }
    std::string Sheet(const std::string& name, const std::string& json) {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(dir + "/" + name) << json;
        return dir + "/" + name;
    }
    std::string dir;
};

TEST_F(SpriteFiles, WholePicturesAndSheetRegions) {
    std::string error;
    auto whole = SpriteLibrary::Load(dir + "/atlas.png", &error);
    ASSERT_TRUE(whole) << error;
    EXPECT_EQ(whole->rect, (Rect{0, 0, 64, 32}));
    // The same pointer comes back, not just an equal sprite.
    EXPECT_EQ(SpriteLibrary::Load(dir + "/atlas.png", &error), whole); // cached
    const std::string sheet = Sheet("menu.sprites.json", R"({"texture": ")" + dir +
                                                             R"(/atlas.png", "pixelsPerUnit": 200,
        "sprites": {"star": {"rect": [32, 0, 32, 16], "border": [4, 4, 4, 4]}}})");
    // The part after # names a sprite inside the sheet.
    auto star = SpriteLibrary::Load(sheet + "#star", &error);
    ASSERT_TRUE(star) << error;
    EXPECT_EQ(star->texture, whole->texture); // one texture for the whole atlas
    // The region in fractions of the picture, as two corners: 32 / 64 = 0.5 and 0 / 32 = 0, then
    // 64 / 64 = 1 and 16 / 32 = 0.5.
    EXPECT_EQ(star->uv(), Vec4(0.5f, 0.0f, 1.0f, 0.5f));
    EXPECT_EQ(star->border, Vec4(4.0f));
    EXPECT_EQ(star->pixelsPerUnit, 200.0f);
    Canvas* canvas = MakeCanvas();
    auto* img = Child(*canvas, "Star", {1, 1})->gameObject()->AddComponent<Image>();
    img->sprite = star;
    img->SetNativeSize();
    // The region is 32x16 pixels, but at 200 pixels per unit it comes out at half that size.
    EXPECT_EQ(img->rectTransform()->rect().size(), Vec2(16, 8));
}

TEST_F(SpriteFiles, BadSheetsSayFileAndField) {
    struct Case {
        std::string json, ref, error;
    };
    const std::string tex = R"("texture": ")" + dir + R"(/atlas.png")";
    // In the expected texts @ stands for the folder, which is known only at run time. In the row
    // for e.json the region ends at 60 + 10 = 70, beyond the picture's width of 64.
    const Case cases[] = {
        {"{", "a.json#x", "sprite sheet '@/a.json': not valid JSON"},
        {"{}", "b.json#x", "sprite sheet '@/b.json': field 'texture': expected a picture path"},
        {"{" + tex + "}", "c.json#x", "sprite sheet '@/c.json': field 'sprites.x': no such sprite"},
        {"{" + tex + R"(, "sprites": {"x": {"rect": [0, 0, 10]}}})", "d.json#x",
         "sprite sheet '@/d.json': field 'sprites.x.rect': expected an array of 4 numbers"},
        {"{" + tex + R"(, "sprites": {"x": {"rect": [60, 0, 10, 10]}}})", "e.json#x",
         "sprite sheet '@/e.json': field 'sprites.x.rect': outside the picture"},
        {R"({"texture": "nope.png", "sprites": {"x": {"rect": [0, 0, 1, 1]}}})", "f.json#x",
         "sprite sheet '@/f.json': field 'texture': picture 'nope.png' not found"},
    };
    for (const Case& c : cases) {
        // The sheet is stored under the name before the #. Each row uses its own file name, so no
        // row can pick up a sheet loaded for another.
        const std::string file = Sheet(c.ref.substr(0, c.ref.find('#')), c.json);
        std::string error;
        EXPECT_EQ(SpriteLibrary::Load(dir + "/" + c.ref, &error), nullptr);
        std::string want = c.error;
        want.replace(want.find('@'), 1, dir);
        EXPECT_EQ(error, want);
    }
}

TEST_F(SpriteFiles, SceneFieldsLoadByNameAndBadOnesFailTheScene) {
    // The loader creates components by the type names in the JSON, so they must be registered
    // before the first scene is loaded.
    RegisterUiComponents();
    EXPECT_TRUE(ComponentRegistry::instance().Has("Button"));
    const std::string scene = R"({"objects": [{"name": "Canvas", "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 3},
        {"type": "CanvasScaler", "referenceResolution": [400, 300]}],
      "children": [{"name": "Play", "components": [
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
         "anchoredPosition": [10, -10], "sizeDelta": [100, 40]},
        {"type": "Image", "sprite": ")" +
                              dir + R"(/atlas.png", "color": [1, 0.5, 0, 1]},
        {"type": "Button", "interactable": false}],
        "children": [{"name": "Label", "components": [{"type": "RectTransform"},
          {"type": "Text", "text": "Spielen", "font": "DejaVuSans-Bold.ttf", "fontSize": 20,
           "alignment": 4}]}]}]}]})";
    auto loaded = SceneLoader::FromText(engine(), scene, "menu.json", "Menu");
    ASSERT_TRUE(loaded);
    engine().SetActiveScene(std::move(loaded));
    // The layout has to run once before the corners are read.
    Step();
    SceneObject* play = engine().Find("Canvas/Play");
    ASSERT_TRUE(play);
    EXPECT_EQ(play->GetComponent<Image>()->sprite->rect.width, 64.0f);
    EXPECT_FALSE(play->GetComponent<Button>()->interactable);
    EXPECT_EQ(play->GetComponentInChildren<Text>()->font->name(), "DejaVuSans-Bold.ttf");
    Vec3 c[4];
    play->GetComponent<RectTransform>()->GetWorldCorners(c);
    // Anchored at the top-left with an offset of (10, -10), which scale 2 turns into 20 pixels
    // from the left and 600 - 20 = 580 from the bottom.
    EXPECT_EQ(Vec2(c[1]), Vec2(20, 580)); // top-left, at scale 2 on 800x600

    // Starts to collect just before the bad scene is loaded, so the list below holds only that
    // scene's errors.
    LogCapture log;
    const std::string bad = R"({"objects": [{"name": "Canvas", "components": [
        {"type": "RectTransform"}, {"type": "Canvas"}],
      "children": [{"name": "Icon", "components": [{"type": "RectTransform"},
        {"type": "Image", "sprite": "missing.png"},
        {"type": "Text", "font": "Nope.ttf"}]}]}]})";
    EXPECT_FALSE(SceneLoader::FromText(engine(), bad, "bad.json", "Bad"));
    // Loading does not stop at the first bad field: both are reported, in the order of the
    // components, and then one line for the scene as a whole.
    EXPECT_THAT(
        log.Texts(LogLevel::Error),
        ::testing::ElementsAre(
            "scene file 'bad.json': object 'Canvas/Icon': component 'Image': field 'sprite': "
            "picture "
            "'missing.png' not found",
            "scene file 'bad.json': object 'Canvas/Icon': component 'Text': field 'font': font "
            "'Nope.ttf' not found (looked for '/usr/share/fonts/truetype/dejavu/Nope.ttf')",
            "scene 'Bad' failed to load"));
}

} // namespace
} // namespace qv::test
