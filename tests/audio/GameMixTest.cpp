// The game's own mix, heard through SDL's disk driver: music from the music player and an
// effect through SoundEffect, written by the real SDL_mixer backend to a raw file that the test
// then measures. Effects must stand out above the music, and the music volume must be heard.
#include "audio/AudioFixture.h"
#include "audio/AudioVolumes.h"
#include "audio/MusicManager.h"
#include "audio/SoundEffect.h"
#include "platform/audio/AudioClip.h"
#include "platform/backend/audio/SdlMixer.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/Storage.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <vector>

namespace qv {
namespace {

constexpr size_t kBytesPerSecond = 44100 * 4; // 16-bit stereo

class GameMixTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        volumes_.emplace();
        AudioClip::ClearCache();
        raw_ = volumes_->dir().File("mix.raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", raw_.c_str(), 1);
        // A millisecond per buffer: the device runs about twenty times faster than real time.
        setenv("SDL_DISKAUDIODELAY", "1", 1);
    }
    void TearDown() override {
        EngineTest::TearDown();
        Mixer::Install(nullptr);
        AudioClip::ClearCache();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
        volumes_.reset();
    }

    size_t Written() const {
        std::error_code ec;
        const auto n = std::filesystem::file_size(raw_, ec);
        return ec ? 0 : static_cast<size_t>(n);
    }
    // Lets the device write `seconds` more of sound; the game's frames go on meanwhile.
    size_t Hear(double seconds) {
        const size_t target = Written() + static_cast<size_t>(seconds * kBytesPerSecond);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Written() < target && std::chrono::steady_clock::now() < giveUp) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return Written();
    }
    // RMS in dBFS of the left channel between two byte offsets of the written file.
    double LevelDb(size_t from, size_t to) const {
        std::ifstream in(raw_, std::ios::binary);
        from &= ~size_t(3);
        in.seekg(static_cast<std::streamoff>(from));
        std::vector<int16_t> s((to - from) / 2);
        in.read(reinterpret_cast<char*>(s.data()), static_cast<std::streamsize>(s.size() * 2));
        double sum = 0;
        size_t n = 0;
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            sum += double(s[i]) * s[i] / (32768.0 * 32768.0);
            ++n;
        }
        return 20 * std::log10(std::sqrt(sum / std::max<size_t>(1, n)) + 1e-12);
    }

    std::optional<test::FreshVolumes> volumes_;
    std::string raw_;
};

TEST_F(GameMixTest, EffectsStandOutAboveTheMusicAndTheMusicVolumeIsHeard) {
    if (!std::filesystem::is_regular_file(AudioClip::FileFor("music/tut")) ||
        AudioClip::FileFor("music/tut").ends_with(".wav")) {
        GTEST_SKIP() << "music was not rendered in this build";
    }
    std::string why;
    auto mixer = CreateSdlMixer(&why);
    ASSERT_TRUE(mixer) << why;
    Mixer::Install(std::move(mixer));

    SceneObject* music = scene().CreateObject("Music");
    music->AddComponent<AudioSource>();
    auto* player = music->AddComponent<MusicManager>();
    player->levelMusic = {{MusicBiome::TUT, "music/tut"}};
    SceneObject* goal = scene().CreateObject("Goal");
    goal->AddComponent<AudioSource>()->volume = 0.9f;
    auto* effect = goal->AddComponent<SoundEffect>();
    const auto chime = AudioClip::Load("goal");
    ASSERT_TRUE(chime);

    player->StartMusic(MusicBiome::TUT);
    Step();
    const size_t musicFrom = Hear(0.5);
    const size_t musicTo = Hear(3.0);
    effect->auds->PlayOneShot(chime);
    Step();
    const size_t chimeFrom = Hear(0.05);
    const size_t chimeTo = Hear(0.8);
    Hear(1.0); // the chime dies away
    AudioVolumes::SetMusicVolume(0.5f);
    Step();
    const size_t halfFrom = Hear(0.3);
    const size_t halfTo = Hear(3.0);
    Mixer::Install(nullptr); // closes the device and its file

    const double musicDb = LevelDb(musicFrom, musicTo);
    const double chimeDb = LevelDb(chimeFrom, chimeTo);
    const double halfDb = LevelDb(halfFrom, halfTo);
    EXPECT_GT(musicDb, -40.0) << "the music is not heard";
    EXPECT_LT(musicDb, -16.0) << "the music is too loud";
    EXPECT_GT(chimeDb, musicDb + 6.0) << "the goal chime drowns in the music";
    // Half the music volume is about 6 dB less (different bars of the tune, so loosely).
    EXPECT_LT(halfDb, musicDb - 3.0);
    EXPECT_GT(halfDb, musicDb - 10.0);
}

} // namespace
} // namespace qv
