#pragma once
// Registers the render components (MeshRenderer, SpriteRenderer, ParticleSystem, ImagePass,
// Sky, Camera) with the ComponentRegistry, so scenes can name them.
namespace qv {

void RegisterRenderComponents();

} // namespace qv
