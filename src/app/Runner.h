#pragma once
// The game's runner: parses the command line, wires backends (window or headless), loads the
// first scene and drives the frame loop.
namespace qv {

int RunMain(int argc, char** argv);

} // namespace qv
