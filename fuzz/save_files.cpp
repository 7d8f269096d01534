// Fuzzes the readers of the player's own files, which may be damaged on disk: the save game
// and the preferences. Any content loads as what can be read, never crashes, and a write
// afterwards succeeds and reads back; any text handed to the store is refused or kept.
#include "platform/core/Log.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/Storage.h"
#include "progression/Savegame.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        qv::Log::SetEcho(false);
        // In memory when the system offers it: every save flushes to disk otherwise, which
        // would leave the fuzzer a few runs a second.
        const std::filesystem::path base = ::access("/dev/shm", W_OK) == 0
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        const auto d = base / ("quillvane-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d / "0");
        qv::Storage::SetDataPathOverride(d.string());
        return d.string();
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const char* name : {"0/solved.sav", "0/skipped.sav", "0/panels.sav", "prefs.json"}) {
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
    }
    qv::Savegame::Reset();
    (void)qv::Savegame::IsSolved("Tut_1");
    (void)qv::Savegame::GetPanelStates().size();
    qv::Savegame::SetSolved("Tut_1", true);
    qv::Preferences::Reset();
    (void)qv::Preferences::GetFloat("musicVolume", 1.0f);
    qv::Preferences::SetInt("said_hello", 1);
    // Whatever text the store is handed, it is refused or written as JSON that reads back.
    qv::Preferences::SetString("LANGUAGE", text);
    if (text != "said_hello") {
        qv::Preferences::SetString(text, "key");
    }
    if (!qv::Preferences::Save()) {
        __builtin_trap();
    }
    qv::Preferences::Reset();
    if (qv::Preferences::GetInt("said_hello") != 1) {
        __builtin_trap();
    }
    // Damaged files were kept aside; clear them so the folder does not grow.
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        if (e.path().string().find(".corrupt") != std::string::npos) {
            std::filesystem::remove(e.path());
        }
    }
    return 0;
}
