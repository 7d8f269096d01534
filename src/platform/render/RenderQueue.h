#pragma once
// What one camera draws this frame, as batches: opaque draws grouped by mesh and material (so
// a level of thousands of cubes is a handful of instanced draws), then blended draws from back
// to front, neighbours of one kind merged. The CPU half of rendering; the backend only uploads
// the instances and issues one draw per batch.
#include "platform/render/Renderer.h"

#include <cstdint>
#include <vector>

namespace qv {

struct DrawBatch {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    const Texture2D* mainTexture = nullptr;
    uint32_t firstInstance = 0;
    uint32_t instanceCount = 0;
    bool transparent = false;
};

class RenderQueue {
public:
    // Collects the renderers the camera sees (active, enabled, layer in its culling mask).
    void Build(const Camera& camera);

    const std::vector<DrawBatch>& batches() const { return batches_; }
    const std::vector<InstanceData>& instances() const { return instances_; }

private:
    struct SortKey {
        uint64_t a;
        uint64_t b;
        uint32_t item;
    };
    void AddBatches(const std::vector<SortKey>& order, bool transparent);

    std::vector<DrawItem> items_;
    std::vector<SortKey> opaque_;
    std::vector<SortKey> blended_;
    std::vector<DrawBatch> batches_;
    std::vector<InstanceData> instances_;
};

} // namespace qv
