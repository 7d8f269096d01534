#pragma once
// Registers the animation components (Animator) with the ComponentRegistry, so scenes can name
// them.
namespace qv {

void RegisterAnimComponents();

} // namespace qv
