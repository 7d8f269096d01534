#include "platform/audio/Ogg.h"

#include <cstring>
#include <fstream>
#include <vector>

namespace qv {

namespace {

constexpr size_t kPageHeader = 27;

uint32_t U32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint64_t U64(const unsigned char* p) {
    return uint64_t(U32(p)) | uint64_t(U32(p + 4)) << 32;
}

// Size of the page that starts at `p` (header, segment table and body), or 0 when the bytes up
// to `end` do not hold a whole page.
size_t PageSize(const unsigned char* p, const unsigned char* end) {
    if (end - p < static_cast<std::ptrdiff_t>(kPageHeader) || std::memcmp(p, "OggS", 4) != 0 ||
        p[4] != 0) {
        return 0;
    }
    const size_t segments = p[26];
    if (static_cast<size_t>(end - p) < kPageHeader + segments) {
        return 0;
    }
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) {
        body += p[kPageHeader + i];
    }
    const size_t size = kPageHeader + segments + body;
    return static_cast<size_t>(end - p) < size ? 0 : size;
}

} // namespace

bool ReadOggInfo(const std::string& file, WavInfo& info, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return false;
    }
    in.seekg(0, std::ios::end);
    const auto fileSize = static_cast<size_t>(in.tellg());
    in.seekg(0);
    // The identification header is the first packet, alone on the first page.
    std::vector<unsigned char> head(std::min<size_t>(fileSize, 4096));
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    const unsigned char* first = head.data();
    const size_t firstSize = PageSize(first, first + head.size());
    if (firstSize == 0) {
        error = "not an Ogg file";
        return false;
    }
    const unsigned char* packet = first + kPageHeader + first[26];
    const size_t packetSize = firstSize - kPageHeader - first[26];
    if (packetSize < 30 || packet[0] != 1 || std::memcmp(packet + 1, "vorbis", 6) != 0) {
        error = "not an Ogg Vorbis file";
        return false;
    }
    WavInfo w;
    w.channels = packet[11];
    w.sampleRate = static_cast<int>(U32(packet + 12));
    if (w.channels <= 0 || w.sampleRate <= 0) {
        error = "the Vorbis header has a zero channel count or rate";
        return false;
    }
    // The last whole page carries the number of samples per channel of the stream.
    const size_t tail = std::min<size_t>(fileSize, 65536 + 65307);
    std::vector<unsigned char> end(tail);
    in.clear();
    in.seekg(static_cast<std::streamoff>(fileSize - tail));
    in.read(reinterpret_cast<char*>(end.data()), static_cast<std::streamsize>(tail));
    const unsigned char* base = end.data();
    for (size_t i = tail >= kPageHeader ? tail - kPageHeader + 1 : 0; i-- > 0;) {
        const size_t size = PageSize(base + i, base + tail);
        if (size == 0) {
            continue;
        }
        const uint64_t granule = U64(base + i + 6);
        if (granule == ~uint64_t(0)) {
            continue; // a page on which no packet ends
        }
        w.frames = granule;
        info = w;
        return true;
    }
    error = "no complete Ogg page at the end of the file";
    return false;
}

} // namespace qv
