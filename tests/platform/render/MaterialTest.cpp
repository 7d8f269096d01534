/*
 * Checks materials, shaders and meshes, from plain objects in memory up to files looked up by
 * name. The MaterialTest cases set and compare parameters directly or parse JSON text, with exact
 * error messages as part of the contract. The RenderResourcesTest cases write small files into a
 * temporary assets folder and then ask RenderResources for them, so each file must be written
 * before its first lookup. Lookups share their results, which is why the fixture resets
 * RenderResources whenever the assets root changes.
 */
#include "platform/render/Material.h"
#include "platform/core/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderResources.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/Assets.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace qv {
namespace {

// The one-letter sources are not valid GLSL; they only fill the constructor. Each call makes a
// separate shader, so tests that need two materials to share one must keep the pointer.
std::shared_ptr<Shader> FakeShader(const char* name = "fake") {
    return std::make_shared<Shader>(name, "v", "f");
}

TEST(MaterialTest, UnsetValuesReadAsDefaults) {
    Material m(FakeShader());
    EXPECT_EQ(m.color(), Color(1.0f));
    EXPECT_EQ(m.GetFloat("_blend"), 0.0f);
    EXPECT_EQ(m.GetVector("_Plane"), Vec4(0.0f));
    EXPECT_EQ(m.GetTextureScale("_MainTex"), Vec2(1.0f));
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), Vec2(0.0f));
    // The vector was read a few lines above, so this also shows that reading a default does not
    // create the property.
    EXPECT_FALSE(m.HasProperty("_Plane"));
}

TEST(MaterialTest, KeepsEachKindOfParameter) {
    Material m(FakeShader());
    auto tex = Texture2D::FromColor(Color(1, 0, 0, 1));
    m.SetFloat("_blend", 0.25f);
    m.SetVector("_Plane", Vec4(0, 1, 0, -2));
    m.SetColor(Color(0.5f, 0.25f, 1.0f, 1.0f));
    m.SetTexture("_MainTex", tex);
    m.SetMainTextureOffset(Vec2(0.5f, 0.0f));
    EXPECT_EQ(m.GetFloat("_blend"), 0.25f);
    EXPECT_EQ(m.GetVector("_Plane"), Vec4(0, 1, 0, -2));
    EXPECT_EQ(m.color(), Color(0.5f, 0.25f, 1.0f, 1.0f));
    EXPECT_EQ(m.GetTexture("_MainTex"), tex);
    EXPECT_EQ(m.mainTextureOffset(), Vec2(0.5f, 0.0f));
    EXPECT_TRUE(m.HasProperty("_Plane"));
}

TEST(MaterialTest, CopiesAreIndependent) {
    Material shared(FakeShader());
    shared.SetColor(Color(1, 0, 0, 1));
    Material own(shared);
    own.SetColor(Color(0, 1, 0, 1));
    // Set on the copy alone: had the two shared their parameter storage, the original would report
    // this property as well.
    own.SetVector("_Plane", Vec4(1, 0, 0, 0));
    EXPECT_EQ(shared.color(), Color(1, 0, 0, 1));
    EXPECT_FALSE(shared.HasProperty("_Plane"));
}

// Materials may differ in colour and still be drawn together. The test makes a and b differ in one
// other parameter, evens them out, then makes them differ again, so each step depends on the state
// left by the one before.
TEST(MaterialTest, ColourAloneDoesNotSplitABatch) {
    auto shader = FakeShader();
    Material a(shader), b(shader);
    a.SetColor(Color(1, 0, 0, 1));
    b.SetColor(Color(0, 0, 1, 1));
    a.SetFloat("_ShadeX", 0.5f);
    b.SetFloat("_ShadeX", 0.5f);
    EXPECT_EQ(a.batchKey(), b.batchKey());
    EXPECT_TRUE(a.SameBatch(b));

    // Anything else that reaches the shader does.
    b.SetVector("_Plane", Vec4(0, 1, 0, 0));
    EXPECT_FALSE(a.SameBatch(b));
    a.SetVector("_Plane", Vec4(0, 1, 0, 0));
    EXPECT_TRUE(a.SameBatch(b));
    a.SetTexture("_MainTex", Texture2D::FromColor(Color(1.0f)));
    EXPECT_FALSE(a.SameBatch(b));
    Material c(FakeShader("other"));
    // Fresh materials are compared from here on, because a already carries a plane and a texture
    // and would differ for those reasons alone.
    EXPECT_FALSE(Material(shader).SameBatch(c));
    Material d(shader);
    d.SetTransparent(true);
    EXPECT_FALSE(Material(shader).SameBatch(d));
}

TEST(MaterialTest, ReadsMaterialFiles) {
    std::string error;
    // The colour has three numbers, so the alpha of 1 expected below is filled in by the reader.
    // The file name is only a label for messages, as the text is passed in directly.
    auto m = Material::FromJson(R"({"shader": "standard", "color": [0.5, 0.5, 0.5],
                                    "transparent": true, "renderQueue": 3,
                                    "floats": {"_Exposure": 2},
                                    "vectors": {"_Plane": [0, 1, 0, -1]}})",
                                "materials/Glass.json", error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->shader()->name, "standard");
    EXPECT_EQ(m->color(), Color(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_TRUE(m->transparent());
    EXPECT_EQ(m->renderQueue(), 3);
    EXPECT_EQ(m->GetFloat("_Exposure"), 2.0f);
    EXPECT_EQ(m->GetVector("_Plane"), Vec4(0, 1, 0, -1));
}

TEST(MaterialTest, BadMaterialFilesNameFileAndField) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Each text breaks one rule and the whole message is compared, so rewording an error means
    // changing this table too. Nested fields are named by their path, such as 'floats._A', and an
    // unknown key is an error rather than ignored, which catches misspellings like 'colour'.
    const Case cases[] = {
        {"3", "material 'x.json' is not a JSON object"},
        {"{}", "material 'x.json': field 'shader': expected a shader name"},
        {R"({"shader": "nope"})", "material 'x.json': field 'shader': unknown shader 'nope'"},
        {R"({"shader": "standard", "color": [1]})",
         "material 'x.json': field 'color': expected [r, g, b] or [r, g, b, a]"},
        {R"({"shader": "standard", "floats": {"_A": "x"}})",
         "material 'x.json': field 'floats._A': expected a number"},
        {R"({"shader": "standard", "vectors": {"_P": [1, 2, 3, 4, 5]}})",
         "material 'x.json': field 'vectors._P': expected 2 to 4 numbers"},
        {R"({"shader": "standard", "textures": {"_MainTex": "missing.png"}})",
         "material 'x.json': field 'textures._MainTex': picture 'missing.png' not found"},
        {R"({"shader": "standard", "transparent": 1})",
         "material 'x.json': field 'transparent': expected true or false"},
        {R"({"shader": "standard", "colour": [1, 1, 1]})",
         "material 'x.json': field 'colour': unknown field"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        std::string error;
        EXPECT_FALSE(Material::FromJson(c.text, "x.json", error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

// Material and mesh files in a private assets folder.
class RenderResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = Assets::Root();
        // The process id keeps test programs running at the same time apart. Tests within one
        // process share the name, so the folder must be gone before the next set-up: copying the
        // shaders over existing files would throw.
        dir_ = std::filesystem::temp_directory_path() /
               ("qv-render-assets-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "materials");
        std::filesystem::create_directories(dir_ / "meshes");
        // The real shaders are copied while saved_ still names the old root, since materials such
        // as "standard" must find their shader under the new one. Without a recursive option this
        // takes the folder's files but not its subfolders.
        std::filesystem::copy(saved_ + "/shaders", dir_ / "shaders");
        Assets::SetRoot(dir_.string());
        // Drops whatever was loaded under the former root; otherwise a lookup could return a
        // resource cached by an earlier test.
        RenderResources::Reset();
    }
    // The root goes back before the reset and the folder is removed last, so nothing is looked up
    // in a deleted folder.
    void TearDown() override {
        Assets::SetRoot(saved_);
        RenderResources::Reset();
        std::filesystem::remove_all(dir_);
    }
    void Write(const std::string& relative, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the file is complete when
        // Write returns. The folder must already exist, as a stream does not create one.
        std::ofstream(dir_ / relative) << text;
    }
    std::string saved_;
    std::filesystem::path dir_;
};

TEST_F(RenderResourcesTest, ResolvesMaterialsByFileBuiltinOrShader) {
    Write("materials/Stone.json", R"({"shader": "standard", "color": [0.4, 0.4, 0.4, 1]})");
    auto stone = RenderResources::GetMaterial("Stone");
    ASSERT_TRUE(stone);
    EXPECT_EQ(stone->color(), Color(0.4f, 0.4f, 0.4f, 1.0f));
    EXPECT_EQ(RenderResources::GetMaterial("Stone"), stone); // shared, loaded once

    // No file of this name was written, so the lookup falls back to a built-in material, and for
    // "blit" below to a material made from the shader of that name.
    auto sprite = RenderResources::GetMaterial("Sprite");
    ASSERT_TRUE(sprite);
    EXPECT_TRUE(sprite->transparent());
    EXPECT_EQ(sprite->shader()->name, "sprite");
    auto blit = RenderResources::GetMaterial("blit");
    ASSERT_TRUE(blit);
    EXPECT_EQ(blit->shader()->name, "blit");

    // Capture starts just before the failing lookup. A name that matches nothing gives null and
    // stays silent, unlike a file that exists but is broken.
    LogCapture log;
    EXPECT_FALSE(RenderResources::GetMaterial("Nothing"));
    EXPECT_TRUE(log.Texts().empty()); // the caller names what asked for it
}

TEST_F(RenderResourcesTest, BrokenFilesLogNameAndReadAsNull) {
    Write("materials/Bad.json", R"({"shader": "standard", "color": "red"})");
    // With one vertex the only valid index is 0, so the third entry, 5, is the first bad one and
    // is reported as triangles[2].
    Write("meshes/bad.json", R"({"positions": [[0,0,0]], "triangles": [0,0,5]})");
    LogCapture log;
    EXPECT_FALSE(RenderResources::GetMaterial("Bad"));
    EXPECT_FALSE(RenderResources::GetMesh("bad"));
    EXPECT_EQ(
        log.Texts(LogLevel::Error),
        (std::vector<std::string>{
            "material 'materials/Bad.json': field 'color': expected [r, g, b] or [r, g, b, a]",
            "mesh 'meshes/bad.json': field 'triangles[2]': expected a vertex index from 0 to 0"}));
}

// A shader takes the .vert file of its own name, or the one named by a "//! vertex" line, or else
// mesh.vert. Each file below exercises one of these ways, and "lost" names a vertex file that does
// not exist.
TEST_F(RenderResourcesTest, ShadersTakeTheirVertexStage) {
    Write("shaders/own.vert", "#version 330 core\nvoid main() {}\n");
    Write("shaders/own.frag", "#version 330 core\nvoid main() {}\n");
    Write("shaders/named.frag", "//! vertex fullscreen\n#version 330 core\nvoid main() {}\n");
    Write("shaders/plain.frag", "#version 330 core\nvoid main() {}\n");
    Write("shaders/lost.frag", "//! vertex nowhere\nvoid main() {}\n");
    const auto full = Assets::ReadText("shaders/fullscreen.vert");
    const auto mesh = Assets::ReadText("shaders/mesh.vert");
    // Both texts are dereferenced below, so the test stops here if either could not be read.
    ASSERT_TRUE(full && mesh);
    EXPECT_EQ(RenderResources::GetShader("own")->vertexSource,
              "#version 330 core\nvoid main() {}\n");
    EXPECT_EQ(RenderResources::GetShader("named")->vertexSource, *full);
    EXPECT_EQ(RenderResources::GetShader("plain")->vertexSource, *mesh);

    LogCapture log;
    EXPECT_FALSE(RenderResources::GetShader("lost"));
    EXPECT_FALSE(RenderResources::GetShader("absent"));
    // The message names the file that was missing: the vertex stage for "lost", whose fragment
    // file exists, and the fragment file for "absent".
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{"shader 'lost' not found: shaders/nowhere.vert",
                                        "shader 'absent' not found: shaders/absent.frag"}));
}

TEST(ShaderTest, VariantsDefineTheirKeywordAfterTheVersionLine) {
    // "#version" must stay the first line a stage's compiler sees; comments may come before it.
    const Shader s("sky", "// the triangle\n#version 330 core\nvoid main() {}\n",
                   "#version 330 core\nout vec4 o;\n");
    const Shader& ortho = s.Variant("QV_ORTHOGRAPHIC");
    EXPECT_EQ(ortho.name, "sky QV_ORTHOGRAPHIC");
    EXPECT_EQ(ortho.vertexSource,
              "// the triangle\n#version 330 core\n#define QV_ORTHOGRAPHIC\nvoid main() {}\n");
    EXPECT_EQ(ortho.fragmentSource, "#version 330 core\n#define QV_ORTHOGRAPHIC\nout vec4 o;\n");
    // Addresses are compared, not contents: the same keyword must return the same stored variant,
    // while another keyword gets its own.
    EXPECT_EQ(&s.Variant("QV_ORTHOGRAPHIC"), &ortho); // compiled once
    EXPECT_NE(&s.Variant("OTHER"), &ortho);
    // Making variants leaves the source they were built from unchanged, so a later variant does
    // not pick up an earlier keyword.
    EXPECT_EQ(s.fragmentSource, "#version 330 core\nout vec4 o;\n");
    // Without a version line the define goes first; a last line without an end gets one.
    EXPECT_EQ(Shader("a", "void main() {}", "#version 330").Variant("K").vertexSource,
              "#define K\nvoid main() {}");
    // The version line has no line end, so one is added before the define; otherwise both would
    // run together on one line. The temporary Shader lives until the end of the statement, which
    // keeps the returned reference valid during the comparison.
    EXPECT_EQ(Shader("a", "v", "#version 330").Variant("K").fragmentSource,
              "#version 330\n#define K\n");
}

TEST_F(RenderResourcesTest, MeshesAreBuiltinOrFromFiles) {
    Write("meshes/tri.json", R"({"positions": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0,1,2]})");
    auto tri = RenderResources::GetMesh("tri");
    ASSERT_TRUE(tri);
    EXPECT_EQ(tri->name, "tri");
    // 24 is 6 faces of 4 corners, so faces do not share vertices.
    EXPECT_EQ(RenderResources::GetMesh("cube")->vertices.size(), 24u);
    EXPECT_EQ(RenderResources::GetMesh("cube"), RenderResources::GetMesh("cube"));
    // Neither a file nor a built-in has this name, so the result is null.
    EXPECT_FALSE(RenderResources::GetMesh("teapot"));
}

} // namespace
} // namespace qv
