#pragma once
// Triangles on the CPU: positions, normals, uvs and vertex colours with an index list. The
// renderer backend uploads a mesh when its version changes. Built-in shapes cover the game's
// tiles; other meshes come from JSON files:
//   {"positions": [[x,y,z]...], "normals": [[x,y,z]...], "uvs": [[u,v]...],
//    "colors": [[r,g,b,a]...], "triangles": [i0, i1, i2, ...]}
// positions and triangles are required; the other arrays, when present, match positions.
#include "platform/core/Math.h"
#include "platform/render/GpuRelease.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv {

struct MeshVertex {
    Vec3 position{0.0f};
    Vec3 normal{0, 1, 0};
    Vec2 uv{0.0f};
    Color color{1.0f};
};

class Mesh {
public:
    Mesh();
    ~Mesh();
    // Copies the geometry; the copy is a new mesh with its own id and native buffers.
    Mesh(const Mesh& o);
    Mesh& operator=(const Mesh&) = delete;

    std::string name;
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;

    // Unique per mesh for the life of the run; batches sort on it.
    uint32_t id() const { return id_; }
    uint32_t version() const { return version_; }
    void MarkChanged() { ++version_; }

    // Unit cube centred on the origin, four vertices per face so each face keeps its own normal.
    static std::shared_ptr<Mesh> Cube();
    // A wedge in the unit cell: flat bottom, full-height back face at +z, slope down to -z.
    static std::shared_ptr<Mesh> StairWedge();
    // A thin plate, 1 x 0.1 x 1, centred on the origin.
    static std::shared_ptr<Mesh> Plate();
    // A 1 x 1 quad in the xy plane facing -z (towards a camera that looks along +z).
    static std::shared_ptr<Mesh> Quad();
    // The built-in mesh of that name ("cube", "stairs", "plate", "quad"), else null.
    static std::shared_ptr<Mesh> Builtin(const std::string& meshName);
    // Parses a mesh file; null with `error` naming the file and the field at fault.
    static std::shared_ptr<Mesh> FromJson(const std::string& text, const std::string& file,
                                          std::string& error);

    // Backend state.
    mutable uint32_t nativeVao = 0;
    mutable uint32_t nativeVbo = 0;
    mutable uint32_t nativeIbo = 0;
    mutable uint32_t nativeVersion = 0;
    mutable uint32_t nativeOwner = 0;

private:
    static inline std::atomic<uint32_t> nextId_{1};
    uint32_t id_;
    uint32_t version_ = 1;
};

} // namespace qv
