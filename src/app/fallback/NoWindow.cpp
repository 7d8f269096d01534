// Used only when the build has no OpenGL backend: windowed runs explain and stop.
#include "platform/render/RenderBackend.h"

namespace qv {

std::unique_ptr<RenderBackend> CreateGlRenderBackend(const WindowOptions&, std::string* error) {
    if (error) {
        *error = "this build has no OpenGL backend";
    }
    return nullptr;
}

} // namespace qv
