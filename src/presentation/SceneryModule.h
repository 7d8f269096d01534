#pragma once
// Registers the scenery and screenshot components and the "scenery" section of the state dump,
// and installs the F12 key, which writes a plain picture of the window in every mode.
namespace qv {

class Engine;

void RegisterSceneryModule();
void InstallScreenshotKey(Engine& engine);

} // namespace qv
