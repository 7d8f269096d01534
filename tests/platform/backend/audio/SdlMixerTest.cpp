#include "platform/backend/audio/SdlMixer.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Wav.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

#include <SDL_mixer.h>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

namespace qv {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

// SDL's dummy driver plays into nothing at the pace of a real device, so these run anywhere.
class SdlMixerTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }

    AudioClip Clip(const std::string& name, float seconds) {
        const std::string file = dir_.File(name + ".wav");
        std::string error;
        const auto frames = static_cast<size_t>(seconds * 22050);
        EXPECT_TRUE(WriteWav(file, std::vector<float>(frames, 0.1f), 22050, 1, error)) << error;
        return AudioClip(name, file, seconds, 22050, 1, frames);
    }

    test::TempDir dir_;
};

// Updates until the background mixer has taken the device over or given up (two seconds).
void UpdateUntil(Mixer& mixer, const std::function<bool()>& done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
        mixer.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// First: once a device has opened, SDL's audio stays up for the process and the driver named
// in the environment no longer counts.
TEST_F(SdlMixerTest, NoDeviceGivesNullOrSilenceAndTheReason) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::string why;
    EXPECT_EQ(CreateSdlMixer(&why), nullptr);
    EXPECT_THAT(why, StartsWith("no audio: "));
    EXPECT_EQ(CreateSdlMixer(nullptr), nullptr);

    // In the background the failure is logged once from Update; voices keep their timing.
    LogCapture log;
    auto mixer = OpenSdlMixerInBackground();
    const AudioClip clip = Clip("music", 5.0f);
    const int voice = mixer->Play(clip, 1.0f, true);
    ASSERT_GT(voice, 0);
    UpdateUntil(*mixer, [&] { return !log.Texts(LogLevel::Info).empty(); });
    mixer->Update();
    EXPECT_THAT(log.Texts(LogLevel::Info), ElementsAre(StartsWith("no sound: no audio: ")));
    EXPECT_TRUE(mixer->IsPlaying(voice));
    mixer->Stop(voice);
    EXPECT_FALSE(mixer->IsPlaying(voice));
}

// Voices asked for before the device opens move onto it if still due; the others end.
TEST_F(SdlMixerTest, BackgroundOpenMovesWaitingVoicesOntoTheDevice) {
    LogCapture log;
    std::promise<void> go;
    auto mixer = OpenSdlMixerInBackground([opening = go.get_future().share()] { opening.wait(); });
    const AudioClip music = Clip("music", 5.0f);
    const AudioClip blip = Clip("blip", 0.001f);
    const int looping = mixer->Play(music, 0.5f, true);
    const int stopped = mixer->Play(music, 1.0f, false);
    const int shortOne = mixer->Play(blip, 1.0f, false);
    mixer->Stop(stopped);
    mixer->SetVolume(looping, 0.25f);
    mixer->Preload(music);
    std::this_thread::sleep_for(std::chrono::milliseconds(5)); // the blip is over
    go.set_value();
    // The device may be open a moment before the mixer hears of it; the voice shows when both.
    UpdateUntil(*mixer, [] { return Mix_Playing(-1) > 0; });
    ASSERT_NE(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
    EXPECT_TRUE(mixer->IsPlaying(looping));
    EXPECT_FALSE(mixer->IsPlaying(stopped));
    EXPECT_FALSE(mixer->IsPlaying(shortOne));
    EXPECT_EQ(Mix_Playing(-1), 1);
    // Once open, voices go straight to the device.
    const int later = mixer->Play(music, 1.0f, false);
    EXPECT_TRUE(mixer->IsPlaying(later));
    EXPECT_EQ(Mix_Playing(-1), 2);
    mixer->Stop(looping);
    EXPECT_FALSE(mixer->IsPlaying(looping));
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_TRUE(log.Texts(LogLevel::Info).empty());
}

TEST_F(SdlMixerTest, PlaysStopsAndAdjustsVoices) {
    std::string why;
    auto mixer = CreateSdlMixer(&why);
    ASSERT_TRUE(mixer) << why;
    const AudioClip clip = Clip("long", 5.0f);
    const int a = mixer->Play(clip, 0.5f, false);
    const int b = mixer->Play(clip, 1.0f, true);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_NE(a, b);
    EXPECT_TRUE(mixer->IsPlaying(a));
    mixer->SetVolume(a, 0.1f);
    mixer->Stop(a);
    EXPECT_FALSE(mixer->IsPlaying(a));
    EXPECT_TRUE(mixer->IsPlaying(b));
    // A stopped voice stays stopped when its channel is reused.
    const int c = mixer->Play(clip, 1.0f, false);
    EXPECT_TRUE(mixer->IsPlaying(c));
    EXPECT_FALSE(mixer->IsPlaying(a));
    mixer->Stop(a);
    EXPECT_TRUE(mixer->IsPlaying(c));
    EXPECT_FALSE(mixer->IsPlaying(0));
}

TEST_F(SdlMixerTest, MoreVoicesThanChannelsStillPlay) {
    auto mixer = CreateSdlMixer(nullptr);
    ASSERT_TRUE(mixer);
    const AudioClip clip = Clip("step", 5.0f);
    std::vector<int> voices;
    for (int i = 0; i < 70; ++i) {
        voices.push_back(mixer->Play(clip, 1.0f, false));
    }
    for (int v : voices) {
        EXPECT_TRUE(mixer->IsPlaying(v)) << v;
    }
}

TEST_F(SdlMixerTest, AnUndecodableClipLogsOnceAndStaysSilent) {
    auto mixer = CreateSdlMixer(nullptr);
    ASSERT_TRUE(mixer);
    const std::string file = dir_.File("broken.wav");
    std::ofstream(file, std::ios::binary) << "RIFF....WAVEgarbage";
    const AudioClip clip("sfx/broken", file, 1.0f, 22050, 1, 22050);
    LogCapture log;
    EXPECT_EQ(mixer->Play(clip, 1.0f, false), 0);
    EXPECT_EQ(mixer->Play(clip, 1.0f, false), 0);
    EXPECT_THAT(log.Texts(LogLevel::Error),
                ElementsAre(StartsWith("audio clip 'sfx/broken' (" + file + "): ")));
}

} // namespace
} // namespace qv
