#pragma once
// Registers every component type, state dump section and script command of the engine layer
// and the game, and installs the per-frame systems (tweens, pointer events) into an engine.
namespace qv {

class Engine;

void RegisterModules();
void InstallSystems(Engine& engine);

} // namespace qv
