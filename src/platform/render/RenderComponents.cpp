/*
 * Adds the render component types to the shared ComponentRegistry; a new type needs its own line
 * here, and the call must come before loading scenes that name these types.
 */
#include "platform/render/RenderComponents.h"

#include "platform/reflect/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/ImagePass.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Sky.h"
#include "platform/render/SpriteRenderer.h"

namespace qv {

void RegisterRenderComponents() {
    auto& r = ComponentRegistry::instance();
    r.Register<Camera>();
    r.Register<MeshRenderer>();
    r.Register<SpriteRenderer>();
    r.Register<ParticleSystem>();
    r.Register<ImagePass>();
    r.Register<Sky>();
}

} // namespace qv
