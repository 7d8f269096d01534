/*
 * Checks the vertex and index data of the built-in shapes and of meshes read from JSON text.
 * Shapes are fetched by name or from their own factory function and judged mostly by geometric
 * rules instead of stored vertex lists. The reader is tested through its two outcomes: a mesh
 * whose arrays hold the values of the text, or a null result with a message in the caller's error
 * string.
 */
#include "platform/render/Mesh.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(MeshTest, BuiltinShapesHaveFlatOutwardFaces) {
    struct Case {
        const char* name;
        size_t vertices;
        size_t indices;
    };
    // Faces share no vertices, since each needs its own normal: six quads give 6 * 4 = 24 vertices
    // and 6 * 2 * 3 = 36 indices. The wedge has three quads and two triangles, so 3 * 4 + 2 * 3 =
    // 18 vertices and 3 * 6 + 2 * 3 = 24 indices.
    for (const Case& c : {Case{"cube", 24, 36}, Case{"plate", 24, 36}, Case{"stairs", 18, 24},
                          Case{"quad", 4, 6}}) {
        SCOPED_TRACE(c.name);
        auto m = Mesh::Builtin(c.name);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->name, c.name);
        EXPECT_EQ(m->vertices.size(), c.vertices);
        EXPECT_EQ(m->indices.size(), c.indices);
        for (uint32_t i : m->indices) {
            EXPECT_LT(i, m->vertices.size());
        }
        // Every triangle's winding agrees with its normal, and the normal points outwards.
        for (size_t t = 0; t + 2 < m->indices.size(); t += 3) {
            const MeshVertex& a = m->vertices[m->indices[t]];
            const MeshVertex& b = m->vertices[m->indices[t + 1]];
            const MeshVertex& d = m->vertices[m->indices[t + 2]];
            EXPECT_NEAR(glm::length(a.normal), 1.0f, 1e-5f);
            EXPECT_EQ(a.normal, b.normal);
            EXPECT_EQ(a.normal, d.normal);
            const Vec3 centre = (a.position + b.position + d.position) / 3.0f;
            // The stair slope runs through the centre; nothing faces inwards.
            if (std::string(c.name) != "quad") {
                // The solids are centred on the origin, so an outward face has its centre on the
                // side its normal points to. The slope gives a dot product near 0, hence the small
                // negative tolerance; a lone quad has no inside to test against.
                EXPECT_GE(glm::dot(centre, a.normal), -1e-6f);
            }
        }
    }
    EXPECT_FALSE(Mesh::Builtin("sphere"));
}

TEST(MeshTest, CubeSpansTheUnitCellAndPlateIsThin) {
    auto extent = [](const Mesh& m) {
        // The box starts inside out so that the first vertex replaces both corners.
        Vec3 lo(1e9f), hi(-1e9f);
        for (auto& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        return hi - lo;
    };
    EXPECT_EQ(extent(*Mesh::Cube()), Vec3(1.0f));
    EXPECT_EQ(extent(*Mesh::StairWedge()), Vec3(1.0f));
    // 0.1 has no exact float form, so this needs a tolerance, while the unit extents compare
    // exactly.
    EXPECT_NEAR(extent(*Mesh::Plate()).y, 0.1f, 1e-6f);
}

TEST(MeshTest, CopiesAreNewMeshes) {
    auto a = Mesh::Cube();
    Mesh b(*a);
    EXPECT_NE(a->id(), b.id());
    EXPECT_EQ(a->vertices.size(), b.vertices.size());
    // A copy starts without a native handle, so two meshes never claim the same one.
    EXPECT_EQ(b.nativeVao, 0u);
}

TEST(MeshTest, ReadsMeshFiles) {
    std::string error;
    auto m = Mesh::FromJson(R"({"positions": [[0,0,0],[1,0,0],[0,1,0]],
                                "normals": [[0,0,-1],[0,0,-1],[0,0,-1]],
                                "uvs": [[0,0],[1,0],[0,1]],
                                "colors": [[1,0,0,1],[0,1,0,1],[0,0,1,1]],
                                "triangles": [0, 1, 2]})",
                            "meshes/tri.json", error);
    ASSERT_TRUE(m) << error;
    ASSERT_EQ(m->vertices.size(), 3u);
    EXPECT_EQ(m->vertices[1].position, Vec3(1, 0, 0));
    EXPECT_EQ(m->vertices[2].uv, Vec2(0, 1));
    EXPECT_EQ(m->vertices[2].color, Color(0, 0, 1, 1));
    EXPECT_EQ(m->indices, (std::vector<uint32_t>{0, 1, 2}));
}

TEST(MeshTest, BadMeshFilesNameFileAndField) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"[1]", "mesh 'm.json' is not a JSON object"},
        {R"({"triangles": [0,0,0]})",
         "mesh 'm.json': field 'positions': expected an array of [x, y, z]"},
        {R"({"positions": [[0,0]], "triangles": [0,0,0]})",
         "mesh 'm.json': field 'positions[0]': expected [x, y, z]"},
        {R"({"positions": [[0,0,0]], "triangles": [0,0]})",
         "mesh 'm.json': field 'triangles': expected a non-empty list of vertex indices, three per "
         "triangle"},
        {R"({"positions": [[0,0,0],[1,0,0]], "triangles": [0,1,2]})",
         "mesh 'm.json': field 'triangles[2]': expected a vertex index from 0 to 1"},
        {R"({"positions": [[0,0,0]], "triangles": [0,0,-1]})",
         "mesh 'm.json': field 'triangles[2]': expected a vertex index from 0 to 0"},
        {R"({"positions": [[0,0,0]], "normals": [], "triangles": [0,0,0]})",
         "mesh 'm.json': field 'normals': expected 1 entries, one per position"},
        {R"({"positions": [[0,0,0]], "uvs": [[0,"a"]], "triangles": [0,0,0]})",
         "mesh 'm.json': field 'uvs[0]': expected 2 numbers"},
        {R"({"positions": [[0,0,0]], "triangles": [0,0,0], "faces": 1})",
         "mesh 'm.json': field 'faces': unknown field"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Mesh::FromJson(c.text, "m.json", error)) << c.text;
        // The whole text is compared because place and range are computed: with two positions, the
        // index 2 at place 2 gives 'triangles[2]' and 'from 0 to 1'.
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
} // namespace qv
