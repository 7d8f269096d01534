// Fuzzes the Ogg Vorbis page reader that gives music clips their length.
#include "platform/audio/Ogg.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built once per process. The process id in the name keeps fuzzers running side by side from
    // overwriting each other's input.
    static const std::string file =
        ((::access("/dev/shm", W_OK) == 0 ? std::filesystem::path("/dev/shm")
                                          : std::filesystem::temp_directory_path()) /
         ("quillvane-fuzz-" + std::to_string(::getpid()) + ".ogg"))
            .string();
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the reader opens the file.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    qv::WavInfo info;
    std::string error;
    (void)qv::ReadOggInfo(file, info, error);
    return 0;
}
