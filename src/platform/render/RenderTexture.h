#pragma once
// An off-screen colour target a camera can draw into and UI raw images can show. The GPU side
// is created by the renderer backend on first use; headless runs keep only the size.
#include "platform/render/GpuRelease.h"

#include <cstdint>

namespace qv {

class RenderTexture {
public:
    RenderTexture(int width, int height) : width_(width), height_(height) {}
    virtual ~RenderTexture() {
        GpuRelease::Release(nativeOwner, GpuObject::Framebuffer, nativeFramebuffer);
        GpuRelease::Release(nativeOwner, GpuObject::Renderbuffer, nativeDepth);
        GpuRelease::Release(nativeOwner, GpuObject::Texture, nativeHandle);
    }
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;
    int width() const { return width_; }
    int height() const { return height_; }
    void Resize(int width, int height) {
        width_ = width;
        height_ = height;
        ++version_;
    }
    // Changes whenever the size changes, so the backend knows to rebuild its target.
    uint32_t version() const { return version_; }
    // Backend handle (an OpenGL texture name), 0 until the backend made one.
    mutable uint32_t nativeHandle = 0;
    mutable uint32_t nativeFramebuffer = 0;
    mutable uint32_t nativeVersion = 0;
    mutable uint32_t nativeDepth = 0;
    mutable uint32_t nativeOwner = 0; // backend generation that made the names above

private:
    int width_;
    int height_;
    uint32_t version_ = 1;
};

} // namespace qv
