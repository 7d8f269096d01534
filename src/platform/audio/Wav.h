#pragma once
// Reading the header of a WAV file (format and length) and writing 16-bit PCM WAV files, for
// clip lengths without an audio device and for the sound generators and tests.
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

struct WavInfo {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    int formatTag = 0;       // 1 integer PCM, 3 float, 0xFFFE extensible
    uint64_t frames = 0;     // samples per channel
    uint64_t dataOffset = 0; // where the samples start in the file
    int blockAlign = 0;      // bytes per frame
    float length() const { return sampleRate > 0 ? static_cast<float>(frames) / sampleRate : 0; }
};

// Reads the format and data size of a RIFF WAVE file; on failure returns false and says why.
// A data chunk that claims more bytes than the file holds counts as long as the bytes present.
bool ReadWavInfo(const std::string& file, WavInfo& info, std::string& error);

// Writes interleaved samples in -1..1 (clamped) as 16-bit PCM.
bool WriteWav(const std::string& file, const std::vector<float>& samples, int sampleRate,
              int channels, std::string& error);

} // namespace qv
