// Fuzzes the script player's reader: any text is either a script or one message naming a line.
#include "app/ScriptPlayer.h"
#include "platform/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qv::Log::SetEcho(false);
    qv::ScriptPlayer player;
    std::string error;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!player.LoadText(text, "fuzz.txt", error) && error.rfind("script fuzz.txt:", 0) != 0) {
        __builtin_trap(); // a refusal always names the script and line
    }
    return 0;
}
