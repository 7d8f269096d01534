// The rendered music, decoded the way the game decodes it (SDL_mixer), measured like a
// listener would check it: long enough, in stereo, audible, quieter than the effects, and a
// loop whose end runs into its start without a click.
#include "platform/audio/AudioClip.h"
#include "platform/audio/Ogg.h"
#include "platform/backend/audio/SdlMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace qv {
namespace {

const char* const kTracks[] = {"tut",  "tele",  "time",   "both1",
                               "push", "both2", "finale", "halloween"};

struct Pcm {
    std::vector<float> left, right;
    size_t frames() const { return left.size(); }
};

double Rms(const std::vector<float>& x, size_t from, size_t to) {
    double sum = 0;
    to = std::min(to, x.size());
    for (size_t i = from; i < to; ++i) {
        sum += double(x[i]) * x[i];
    }
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

double Db(double v) {
    return 20.0 * std::log10(v + 1e-12);
}

class TracksTest : public ::testing::Test {
protected:
    // The game's own device (on SDL's silent driver) decodes, so the tracks are checked as the
    // game will play them; opening it also waits for a device an earlier test is closing.
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // SDL keeps its audio driver up for the process; when an earlier test chose the disk
        // driver, its output goes nowhere rather than into the working folder.
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        auto mixer = CreateSdlMixer(nullptr);
        int rate = 0, channels = 0;
        Uint16 format = 0;
        opened_ = mixer && Mix_QuerySpec(&rate, &format, &channels) != 0 && rate == 44100 &&
                  format == AUDIO_S16SYS && channels == 2;
        Mixer::Install(std::move(mixer));
    }
    static void TearDownTestSuite() {
        Mixer::Install(nullptr);
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        decoded_.clear();
    }

    // The track's file, or a skip when this build made silent stand-ins instead.
    static std::string File(const std::string& name) { return AudioClip::FileFor("music/" + name); }
    static bool Rendered(const std::string& name) {
        const std::string f = File(name);
        return f.size() > 4 && f.compare(f.size() - 4, 4, ".ogg") == 0 &&
               std::filesystem::is_regular_file(f);
    }
    static const Pcm& Decode(const std::string& name) {
        auto it = decoded_.find(name);
        if (it != decoded_.end()) {
            return it->second;
        }
        Pcm& p = decoded_[name];
        Mix_Chunk* chunk = Mix_LoadWAV(File(name).c_str());
        EXPECT_NE(chunk, nullptr) << name << ": " << Mix_GetError();
        if (chunk) {
            const auto* s = reinterpret_cast<const int16_t*>(chunk->abuf);
            const size_t frames = chunk->alen / 4;
            p.left.resize(frames);
            p.right.resize(frames);
            for (size_t i = 0; i < frames; ++i) {
                p.left[i] = s[2 * i] / 32768.0f;
                p.right[i] = s[2 * i + 1] / 32768.0f;
            }
            Mix_FreeChunk(chunk);
        }
        return p;
    }

    static inline bool opened_ = false;
    static inline std::map<std::string, Pcm> decoded_;
};

TEST_F(TracksTest, EveryGroupHasALongStereoTrackAt44100Hz) {
    for (const char* name : kTracks) {
        if (!Rendered(name)) {
            GTEST_SKIP() << "music was not rendered in this build (QV_RENDER_MUSIC=OFF)";
        }
        WavInfo info;
        std::string why;
        ASSERT_TRUE(ReadOggInfo(File(name), info, why)) << name << ": " << why;
        EXPECT_EQ(info.channels, 2) << name;
        EXPECT_EQ(info.sampleRate, 44100) << name;
        EXPECT_GE(info.length(), 90.0f) << name;
        const auto clip = AudioClip::Load(std::string("music/") + name);
        ASSERT_TRUE(clip) << name;
        EXPECT_FLOAT_EQ(clip->length(), info.length()) << name;
    }
}

TEST_F(TracksTest, TracksAreAudibleCalmAndTrulyStereo) {
    ASSERT_TRUE(opened_) << Mix_GetError();
    for (const char* name : kTracks) {
        if (!Rendered(name)) {
            GTEST_SKIP() << "music was not rendered in this build";
        }
        const Pcm& p = Decode(name);
        ASSERT_GE(p.frames(), 90u * 44100u) << name;
        const double rms = Rms(p.left, 0, p.frames());
        EXPECT_GT(Db(rms), -32.0) << name << " is nearly silent";
        EXPECT_LT(Db(rms), -18.0) << name << " is too loud for background music";
        float peak = 0;
        for (size_t i = 0; i < p.frames(); ++i) {
            peak = std::max({peak, std::fabs(p.left[i]), std::fabs(p.right[i])});
        }
        EXPECT_LT(peak, 0.99f) << name << " clips";
        // Every 10 s stretch has something playing: no dead air inside the loop.
        for (size_t from = 0; from + 441000 <= p.frames(); from += 441000) {
            EXPECT_GT(Db(Rms(p.left, from, from + 441000)), -40.0) << name << " at " << from;
        }
        std::vector<float> side(p.frames());
        for (size_t i = 0; i < p.frames(); ++i) {
            side[i] = p.left[i] - p.right[i];
        }
        EXPECT_GT(Db(Rms(side, 0, side.size())), Db(rms) - 30.0) << name << " is mono";
    }
}

TEST_F(TracksTest, TheLoopsEndRunsIntoItsStartWithoutAClick) {
    ASSERT_TRUE(opened_);
    for (const char* name : kTracks) {
        if (!Rendered(name)) {
            GTEST_SKIP() << "music was not rendered in this build";
        }
        const Pcm& p = Decode(name);
        const size_t n = p.frames();
        ASSERT_GT(n, 44100u);
        for (const std::vector<float>* ch : {&p.left, &p.right}) {
            const std::vector<float>& x = *ch;
            // The biggest step between neighbouring samples close to the seam, on either side.
            float local = 0;
            for (size_t i = 1; i < 441; ++i) {
                local = std::max(
                    {local, std::fabs(x[i] - x[i - 1]), std::fabs(x[n - i] - x[n - i - 1])});
            }
            const float seam = std::fabs(x[0] - x[n - 1]);
            EXPECT_LE(seam, 2.0f * local + 0.002f) << name << ": a click where the loop wraps";
        }
    }
}

TEST_F(TracksTest, EveryTwoGroupsSoundDifferent) {
    ASSERT_TRUE(opened_);
    std::vector<std::pair<std::string, std::vector<float>>> openings;
    for (const char* name : kTracks) {
        if (!Rendered(name)) {
            GTEST_SKIP() << "music was not rendered in this build";
        }
        const Pcm& p = Decode(name);
        // 20 s in, levelled, so gain alone cannot make two tracks differ.
        std::vector<float> x(p.left.begin(), p.left.begin() + 20 * 44100);
        const double rms = Rms(x, 0, x.size());
        for (float& v : x) {
            v = static_cast<float>(v / rms);
        }
        openings.emplace_back(name, std::move(x));
    }
    for (size_t a = 0; a < openings.size(); ++a) {
        for (size_t b = a + 1; b < openings.size(); ++b) {
            std::vector<float> diff(openings[a].second.size());
            for (size_t i = 0; i < diff.size(); ++i) {
                diff[i] = openings[a].second[i] - openings[b].second[i];
            }
            EXPECT_GT(Rms(diff, 0, diff.size()), 1.0)
                << openings[a].first << " and " << openings[b].first << " sound alike";
        }
    }
}

} // namespace
} // namespace qv
