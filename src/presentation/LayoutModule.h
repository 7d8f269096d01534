#pragma once
// Registers the UI mesh widgets (frames, gradients) and the components that fit the interface
// to the screen (safe area, landscape-only elements, aspect ratio, tile-pinned widgets,
// per-platform objects, the player's interface size).
namespace qv {

void RegisterLayoutModule();

} // namespace qv
