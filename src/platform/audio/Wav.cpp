/*
 * Reads WAV headers by walking the RIFF chunks, and writes 16-bit PCM files from float samples.
 * The reader starts behind the 12-byte RIFF header, takes the format from its chunk and stops at
 * the first data chunk, whose size gives the frame count. The caller's info is assigned only on
 * success, so a failed read leaves it as it was. The writer builds the whole file in memory before
 * it opens the output. Numbers are put together byte by byte in little-endian order, whatever the
 * machine's own order.
 */
#include "platform/audio/Wav.h"

#include "platform/core/FileRead.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace qv {

namespace {

uint32_t U32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}
void Put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

} // namespace

bool ReadWavInfo(const std::string& file, WavInfo& info, std::string& error) {
    // A FIFO or device under a clip's name would block or never end.
    if (!FileRead::IsRegularFile(file)) {
        std::error_code ec;
        error = std::filesystem::exists(file, ec) ? "not a regular file" : "cannot open the file";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return false;
    }
    in.seekg(0, std::ios::end);
    const auto fileSize = static_cast<uint64_t>(in.tellg());
    in.seekg(0);
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    bool haveFormat = false;
    WavInfo w;
    int blockAlign = 0;
    uint64_t pos = 12;
    while (pos + 8 <= fileSize) {
        unsigned char head[8];
        in.seekg(static_cast<std::streamoff>(pos));
        if (!in.read(reinterpret_cast<char*>(head), 8)) {
            break;
        }
        const uint32_t size = U32(head + 4);
        const uint64_t body = pos + 8;
        if (std::memcmp(head, "fmt ", 4) == 0) {
            unsigned char f[16];
            // Only the first 16 bytes matter here; the step at the end of the loop skips the rest
            // of a longer chunk.
            if (size < 16 || !in.read(reinterpret_cast<char*>(f), 16)) {
                error = "the format chunk is too short";
                return false;
            }
            w.formatTag = U16(f);
            w.channels = U16(f + 2);
            w.sampleRate = static_cast<int>(U32(f + 4));
            blockAlign = U16(f + 12);
            w.bitsPerSample = U16(f + 14);
            if (w.formatTag != 1 && w.formatTag != 3 && w.formatTag != 0xFFFE) {
                error = "unsupported sample format " + std::to_string(w.formatTag);
                return false;
            }
            // blockAlign divides the data size further down, so a zero must not get past this
            // point.
            if (w.channels <= 0 || w.sampleRate <= 0 || blockAlign <= 0 || w.bitsPerSample <= 0) {
                error = "the format chunk has a zero channel count, rate or sample size";
                return false;
            }
            haveFormat = true;
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (!haveFormat) {
                error = "the data chunk comes before the format chunk";
                return false;
            }
            // The loop condition keeps body within the file, so the subtraction cannot wrap. A
            // chunk that claims 1000 bytes with 401 present and 4-byte frames gives 100 frames;
            // the odd byte is dropped.
            const uint64_t present = std::min<uint64_t>(size, fileSize - body);
            w.frames = present / static_cast<uint64_t>(blockAlign);
            w.dataOffset = body;
            w.blockAlign = blockAlign;
            info = w;
            return true;
        }
        // A 5-byte chunk at 36 puts the next one at 44 + 5 + 1 = 50. The sum is 64-bit, so a huge
        // size ends the loop instead of wrapping back.
        pos = body + size + (size & 1); // chunks are padded to even sizes
    }
    error = haveFormat ? "no data chunk" : "no format chunk";
    return false;
}

bool WriteWav(const std::string& file, const std::vector<float>& samples, int sampleRate,
              int channels, std::string& error) {
    // The samples must also make up whole frames: 5 samples for 2 channels are refused.
    if (channels <= 0 || sampleRate <= 0 || samples.size() % static_cast<size_t>(channels)) {
        error = "bad channel count or sample rate";
        return false;
    }
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string s;
    s.reserve(44 + dataBytes);
    s += "RIFF";
    // The RIFF size leaves out its own 8 bytes of tag and size: the 44-byte header counts as 36.
    Put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, 1);
    Put16(s, static_cast<uint16_t>(channels));
    Put32(s, static_cast<uint32_t>(sampleRate));
    Put32(s, static_cast<uint32_t>(sampleRate * channels * 2));
    Put16(s, static_cast<uint16_t>(channels * 2));
    Put16(s, 16);
    s += "data";
    Put32(s, dataBytes);
    for (float x : samples) {
        // NaN and infinities become silence rather than full level. Scaling by 32767 keeps 1.0
        // within 16 bits and turns -1.0 into -32767; 0.5 gives 16383.5, rounded to 16384.
        const float c = std::clamp(std::isfinite(x) ? x : 0.0f, -1.0f, 1.0f);
        Put16(s, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // The flush makes buffered write errors show up here, while they can still be reported.
    if (!out || !out.write(s.data(), static_cast<std::streamsize>(s.size())) || !out.flush()) {
        error = "cannot write the file";
        return false;
    }
    return true;
}

} // namespace qv
