#pragma once
// Native objects (OpenGL names) made for CPU resources die with them. The backend that made
// them installs a release function and stamps each resource with its context generation, so
// names from a closed window are neither freed nor reused by the next one. Headless runs make
// no native objects and install nothing.
#include <cstdint>

namespace qv {

enum class GpuObject { Texture, Framebuffer, Renderbuffer, Buffer, VertexArray, Program };

class GpuRelease {
public:
    using Fn = void (*)(GpuObject kind, uint32_t name);
    // Installed by a backend for its generation; Install(0, nullptr) when it closes.
    static void Install(uint32_t generation, Fn fn) {
        generation_ = generation;
        fn_ = fn;
    }
    static uint32_t generation() { return generation_; }
    // Frees `name` if it belongs to the live generation, and zeroes it either way.
    static void Release(uint32_t owner, GpuObject kind, uint32_t& name) {
        if (name != 0 && fn_ && owner == generation_) {
            fn_(kind, name);
        }
        name = 0;
    }

private:
    static inline uint32_t generation_ = 0;
    static inline Fn fn_ = nullptr;
};

} // namespace qv
