#pragma once
// Registers what the level checker may try and watch in a level: taps on tiles and camera
// steps, the player, platforms, push blocks and the camera as things that move, and the camera
// step as state undo does not capture. Part of RegisterModules.
namespace qv {

void RegisterSolverContributions();

} // namespace qv
