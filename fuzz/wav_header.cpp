// Fuzzes the WAV header reader that gives clips their length.
#include "platform/audio/Wav.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The path is fixed on the first run and reused, so each input replaces the last one. Parallel
    // processes differ by process id.
    static const std::string file =
        ((::access("/dev/shm", W_OK) == 0 ? std::filesystem::path("/dev/shm")
                                          : std::filesystem::temp_directory_path()) /
         ("quillvane-fuzz-" + std::to_string(::getpid()) + ".wav"))
            .string();
    // Opening truncates the file, so a short input keeps no tail of a longer one, and the
    // temporary closes before the read below.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    qv::WavInfo info;
    std::string error;
    (void)qv::ReadWavInfo(file, info, error);
    return 0;
}
