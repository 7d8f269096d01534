#pragma once
// The command line of quillvane.
#include <string>

namespace qv {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool fullscreen = false;
    bool windowed = false;
    bool mobile = false;
    bool editor = false;
    bool selftest = false;
    int frames = -1; // -1: until quit (window) or until the script ends (headless)
    int width = 1280;
    int height = 720;
    int safeArea[4] = {0, 0, 0, 0}; // pixels covered at the left, top, right and bottom
    std::string level;
    std::string dataDir;
    std::string assets;
    std::string screenshot;
    std::string script;
    std::string dumpState;
    std::string lang;
    std::string date; // YYYY-MM-DD: today, for the event calendar
};

// Parses argv; false with a message naming the bad option.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
const char* UsageText();

} // namespace qv
