#pragma once
// Music and effects on a silent mixer: three short tracks in a private generated folder, the
// preferences in a private data folder, and the volumes back at 1 for every test.
#include "audio/AudioVolumes.h"
#include "audio/MusicManager.h"
#include "audio/SoundEffect.h"
#include "platform/audio/Wav.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/Storage.h"
#include "support/EngineFixture.h"
#include "support/SilentAudio.h"
#include "support/TempDir.h"

#include <filesystem>
#include <optional>

namespace qv::test {

// Preferences in a private folder and both volumes at 1, put back when it goes away.
class FreshVolumes {
public:
    FreshVolumes() {
        Storage::SetDataPathOverride(data_.path());
        Preferences::Reset();
        AudioVolumes::Reset();
    }
    ~FreshVolumes() {
        AudioVolumes::Reset();
        Preferences::Reset();
        Storage::ResetDataPath();
    }
    FreshVolumes(const FreshVolumes&) = delete;
    FreshVolumes& operator=(const FreshVolumes&) = delete;
    const TempDir& dir() const { return data_; }

private:
    TempDir data_;
};

class AudioFixture : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        volumes_.emplace();
        audio_.emplace(generated_.path());
        for (const char* path : {"music/tut", "music/tele", "music/time"}) {
            WriteClip(path, 10.0f);
        }
    }
    void TearDown() override {
        EngineTest::TearDown();
        audio_.reset();
        volumes_.reset();
    }

    void WriteClip(const std::string& path, float seconds) {
        const std::string file = AudioClip::FileFor(path);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::string error;
        ASSERT_TRUE(WriteWav(file, std::vector<float>(static_cast<size_t>(seconds * 8000), 0.1f),
                             8000, 1, error))
            << error;
    }

    // The run's music object: a source and the player with one track per group.
    MusicManager* MakeMusic(const std::string& name = "Music") {
        SceneObject* o = scene().CreateObject(name);
        o->AddComponent<AudioSource>();
        auto* m = o->AddComponent<MusicManager>();
        m->levelMusic = {{MusicBiome::TUT, "music/tut"},
                         {MusicBiome::TELE, "music/tele"},
                         {MusicBiome::TIME, "music/time"},
                         {MusicBiome::PUSH, "music/tut"},
                         {MusicBiome::FINALE, "music/missing"}};
        return m;
    }
    std::string Track(const MusicManager* m) const {
        const auto c = m->currentClip();
        return c ? c->name() : "";
    }
    NullMixer& mixer() { return *audio_->mixer(); }

    std::optional<FreshVolumes> volumes_;
    TempDir generated_;
    std::optional<SilentAudio> audio_;
};

} // namespace qv::test
