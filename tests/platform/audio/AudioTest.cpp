/*
 * Checks clip loading, source playback and scene fields against a mixer that can be asked what it
 * is playing. Tests write WAV files into a temporary folder, load them by resource path, hand the
 * clips to an AudioSource, and then read the result from the source or the mixer. Well-formed
 * sounds come from WriteWav; headers it would not produce are put together from byte strings. Time
 * passes through the fixture's Wait and Step, so a volume change or a destroyed object is checked
 * only after a Step.
 */
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullMixer.h"
#include "platform/audio/Wav.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Registration.h"
#include "platform/scene/Assets.h"
#include "platform/scene/SceneLoader.h"
#include "support/EngineFixture.h"
#include "support/SilentAudio.h"
#include "support/TempDir.h"

#include <optional>

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qv {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Generated sounds live in a private folder for each test.
class AudioTest : public test::EngineTest {
protected:
    void SetUp() override {
        // The audio set-up is built after the engine fixture is ready, which is why the member is
        // an optional and not constructed with the test.
        EngineTest::SetUp();
        audio_.emplace(dir_.path());
        mixer_ = audio_->mixer();
    }
    void TearDown() override {
        // Reverse order of SetUp: the engine goes down while the mixer is still there for its
        // sources.
        EngineTest::TearDown();
        audio_.reset();
    }

    // A silent clip of `seconds` at resource path `path`.
    std::shared_ptr<AudioClip> MakeClip(const std::string& path, float seconds, int rate = 22050,
                                        int channels = 1) {
        // Creates the parent folders and an empty file, which WriteWav then fills.
        WriteBytes(path, {});
        std::string error;
        // Adding 0.5 rounds to the nearest frame instead of cutting off, as seconds * rate may
        // land just under a whole number: 0.1 s at 22050 gives 2205.
        const auto frames = static_cast<size_t>(seconds * static_cast<float>(rate) + 0.5f);
        EXPECT_TRUE(WriteWav(AudioClip::FileFor(path),
                             std::vector<float>(frames * static_cast<size_t>(channels), 0.25f),
                             rate, channels, error))
            << error;
        return AudioClip::Load(path);
    }
    void WriteBytes(const std::string& path, const std::string& bytes) {
        const std::string file = AudioClip::FileFor(path);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // a caller loads the file.
        std::ofstream(file, std::ios::binary) << bytes;
    }
    AudioSource* Source(const std::string& name = "Source") {
        return scene().CreateObject(name)->AddComponent<AudioSource>();
    }

    // Declared before audio_, so the folder outlives the audio set-up that was given its path.
    test::TempDir dir_;
    std::optional<test::SilentAudio> audio_;
    // Borrowed from audio_; a test that installs another mixer must stop using it.
    NullMixer* mixer_ = nullptr;
};

// Little-endian WAV pieces, to build headers the writer does not make.
std::string U32(uint32_t v) {
    // The braces make a string of exactly four chars, zero bytes included: 16000 (0x3E80) becomes
    // 80 3E 00 00.
    return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}
std::string U16(uint16_t v) {
    return {char(v & 0xFF), char(v >> 8)};
}
// The 16 is the size of the fields after it. For 2 channels of 16 bits at 44100, align is 4 bytes
// a frame and the byte rate 176400.
std::string Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    return "fmt " + U32(16) + U16(tag) + U16(channels) + U32(rate) + U32(rate * align) +
           U16(align) + U16(bits);
}
// The size counts "WAVE" and the chunks but not the eight bytes before them.
std::string Riff(const std::string& chunks) {
    return "RIFF" + U32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}
// The size written and the bytes that follow are separate, so a chunk can claim more than it
// holds.
std::string Data(uint32_t claimed, size_t present) {
    return "data" + U32(claimed) + std::string(present, '\0');
}

TEST_F(AudioTest, ClipLengthComesFromTheHeader) {
    struct Case {
        const char* name;
        std::string bytes;
        float length;
        int channels;
    };
    // Length is data bytes / (rate * bytes per frame): the stereo case is 44100 / (44100 * 4) =
    // 0.25 s. With 900000 bytes claimed and 1000 present, the present ones count: 1000 / 2000 =
    // 0.5 s.
    const Case cases[] = {
        {"16-bit mono", Riff(Fmt(1, 1, 8000, 16) + Data(16000, 16000)), 1.0f, 1},
        {"16-bit stereo", Riff(Fmt(1, 2, 44100, 16) + Data(44100, 44100)), 0.25f, 2},
        {"8-bit", Riff(Fmt(1, 1, 11025, 8) + Data(5512, 5512)), 0.5f, 1},
        {"float", Riff(Fmt(3, 1, 1000, 32) + Data(8000, 8000)), 2.0f, 1},
        // A list chunk of odd size (padded) before the data.
        {"other chunks first",
         Riff(Fmt(1, 1, 1000, 16) + "LIST" + U32(3) + "abc" + '\0' + Data(2000, 2000)), 1.0f, 1},
        {"data claims more than the file holds", Riff(Fmt(1, 1, 1000, 16) + Data(900000, 1000)),
         0.5f, 1},
        {"empty", Riff(Fmt(1, 1, 1000, 16) + Data(0, 0)), 0.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own path, since loading a path again can return the clip already
        // loaded.
        const std::string path = std::string("sfx/") + c.name;
        WriteBytes(path, c.bytes);
        auto clip = AudioClip::Load(path);
        ASSERT_TRUE(clip);
        // The tolerance is needed by the 8-bit case: 5512 / 11025 is 0.49995, not quite 0.5.
        EXPECT_NEAR(clip->length(), c.length, 1e-4f);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->name(), path);
    }
    // And what the generators write.
    EXPECT_NEAR(MakeClip("music/theme", 1.5f, 44100, 2)->length(), 1.5f, 1e-4f);
}

TEST_F(AudioTest, BadClipFilesAreErrorsNamingTheFile) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
    };
    const Case cases[] = {
        {"text", "hello, not a sound", "not a RIFF WAVE file"},
        {"no format", Riff(Data(4, 4)), "the data chunk comes before the format chunk"},
        {"no data", Riff(Fmt(1, 1, 1000, 16)), "no data chunk"},
        {"zero rate", Riff(Fmt(1, 1, 0, 16) + Data(4, 4)),
         "the format chunk has a zero channel count, rate or sample size"},
        {"compressed", Riff(Fmt(2, 1, 1000, 4) + Data(4, 4)), "unsupported sample format 2"},
        {"short format", Riff("fmt " + U32(4) + "abcd" + Data(4, 4)),
         "the format chunk is too short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("bad/") + c.name;
        WriteBytes(path, c.bytes);
        // A fresh capture for each case, so the exact match below sees the messages of this load
        // alone.
        LogCapture log;
        EXPECT_EQ(AudioClip::Load(path), nullptr);
        EXPECT_THAT(
            log.Texts(LogLevel::Error),
            ElementsAre("audio clip '" + path + "' (" + AudioClip::FileFor(path) + "): " + c.why));
    }
    // A clip that does not exist is no error here: callers decide.
    LogCapture log;
    EXPECT_EQ(AudioClip::Load("sfx/none"), nullptr);
    EXPECT_EQ(AudioClip::Load(""), nullptr);
    EXPECT_THAT(log.Texts(), IsEmpty());
}

TEST_F(AudioTest, LoadingAPathAgainGivesTheSameClip) {
    auto a = MakeClip("sfx/step", 0.1f);
    // Compares pointers: the second load must return the same object, not an equal copy.
    EXPECT_EQ(AudioClip::Load("sfx/step"), a);
    EXPECT_EQ(AudioClip::FileFor("sfx/step"), dir_.path() + "/audio/sfx/step.wav");
    // A path that already ends in .wav does not get the extension twice.
    EXPECT_EQ(AudioClip::FileFor("sfx/step.wav"), dir_.path() + "/audio/sfx/step.wav");
}

TEST_F(AudioTest, IsPlayingUntilTheClipsLengthOfRealTimeHasPassed) {
    AudioSource* s = Source();
    s->clip = MakeClip("sfx/plate", 0.5f);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    // Stopped game time (the menu) does not hold a sound.
    Time::SetTimeScale(0.0f);
    // 0.45 s is short of the clip's 0.5 s; the next 0.1 s takes it past the end.
    Wait(0.45f);
    EXPECT_TRUE(s->isPlaying());
    Wait(0.1f);
    EXPECT_FALSE(s->isPlaying());

    // Playing again starts from the beginning.
    s->Play();
    // Two waits of 0.3 s make 0.6 s, longer than the clip, so it still plays at the end only if
    // the second Play started it over.
    Wait(0.3f);
    s->Play();
    Wait(0.3f);
    EXPECT_TRUE(s->isPlaying());

    s->Stop();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, LoopingPlaysUntilStopped) {
    AudioSource* s = Source();
    s->clip = MakeClip("music/biome", 0.2f);
    s->loop = true;
    s->Play();
    // Ten times the clip's length.
    Wait(2.0f);
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(mixer_->playingCount(), 0);
}

TEST_F(AudioTest, PlayOneShotLeavesTheClipAndPlaysBesideIt) {
    AudioSource* s = Source();
    auto music = MakeClip("music/long", 5.0f);
    auto set = MakeClip("sfx/set", 0.3f);
    s->clip = music;
    s->PlayOneShot(set);
    EXPECT_EQ(s->clip, music);
    // isPlaying counts one-shots too: the clip itself has not been started yet.
    EXPECT_TRUE(s->isPlaying());
    Wait(0.35f);
    EXPECT_FALSE(s->isPlaying());

    // Both at once; Play restarts the clip without cutting the one-shot.
    s->Play();
    s->PlayOneShot(set);
    s->PlayOneShot(set);
    // One voice for the clip and one for each one-shot. The next Play swaps the clip's voice for a
    // new one, so the count stays at three, while Stop ends the one-shots as well.
    EXPECT_EQ(mixer_->playingCount(), 3);
    s->Play();
    EXPECT_EQ(mixer_->playingCount(), 3);
    s->Stop();
    EXPECT_EQ(mixer_->playingCount(), 0);
}

TEST_F(AudioTest, PlayOneShotWithoutAClipWarns) {
    AudioSource* s = Source("Figure");
    LogCapture log;
    s->PlayOneShot(nullptr);
    EXPECT_THAT(log.Texts(LogLevel::Warning),
                ElementsAre("PlayOneShot was called without an audio clip"));
    EXPECT_EQ(log.entries().front().context, "Figure (AudioSource)");
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, VolumeReachesPlayingSoundsWithinTheFrame) {
    AudioSource* s = Source();
    auto clip = MakeClip("music/fade", 10.0f);
    s->clip = clip;
    s->volume = 0.5f;
    s->Play();
    s->PlayOneShot(clip, 0.5f);
    // Voices are numbered from 1 in the order they start: 1 is the clip, 2 the one-shot. The
    // one-shot's own scale multiplies the source's volume, 0.5 * 0.5 = 0.25, and still applies
    // after the fade: 0.2 * 0.5 = 0.1.
    EXPECT_FLOAT_EQ(mixer_->VolumeOf(1), 0.5f);
    EXPECT_FLOAT_EQ(mixer_->VolumeOf(2), 0.25f);

    // A fade writes the field every frame; the sounds follow by the frame's end.
    s->volume = 0.2f;
    Step();
    EXPECT_FLOAT_EQ(mixer_->VolumeOf(1), 0.2f);
    EXPECT_FLOAT_EQ(mixer_->VolumeOf(2), 0.1f);
    // Out of range is clamped where it is played; the field keeps what was written.
    s->volume = -0.1f;
    Step();
    EXPECT_FLOAT_EQ(mixer_->VolumeOf(1), 0.0f);
    s->volume = 3.0f;
    Step();
    EXPECT_FLOAT_EQ(mixer_->VolumeOf(1), 1.0f);
    EXPECT_FLOAT_EQ(s->volume, 3.0f);
}

TEST_F(AudioTest, DisablingOrDestroyingTheSourceStopsIt) {
    auto clip = MakeClip("sfx/portal", 3.0f);
    AudioSource* a = Source("A");
    AudioSource* b = Source("B");
    a->clip = b->clip = clip;
    a->Play();
    b->PlayOneShot(clip);
    // Deactivating stops the sound at once, with no Step; the destroyed object below is checked
    // after one.
    a->gameObject()->SetActive(false);
    EXPECT_EQ(mixer_->playingCount(), 1);
    Destroy(b->gameObject());
    Step();
    EXPECT_EQ(mixer_->playingCount(), 0);
}

TEST_F(AudioTest, PlayOnAwakeStartsTheClipWhenEnabled) {
    auto clip = MakeClip("sfx/ambience", 1.0f);
    SceneObject* o = scene().CreateObject("Ambience");
    // Inactive while the component is added, so the clip and playOnAwake are set before the source
    // is first enabled.
    o->SetActive(false);
    auto* s = o->AddComponent<AudioSource>();
    s->clip = clip;
    s->playOnAwake = true;
    o->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioTest, ANewMixerEndsTheVoicesOfTheOldOne) {
    AudioSource* s = Source();
    s->clip = MakeClip("music/any", 10.0f);
    s->Play();
    Mixer::Install(std::make_unique<NullMixer>());
    // It pointed at the mixer that was just replaced.
    mixer_ = nullptr;
    // The source still remembers a voice of the old mixer, which must not be taken for one of the
    // new.
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioTest, SceneFieldsNameClipsByPath) {
    // Makes the AudioSource type known to the scene loader, which looks components up by name.
    RegisterPhysicsAudioComponents();
    MakeClip("sfx/down", 0.2f);
    const std::string good = R"({"objects": [{"name": "Plate", "components": [
        {"type": "AudioSource", "clip": "sfx/down", "volume": 0.5, "loop": true}]}]})";
    auto sc = SceneLoader::FromText(engine(), good, "levels/plate.json", "Plate");
    ASSERT_TRUE(sc);
    auto* s = sc->Find("Plate")->GetComponent<AudioSource>();
    ASSERT_TRUE(s->clip);
    // The field goes through the same lookup as Load, so both give one shared clip.
    EXPECT_EQ(s->clip, AudioClip::Load("sfx/down"));
    EXPECT_FLOAT_EQ(s->volume, 0.5f);
    EXPECT_TRUE(s->loop);

    const std::string bad = R"({"objects": [{"name": "Plate", "components": [
        {"type": "AudioSource", "clip": "sfx/missing"}]}]})";
    LogCapture log;
    // Load alone is silent about a missing clip; the loader turns it into an error. The field's
    // message comes first, then the one for the whole scene, and no partial scene is returned.
    EXPECT_EQ(SceneLoader::FromText(engine(), bad, "levels/plate.json", "Plate"), nullptr);
    EXPECT_THAT(log.Texts(LogLevel::Error),
                ElementsAre("scene file 'levels/plate.json': object 'Plate': component "
                            "'AudioSource': field 'clip': no audio clip 'sfx/missing' (" +
                                AudioClip::FileFor("sfx/missing") + ")",
                            "scene 'Plate' failed to load"));
}

} // namespace
} // namespace qv
