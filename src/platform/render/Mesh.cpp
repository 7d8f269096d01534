/*
 * Builds triangle geometry in memory, from code for the built-in shapes or from JSON text, and
 * gives each mesh its id and the release of its GPU objects. The shape builders append faces
 * through two helpers that offset indices by the vertex count so far, so faces can be added one
 * after another. JSON loading stops at the first fault, so a caller gets a complete mesh, or null
 * with a message.
 */
#include "platform/render/Mesh.h"

#include <nlohmann/json.hpp>

namespace qv {

using nlohmann::json;

namespace {

// One flat face: four corners in order round the face, one normal.
void AddQuad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    // Indices are absolute, so the count is taken before the corners are pushed. With 4 vertices
    // already present, the new face uses 4, 5, 6 and 4, 6, 7.
    const auto base = static_cast<uint32_t>(m.vertices.size());
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Vec3 p[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
        m.vertices.push_back({p[i], n, uv[i], Color(1.0f)});
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
        m.indices.push_back(base + i);
    }
}

void AddTriangle(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 n) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({a, n, {0, 0}, Color(1.0f)});
    m.vertices.push_back({b, n, {1, 0}, Color(1.0f)});
    m.vertices.push_back({c, n, {0, 1}, Color(1.0f)});
    for (uint32_t i : {0u, 1u, 2u}) {
        m.indices.push_back(base + i);
    }
}

// h holds half extents, so Vec3(0.5f) gives sides of length 1. The corners of each face run
// counter-clockwise seen from outside, in agreement with its normal; reversing them would turn the
// face inward. Six faces make 24 vertices and 36 indices.
std::shared_ptr<Mesh> Box(Vec3 h, const char* name) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    const float x = h.x, y = h.y, z = h.z;
    AddQuad(*m, {-x, y, -z}, {-x, y, z}, {x, y, z}, {x, y, -z}, {0, 1, 0});
    AddQuad(*m, {-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {-x, -y, z}, {0, -1, 0});
    AddQuad(*m, {x, -y, -z}, {x, y, -z}, {x, y, z}, {x, -y, z}, {1, 0, 0});
    AddQuad(*m, {-x, -y, z}, {-x, y, z}, {-x, y, -z}, {-x, -y, -z}, {-1, 0, 0});
    AddQuad(*m, {x, -y, z}, {x, y, z}, {-x, y, z}, {-x, -y, z}, {0, 0, 1});
    AddQuad(*m, {-x, -y, -z}, {-x, y, -z}, {x, y, -z}, {x, -y, -z}, {0, 0, -1});
    return m;
}

// Accepts an array of exactly N numbers. Values are written as they are read, so a failure part
// way leaves out partly filled; FromJson then drops the whole mesh. out must point at N floats in
// a row.
template <int N> bool ReadFloats(const json& j, float* out) {
    if (!j.is_array() || j.size() != N) {
        return false;
    }
    for (int i = 0; i < N; ++i) {
        if (!j[static_cast<size_t>(i)].is_number()) {
            return false;
        }
        out[i] = j[static_cast<size_t>(i)].get<float>();
    }
    return true;
}

} // namespace

// The counter is atomic and starts at 1, so meshes made on different threads still get different
// ids.
Mesh::Mesh() : id_(nextId_++) {}

// version_ and the native fields fall back to their initialisers. Copying the native names would
// make two destructors release the same GPU objects.
Mesh::Mesh(const Mesh& o)
    : name(o.name), vertices(o.vertices), indices(o.indices), id_(nextId_++) {}

Mesh::~Mesh() {
    GpuRelease::Release(nativeOwner, GpuObject::VertexArray, nativeVao);
    GpuRelease::Release(nativeOwner, GpuObject::Buffer, nativeVbo);
    GpuRelease::Release(nativeOwner, GpuObject::Buffer, nativeIbo);
}

std::shared_ptr<Mesh> Mesh::Cube() {
    return Box(Vec3(0.5f), "cube");
}

std::shared_ptr<Mesh> Mesh::Plate() {
    return Box(Vec3(0.5f, 0.05f, 0.5f), "plate");
}

std::shared_ptr<Mesh> Mesh::StairWedge() {
    auto m = std::make_shared<Mesh>();
    m->name = "stairs";
    const float h = 0.5f;
    AddQuad(*m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
    AddQuad(*m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
    // The slope faces up and towards -z.
    AddQuad(*m, {-h, -h, -h}, {-h, h, h}, {h, h, h}, {h, -h, -h}, glm::normalize(Vec3(0, 1, -1)));
    AddTriangle(*m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-1, 0, 0});
    AddTriangle(*m, {h, -h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
    return m;
}

// ParticleSystem scales this quad by a particle's size, so the sides must stay 1 long for that
// size to hold in world units.
std::shared_ptr<Mesh> Mesh::Quad() {
    auto m = std::make_shared<Mesh>();
    m->name = "quad";
    const float h = 0.5f;
    AddQuad(*m, {-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}, {0, 0, -1});
    return m;
}

// Each successful call builds a new mesh with a new id. Draws merge only when they share a mesh
// pointer, so a caller that wants batching must reuse the result.
std::shared_ptr<Mesh> Mesh::Builtin(const std::string& meshName) {
    if (meshName == "cube") {
        return Cube();
    }
    if (meshName == "stairs") {
        return StairWedge();
    }
    if (meshName == "plate") {
        return Plate();
    }
    if (meshName == "quad") {
        return Quad();
    }
    return nullptr;
}

std::shared_ptr<Mesh> Mesh::FromJson(const std::string& text, const std::string& file,
                                     std::string& error) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value.
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "mesh '" + file + "' is not a JSON object";
        return nullptr;
    }
    auto fail = [&](const std::string& field, const std::string& why) {
        error = "mesh '" + file + "': field '" + field + "': " + why;
        return nullptr;
    };
    // A misspelt optional field such as "normal" is refused here; otherwise it would be ignored
    // and the defaults used without a word.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k != "positions" && k != "normals" && k != "uvs" && k != "colors" && k != "triangles") {
            return fail(k, "unknown field");
        }
    }
    // contains must come first, because indexing a const json object with an absent key is
    // undefined.
    if (!j.contains("positions") || !j["positions"].is_array() || j["positions"].empty()) {
        return fail("positions", "expected an array of [x, y, z]");
    }
    auto m = std::make_shared<Mesh>();
    const json& pos = j["positions"];
    m->vertices.resize(pos.size());
    for (size_t i = 0; i < pos.size(); ++i) {
        if (!ReadFloats<3>(pos[i], &m->vertices[i].position.x)) {
            return fail("positions[" + std::to_string(i) + "]", "expected [x, y, z]");
        }
    }
    // Optional per-vertex arrays: the same length as positions, N numbers each.
    auto perVertex = [&](const char* key, int n, auto member) -> bool {
        // An absent array leaves the MeshVertex defaults: an upward normal, zero uv and white.
        if (!j.contains(key)) {
            return true;
        }
        const json& a = j[key];
        if (!a.is_array() || a.size() != pos.size()) {
            fail(key, "expected " + std::to_string(pos.size()) + " entries, one per position");
            return false;
        }
        for (size_t i = 0; i < a.size(); ++i) {
            float* out = member(m->vertices[i]);
            const bool ok = n == 2   ? ReadFloats<2>(a[i], out)
                            : n == 3 ? ReadFloats<3>(a[i], out)
                                     : ReadFloats<4>(a[i], out);
            if (!ok) {
                fail(std::string(key) + "[" + std::to_string(i) + "]",
                     "expected " + std::to_string(n) + " numbers");
                return false;
            }
        }
        return true;
    };
    // The first failure ends the chain, so error keeps the message of that array.
    if (!perVertex("normals", 3, [](MeshVertex& v) { return &v.normal.x; }) ||
        !perVertex("uvs", 2, [](MeshVertex& v) { return &v.uv.x; }) ||
        !perVertex("colors", 4, [](MeshVertex& v) { return &v.color.x; })) {
        return nullptr;
    }
    if (!j.contains("triangles") || !j["triangles"].is_array() || j["triangles"].empty() ||
        j["triangles"].size() % 3 != 0) {
        return fail("triangles", "expected a non-empty list of vertex indices, three per triangle");
    }
    for (size_t i = 0; i < j["triangles"].size(); ++i) {
        const json& t = j["triangles"][i];
        // An index written as 1.0 is refused, since it parses as a float. With 4 positions the
        // valid range is 0 to 3. The range is tested before the value is narrowed to 32 bits.
        if (!t.is_number_integer() || t.get<long long>() < 0 ||
            t.get<long long>() >= static_cast<long long>(pos.size())) {
            return fail("triangles[" + std::to_string(i) + "]",
                        "expected a vertex index from 0 to " + std::to_string(pos.size() - 1));
        }
        m->indices.push_back(static_cast<uint32_t>(t.get<long long>()));
    }
    return m;
}

} // namespace qv
