/*
 * Builds small Ogg files byte by byte and checks what ReadOggInfo and AudioClip::Load make of
 * them. Page wraps a body in a page header, Identification supplies the body of the first page,
 * and Write puts the result in a temporary folder. The bodies of later pages are filler, because
 * the tests read only stream information and decode no sound.
 */
#include "platform/audio/Ogg.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"
#include "platform/scene/Assets.h"
#include "support/SilentAudio.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qv {
namespace {

using ::testing::ElementsAre;

// A page: capture pattern, version, flags, granule, serial, sequence, CRC (unchecked here),
// segment table and body.
std::string Page(uint64_t granule, const std::string& body) {
    std::string p = "OggS";
    p.push_back(0);
    p.push_back(0);
    for (int i = 0; i < 8; ++i) {
        p.push_back(static_cast<char>((granule >> (8 * i)) & 0xFF));
    }
    p += std::string(12, '\0');
    size_t left = body.size();
    std::string table;
    // Each entry is a segment length, and one below 255 ends the packet. So 300 bytes give 255,
    // 45, and exactly 255 bytes give 255, 0; an empty body still gets one 0. The cast in the
    // condition matters where char is signed, as the stored byte then compares as -1.
    do {
        const size_t n = std::min<size_t>(left, 255);
        table.push_back(static_cast<char>(n));
        left -= n;
    } while (left > 0 || table.back() == static_cast<char>(255));
    // The count is one byte, so a body must need no more than 255 entries.
    p.push_back(static_cast<char>(table.size()));
    return p + table + body;
}

std::string Identification(int channels, uint32_t rate) {
    std::string h = "\x01vorbis";
    h += std::string(4, '\0'); // version
    h.push_back(static_cast<char>(channels));
    // Low byte first: 44100 (0xAC44) is written as 44 AC 00 00.
    for (int i = 0; i < 4; ++i) {
        h.push_back(static_cast<char>((rate >> (8 * i)) & 0xFF));
    }
    return h + std::string(16, '\0');
}

class OggTest : public ::testing::Test {
protected:
    // Does not create folders; a name with a subfolder needs it made beforehand.
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string f = dir_.File(name);
        std::ofstream(f, std::ios::binary) << bytes;
        return f;
    }
    test::TempDir dir_;
};

TEST_F(OggTest, RateChannelsAndLengthComeFromTheFirstAndLastPages) {
    // A granule of all ones means that no packet ends on the page, so it must not be taken for a
    // position. The last page gives the length: 441000 / 44100 = 10 s.
    const std::string file = Write("a.ogg", Page(0, Identification(2, 44100)) +
                                                Page(~uint64_t(0), std::string(300, 'x')) +
                                                Page(441000, std::string(40, 'y')));
    WavInfo info;
    std::string why;
    ASSERT_TRUE(ReadOggInfo(file, info, why)) << why;
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.sampleRate, 44100);
    EXPECT_EQ(info.frames, 441000u);
    EXPECT_FLOAT_EQ(info.length(), 10.0f);
}

TEST_F(OggTest, DamagedFilesSayWhy) {
    const std::string id = Page(0, Identification(2, 44100));
    // The last case cuts five bytes off the page's body, so the page is shorter than its segment
    // table says.
    const std::pair<std::string, std::string> cases[] = {
        {"RIFF....WAVEfmt ", "not an Ogg file"},
        {Page(0, std::string(30, 'z')), "not an Ogg Vorbis file"},
        {Page(0, Identification(0, 44100)), "the Vorbis header has a zero channel count or rate"},
        {id.substr(0, id.size() - 5), "not an Ogg file"},
    };
    for (const auto& [bytes, reason] : cases) {
        WavInfo info;
        std::string why;
        EXPECT_FALSE(ReadOggInfo(Write("bad.ogg", bytes), info, why)) << reason;
        EXPECT_EQ(why, reason);
    }
    WavInfo info;
    std::string why;
    EXPECT_FALSE(ReadOggInfo(dir_.File("none.ogg"), info, why));
    EXPECT_EQ(why, "cannot open the file");
}

TEST_F(OggTest, AClipPrefersOggAndABrokenOneNamesItsFile) {
    test::SilentAudio audio(dir_.path());
    std::filesystem::create_directories(dir_.File("audio/music"));
    Write("audio/music/calm.ogg",
          Page(0, Identification(1, 22050)) + Page(22050 * 3, std::string(10, 'q')));
    // Not a valid WAV, so the load could not succeed by way of this file.
    Write("audio/music/calm.wav", "not used");
    const auto clip = AudioClip::Load("music/calm");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->file(), dir_.File("audio/music/calm.ogg"));
    EXPECT_FLOAT_EQ(clip->length(), 3.0f);
    // Starts with the capture pattern but is too short for a page header.
    Write("audio/music/broken.ogg", "OggS garbage");
    LogCapture log;
    EXPECT_EQ(AudioClip::Load("music/broken"), nullptr);
    EXPECT_THAT(log.Texts(LogLevel::Error),
                ElementsAre("audio clip 'music/broken' (" + dir_.File("audio/music/broken.ogg") +
                            "): not an Ogg file"));
}

} // namespace
} // namespace qv
