#pragma once
// What the UI hands to the renderer: per canvas, triangles in screen pixels (origin bottom
// left) with texture and clip rectangle per command, drawn after every camera, canvases in
// increasing sortOrder. The UI builds these; the renderer backend only draws them.
#include "platform/core/Math.h"

#include <cstdint>
#include <vector>

namespace qv {

class Texture2D;
class RenderTexture;

struct UiVertex {
    Vec2 position; // screen pixels
    Vec2 uv;
    Color color;
};

struct UiDrawCommand {
    const Texture2D* texture = nullptr;           // null: plain white
    const RenderTexture* renderTexture = nullptr; // raw images of render targets
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    bool clip = false;
    Vec4 clipRect{0.0f}; // x, y, width, height in screen pixels
};

struct UiDrawList {
    int sortOrder = 0;
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawCommand> commands;
    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

// The lists the renderer draws this frame; canvases add theirs while enabled.
class UiDrawLists {
public:
    static void Add(const UiDrawList* list);
    static void Remove(const UiDrawList* list);
    // In increasing sortOrder, stable for equal orders.
    static std::vector<const UiDrawList*> Sorted();

private:
    static inline std::vector<const UiDrawList*> lists_;
};

} // namespace qv
