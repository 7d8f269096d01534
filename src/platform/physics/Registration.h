#pragma once
// Registers the component types of physics and audio (BoxCollider, AudioSource) with the
// ComponentRegistry, so scenes can name them.
namespace qv {

void RegisterPhysicsAudioComponents();

} // namespace qv
