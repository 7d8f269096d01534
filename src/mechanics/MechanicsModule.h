#pragma once
// Registers the level mechanics with the engine: the components of platforms, plates and push
// blocks, their part in every undo restore, and their section of the state dump.
namespace qv {

void RegisterMechanicsModule();

} // namespace qv
