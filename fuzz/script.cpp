// Fuzzes the script player: any text is either a script or one message naming a line, and a
// script that was accepted plays its first frames without crashing (huge steps, waits and drags
// included, and the commands the game's modules add, such as "tap" with no level loaded).
#include "app/Modules.h"
#include "app/ScriptPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        qv::Log::SetEcho(false);
        qv::RegisterModules();
        return true;
    }();
    (void)ready;
    qv::ScriptPlayer player;
    std::string error;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!player.LoadText(text, "fuzz.txt", error)) {
        if (error.rfind("script fuzz.txt:", 0) != 0) {
            __builtin_trap(); // a refusal always names the script and line
        }
        return 0;
    }
    qv::Input::Reset();
    qv::VirtualClock clock;
    qv::Engine engine(&clock);
    for (int frame = 0; frame < 30 && !player.finished(); ++frame) {
        qv::Input::BeginFrame();
        if (!player.Tick()) {
            break;
        }
        clock.Advance(1.0 / 60.0);
        engine.Frame(1.0f / 60.0f);
    }
    qv::Input::Reset();
    return 0;
}
