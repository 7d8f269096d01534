// A long clip is decoded as it plays; what the device mixes must be what it mixed when the clip
// was decoded whole, sample for sample, from its start, across its loop and to its end. Heard
// through SDL_mixer's post-mix hook with the disk driver running flat out. (These come before
// the tests that open a device in the background, which keeps SDL's audio, and its driver, up
// for the rest of the process: after them the device plays at the pace of real time.)
#include "platform/audio/AudioClip.h"
#include "platform/audio/Wav.h"
#include "platform/backend/audio/SdlMixer.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

#include <SDL_mixer.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace qv {
namespace {

constexpr int kRate = 44100;

// The mix from its first sound on; silence before it is not kept.
struct Capture {
    std::mutex mutex;
    std::vector<int16_t> samples;
    size_t limit = 0;

    size_t size() {
        std::lock_guard lock(mutex);
        return samples.size();
    }
};

void Record(void* data, Uint8* stream, int len) {
    auto& c = *static_cast<Capture*>(data);
    const auto* s = reinterpret_cast<const int16_t*>(stream);
    const auto n = static_cast<size_t>(len) / 2;
    std::lock_guard lock(c.mutex);
    size_t from = 0;
    if (c.samples.empty()) {
        while (from < n && s[from] == 0) {
            ++from;
        }
        from &= ~size_t(1); // a whole frame
    }
    for (size_t i = from; i < n && c.samples.size() < c.limit; ++i) {
        c.samples.push_back(s[i]);
    }
}

class ClipStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
    }
    void TearDown() override {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
    }

    // `seconds` of what the device mixes from the clip's first sound, the clip played at
    // `volume`, streamed or decoded whole. Empty when no device opens.
    std::vector<int16_t> Mix(const AudioClip& clip, bool streamed, bool loop, float volume,
                             double seconds, bool* endedWhenDone = nullptr) {
        SdlMixerSettings settings;
        settings.streamLongerThan = streamed ? 0.0f : 1e9f;
        std::string why;
        auto mixer = CreateSdlMixer(&why, settings);
        EXPECT_TRUE(mixer) << why;
        if (!mixer) {
            return {};
        }
        int rate = 0;
        Uint16 format = 0;
        int channels = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        EXPECT_EQ(rate, kRate);
        EXPECT_EQ(format, AUDIO_S16SYS);
        EXPECT_EQ(channels, 2);
        Capture capture;
        capture.limit = static_cast<size_t>(seconds * kRate) * 2;
        Mix_SetPostMix(Record, &capture);
        const int voice = mixer->Play(clip, volume, loop);
        EXPECT_GT(voice, 0);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (capture.size() < capture.limit && std::chrono::steady_clock::now() < giveUp) {
            mixer->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (endedWhenDone) {
            *endedWhenDone = !mixer->IsPlaying(voice);
        }
        Mix_SetPostMix(nullptr, nullptr);
        mixer.reset();
        EXPECT_EQ(capture.samples.size(), capture.limit) << "the device did not mix it all";
        return std::move(capture.samples);
    }

    // A clip whose every sample differs from its neighbours: two tones and a rising ramp, with
    // no silence at its start.
    AudioClip Tones(const std::string& name, double seconds, int rate, int channels) {
        const auto frames = static_cast<size_t>(seconds * rate);
        std::vector<float> s;
        for (size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / rate;
            for (int c = 0; c < channels; ++c) {
                s.push_back(static_cast<float>(0.4 * std::sin(2 * M_PI * (220 + 110 * c) * t) +
                                               0.3 * std::sin(2 * M_PI * 1375 * t) +
                                               0.2 * static_cast<double>(i) / frames + 0.01));
            }
        }
        const std::string file = dir_.File(name + ".wav");
        std::string error;
        EXPECT_TRUE(WriteWav(file, s, rate, channels, error)) << error;
        return AudioClip(name, file, static_cast<float>(seconds), rate, channels, frames);
    }

    test::TempDir dir_;
};

// The first sample that differs, or -1.
long FirstDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] != b[i]) {
            return static_cast<long>(i);
        }
    }
    return a.size() == b.size() ? -1 : static_cast<long>(std::min(a.size(), b.size()));
}

TEST_F(ClipStreamTest, StreamedClipsMixAsTheWholeDecodeSampleForSample) {
    struct Case {
        const char* what;
        std::function<std::optional<AudioClip>()> clip;
        float volume;
        double lengths; // of the clip heard, looping
    };
    const auto shipped = [](const char* path) {
        return [path]() -> std::optional<AudioClip> {
            const auto clip = AudioClip::Load(path);
            if (!clip || !clip->file().ends_with(".ogg")) {
                return std::nullopt;
            }
            return *clip;
        };
    };
    const Case cases[] = {
        {"the first seconds of a track", shipped("music/tut"), 0.7f, 0.0},
        {"a short Ogg Vorbis clip across two loops", shipped("goal"), 1.0f, 2.6},
        {"16-bit stereo WAV across two loops", [&] { return Tones("stereo", 0.7, kRate, 2); },
         0.45f, 2.5},
        {"mono WAV across a loop", [&] { return Tones("mono", 0.9, kRate, 1); }, 1.0f, 1.7},
        // Converting the rate of a whole WAV file gives other samples than converting it piece
        // by piece; such a file is decoded whole.
        {"WAV at another rate", [&] { return Tones("slow", 0.9, 22050, 1); }, 1.0f, 1.7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<AudioClip> clip = c.clip();
        if (!clip) {
            std::cout << "skipped (the sounds were not rendered in this build): " << c.what << "\n";
            continue;
        }
        const double seconds = c.lengths > 0 ? c.lengths * clip->length() : 3.0;
        const auto whole = Mix(*clip, false, true, c.volume, seconds);
        const auto streamed = Mix(*clip, true, true, c.volume, seconds);
        ASSERT_FALSE(whole.empty());
        EXPECT_EQ(FirstDifference(whole, streamed), -1);
    }
}

TEST_F(ClipStreamTest, AStreamedClipThatDoesNotLoopEndsWithItsLastSample) {
    const AudioClip clip = Tones("once", 0.6, kRate, 2);
    // A second of silence after the clip: the streamed one must end where the whole one does.
    bool wholeEnded = false;
    bool streamEnded = false;
    const auto whole = Mix(clip, false, false, 0.8f, 1.6, &wholeEnded);
    const auto streamed = Mix(clip, true, false, 0.8f, 1.6, &streamEnded);
    EXPECT_EQ(FirstDifference(whole, streamed), -1);
    EXPECT_TRUE(wholeEnded);
    EXPECT_TRUE(streamEnded);
    const size_t end = static_cast<size_t>(0.6 * kRate) * 2;
    ASSERT_GT(streamed.size(), end);
    EXPECT_NE(streamed[end - 2], 0);
    for (size_t i = end; i < streamed.size(); ++i) {
        ASSERT_EQ(streamed[i], 0) << "sample " << i << " after the end";
    }
}

// Streamed voices keep the bookkeeping of the others: stopped, or ended, they free their channel;
// a file that breaks while it plays is reported by name and the voice ends.
TEST_F(ClipStreamTest, StreamedVoicesStopEndAndReportBrokenFiles) {
    SdlMixerSettings settings;
    settings.streamLongerThan = 0.0f;
    std::string why;
    auto mixer = CreateSdlMixer(&why, settings);
    ASSERT_TRUE(mixer) << why;
    const auto updateUntil = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 5000 && !done(); ++i) {
            mixer->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };

    const AudioClip looping = Tones("looping", 0.2, kRate, 2);
    const AudioClip once = Tones("once", 0.2, kRate, 2);
    const int a = mixer->Play(looping, 1.0f, true);
    const int b = mixer->Play(once, 1.0f, false);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_EQ(Mix_Playing(-1), 2);
    mixer->Stop(a);
    EXPECT_FALSE(mixer->IsPlaying(a));
    updateUntil([&] { return !mixer->IsPlaying(b); });
    EXPECT_FALSE(mixer->IsPlaying(b));
    mixer->Update();
    EXPECT_EQ(Mix_Playing(-1), 0) << "an ended stream keeps its channel";

    // Twenty seconds, cut short to its header while it plays.
    LogCapture log;
    const AudioClip broken = Tones("broken", 20.0, kRate, 2);
    const int c = mixer->Play(broken, 1.0f, true);
    ASSERT_GT(c, 0);
    std::filesystem::resize_file(broken.file(), 44);
    updateUntil([&] { return !mixer->IsPlaying(c); });
    EXPECT_FALSE(mixer->IsPlaying(c));
    mixer->Update();
    EXPECT_THAT(
        log.Texts(LogLevel::Error),
        ::testing::ElementsAre("audio clip 'broken' (" + broken.file() + "): decoding failed"));
    EXPECT_EQ(Mix_Playing(-1), 0);
}

} // namespace
} // namespace qv
