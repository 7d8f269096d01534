/*
 * Drives one music player frame by frame and checks which clip its source holds, how loud it is
 * and how many voices the mixer plays. StartMusic records a request; the frames stepped after it
 * play the first track or carry a running fade to the point where the queued clip takes over. The
 * tests therefore step the engine between a request and its result, and check right after the call
 * where StartMusic itself must have acted. Volumes live in statics and in stored preferences, and
 * both the player and the sound effects take theirs from there.
 */
#include "audio/MusicManager.h"
#include "audio/AudioFixture.h"
#include "audio/AudioModule.h"
#include "audio/AudioVolumes.h"
#include "audio/SoundEffect.h"
#include "platform/core/Log.h"
#include "platform/debug/DumpJson.h"
#include "platform/debug/StateDump.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qv {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class MusicManagerTest : public test::AudioFixture {};

TEST_F(MusicManagerTest, FirstRequestPlaysTheGroupsTrackAtMusicVolume) {
    MusicManager* m = MakeMusic();
    // Set after the player exists, because creating the run's first player loads the stored volume
    // into this static and would overwrite an earlier value.
    MusicManager::musicVolume = 0.8f;
    EXPECT_EQ(MusicManager::instance.get(), m);
    EXPECT_EQ(m->lastBiome, MusicBiome::NONE);
    m->StartMusic(MusicBiome::TELE);
    Step();
    EXPECT_EQ(Track(m), "music/tele");
    EXPECT_TRUE(m->auds->isPlaying());
    EXPECT_FLOAT_EQ(m->auds->volume, 0.8f);
    EXPECT_EQ(m->lastBiome, MusicBiome::TELE);
    EXPECT_FALSE(m->winddown);
}

TEST_F(MusicManagerTest, SameGroupTwiceGoesOnWithoutRestarting) {
    MusicManager* m = MakeMusic();
    m->StartMusic(MusicBiome::TUT);
    Step(30);
    m->StartMusic(MusicBiome::TUT);
    Step(30);
    EXPECT_FALSE(m->winddown);
    // The first voice still plays and no second one started.
    EXPECT_GE(mixer().VolumeOf(1), 0.0f);
    EXPECT_EQ(mixer().playingCount(), 1);
}

// A moment of the fade, in seconds since the request, and the volume expected there: 1 - seconds /
// 2, so 0.5 s gives 0.75.
struct FadePoint {
    float seconds;
    float volume;
};

TEST_F(MusicManagerTest, GroupChangeFadesLinearlyOverTwoSecondsThenStartsTheNewTrack) {
    MusicManager* m = MakeMusic();
    m->StartMusic(MusicBiome::TUT);
    Step();
    m->StartMusic(MusicBiome::TELE);
    EXPECT_TRUE(m->winddown);
    EXPECT_EQ(m->quedClip->name(), "music/tele");
    float elapsed = 0.0f;
    for (const FadePoint& p : {FadePoint{0.5f, 0.75f}, FadePoint{1.0f, 0.5f},
                               FadePoint{1.5f, 0.25f}, FadePoint{1.9f, 0.05f}}) {
        // The slack absorbs rounding in the summed steps: five steps of 0.1 s must count as 0.5 s
        // even if the sum falls a hair short, or a sixth step would spoil the expected volume.
        while (elapsed + 1e-4f < p.seconds) {
            Step(1, 0.1f);
            elapsed += 0.1f;
        }
        EXPECT_NEAR(m->auds->volume, p.volume, 1e-3f) << p.seconds;
        EXPECT_EQ(Track(m), "music/tut") << p.seconds;
    }
    // The twentieth step completes the two seconds. The same frame swaps the clip, empties the
    // queue and returns to full volume.
    Step(1, 0.1f);
    EXPECT_FALSE(m->winddown);
    EXPECT_FLOAT_EQ(m->progress, 0.0f);
    EXPECT_EQ(Track(m), "music/tele");
    EXPECT_FLOAT_EQ(m->auds->volume, 1.0f);
    EXPECT_EQ(m->quedClip, nullptr);
    EXPECT_EQ(mixer().playingCount(), 1);
}

TEST_F(MusicManagerTest, ChangeDuringAFadeQueuesTheNewestAndKeepsTheFadesSchedule) {
    MusicManager* m = MakeMusic();
    m->StartMusic(MusicBiome::TUT);
    Step();
    m->StartMusic(MusicBiome::TELE);
    Step(5, 0.1f);
    m->StartMusic(MusicBiome::TIME);
    EXPECT_EQ(m->quedClip->name(), "music/time");
    // Progress is the elapsed share of the two seconds, 0.5 / 2 = 0.25, and the second request
    // leaves it alone.
    EXPECT_NEAR(m->progress, 0.25f, 1e-4f);
    // Fifteen more steps complete the two seconds counted from the first request. A fade restarted
    // by the second one would stand at 0.75 here, still on the old track.
    Step(15, 0.1f);
    EXPECT_EQ(Track(m), "music/time");
    EXPECT_FALSE(m->winddown);
}

TEST_F(MusicManagerTest, GoingBackToTheFadingTrackCancelsTheFadeAndKeepsIt) {
    MusicManager* m = MakeMusic();
    m->StartMusic(MusicBiome::TUT);
    Step();
    m->StartMusic(MusicBiome::TELE);
    // Half way, the volume is down to 0.5, so the full volume checked below shows that cancelling
    // restores it without waiting for a frame.
    Step(10, 0.1f);
    m->StartMusic(MusicBiome::TUT);
    EXPECT_FALSE(m->winddown);
    EXPECT_EQ(m->quedClip, nullptr);
    EXPECT_FLOAT_EQ(m->auds->volume, 1.0f);
    // Three seconds outlast a whole fade, so a leftover one would have swapped the track by now.
    Step(30, 0.1f);
    EXPECT_EQ(Track(m), "music/tut");
}

TEST_F(MusicManagerTest, AGroupWhoseEntryNamesTheAssignedClipChangesNothing) {
    MusicManager* m = MakeMusic();
    m->StartMusic(MusicBiome::TUT);
    Step();
    m->StartMusic(MusicBiome::PUSH); // same clip as TUT
    EXPECT_FALSE(m->winddown);
    EXPECT_EQ(m->quedClip, nullptr);
    // The group is recorded although the clip stays, so lastBiome alone does not tell whether a
    // change of track took place.
    EXPECT_EQ(m->lastBiome, MusicBiome::PUSH);
    EXPECT_EQ(Track(m), "music/tut");
}

TEST_F(MusicManagerTest, MissingClipChangesNothingSilentlyAndAGroupWithoutEntryWarns) {
    MusicManager* m = MakeMusic();
    m->StartMusic(MusicBiome::TUT);
    Step();
    // Starts capturing after the setup, so that the expectations below count just the messages of
    // the two requests.
    LogCapture log;
    m->StartMusic(MusicBiome::FINALE); // entry with no clip behind it
    EXPECT_FALSE(m->winddown);
    EXPECT_THAT(log.Texts(), IsEmpty());
    m->StartMusic(MusicBiome::HALLOWEEN); // no entry at all
    EXPECT_FALSE(m->winddown);
    EXPECT_EQ(Track(m), "music/tut");
    EXPECT_EQ(m->lastBiome, MusicBiome::HALLOWEEN);
    // The text carries the enum's number, so renumbering MusicBiome changes this expectation.
    EXPECT_THAT(log.Texts(LogLevel::Warning),
                ElementsAre("no music for biome 7 in levelMusic; the current track goes on"));
}

TEST_F(MusicManagerTest, VolumeSetDuringAFadeCountsFromTheFadesNextFrameAndForTheNewTrack) {
    MusicManager* m = MakeMusic();
    m->StartMusic(MusicBiome::TUT);
    Step();
    m->StartMusic(MusicBiome::TELE);
    Step(10, 0.1f); // half way
    MusicManager::musicVolume = 0.4f;
    m->UpdateVolume();
    EXPECT_NEAR(m->auds->volume, 0.5f, 1e-3f); // the fade owns the volume until its next frame
    Step(1, 0.1f);
    // The eleventh step brings progress to 1.1 / 2 = 0.55, leaving 0.45 of the new 0.4, which is
    // 0.18.
    EXPECT_NEAR(m->auds->volume, (1.0f - 0.55f) * 0.4f, 1e-3f);
    Step(10, 0.1f);
    EXPECT_EQ(Track(m), "music/tele");
    EXPECT_FLOAT_EQ(m->auds->volume, 0.4f);
    // Without a fade the new volume applies at once.
    MusicManager::musicVolume = 0.7f;
    m->UpdateVolume();
    EXPECT_FLOAT_EQ(m->auds->volume, 0.7f);
}

TEST_F(MusicManagerTest, AStoppedTrackStartsAgainOnTheNextFrame) {
    MusicManager* m = MakeMusic();
    m->StartMusic(MusicBiome::TUT);
    Step();
    // Stop leaves the clip assigned, and the player starts it again on its next frame, so stopping
    // the source does not keep the music silent.
    m->auds->Stop();
    EXPECT_FALSE(m->auds->isPlaying());
    Step();
    EXPECT_TRUE(m->auds->isPlaying());
    EXPECT_EQ(Track(m), "music/tut");
}

TEST_F(MusicManagerTest, TheTrackLoopsSoItNeverEnds) {
    MusicManager* m = MakeMusic();
    m->StartMusic(MusicBiome::TUT);
    Step();
    EXPECT_TRUE(m->auds->loop);
    Wait(25.0f); // longer than the 10 s clip
    EXPECT_TRUE(m->auds->isPlaying());
    EXPECT_EQ(mixer().playingCount(), 1);
}

TEST_F(MusicManagerTest, OneForTheRunAcrossSceneLoadsAndLaterCopiesDestroyThemselves) {
    SceneObject* systems = scene().CreateObject("Systems");
    const Handle<SceneObject> systemsHandle(systems);
    // Placed under a parent on purpose: as a child, the music object would go down with the
    // scene's other objects, so the player has to detach it.
    SceneObject* music = scene().CreateObject("Music", &systems->transform());
    music->AddComponent<AudioSource>();
    auto* m = music->AddComponent<MusicManager>();
    m->levelMusic = {{MusicBiome::TUT, "music/tut"}, {MusicBiome::TELE, "music/tele"}};
    EXPECT_EQ(music->transform().parent(), nullptr); // detached from its scene's objects
    Step();
    m->StartMusic(MusicBiome::TUT);
    Step();

    engine().SetActiveScene(std::make_unique<Scene>(&engine(), "Next"));
    ASSERT_TRUE(MusicManager::instance);
    EXPECT_EQ(MusicManager::instance.get(), m);
    EXPECT_FALSE(systemsHandle); // the rest of the scene went
    SceneObject* copy = scene().CreateObject("Music");
    copy->AddComponent<AudioSource>();
    auto* dup = copy->AddComponent<MusicManager>();
    // A handle instead of the raw pointer, because the copy is gone after the next step and the
    // handle can still be asked whether it lives.
    Handle<MusicManager> dupHandle(dup);
    EXPECT_EQ(MusicManager::instance.get(), m);
    // Requested while the copy still exists: the call reaches the surviving player, which already
    // plays this track and goes on with one voice.
    MusicManager::instance->StartMusic(MusicBiome::TUT);
    Step();
    EXPECT_FALSE(dupHandle);
    EXPECT_EQ(Track(m), "music/tut");
    EXPECT_EQ(mixer().playingCount(), 1);
}

TEST_F(MusicManagerTest, StoredVolumesApplyWhenTheRunsFirstPlayerIsCreated) {
    Preferences::SetFloat("musicVolume", 0.3f);
    Preferences::SetFloat("effectVolume", 0.6f);
    // The effect exists before the player, which shows that loading the stored volumes also
    // rescales effects already alive.
    SceneObject* fx = scene().CreateObject("Plate");
    fx->AddComponent<AudioSource>()->volume = 0.5f;
    auto* effect = fx->AddComponent<SoundEffect>();
    EXPECT_FLOAT_EQ(effect->auds->volume, 0.5f);
    MusicManager* m = MakeMusic();
    EXPECT_FLOAT_EQ(MusicManager::musicVolume, 0.3f);
    EXPECT_FLOAT_EQ(SoundEffect::effectVolume, 0.6f);
    // Scene volume times effect volume, 0.5 * 0.6 = 0.3; that the music volume is also 0.3 is a
    // coincidence of the numbers.
    EXPECT_FLOAT_EQ(effect->auds->volume, 0.3f);
    m->StartMusic(MusicBiome::TUT);
    Step();
    EXPECT_FLOAT_EQ(m->auds->volume, 0.3f);
}

// An input for both setters and the value that must remain after clamping to 0..1; the name labels
// a failure.
struct VolumeCase {
    const char* name;
    float set;
    float stored;
};

TEST_F(MusicManagerTest, VolumeSettersStoreClampedValuesAndApplyThem) {
    MusicManager* m = MakeMusic();
    m->StartMusic(MusicBiome::TUT);
    Step();
    for (const VolumeCase& c : {VolumeCase{"half", 0.5f, 0.5f}, VolumeCase{"above", 3.0f, 1.0f},
                                VolumeCase{"below", -1.0f, 0.0f}, VolumeCase{"zero", 0.0f, 0.0f}}) {
        AudioVolumes::SetMusicVolume(c.set);
        AudioVolumes::SetEffectVolume(c.set);
        // The default of -1 lies outside the clamped range, so a key that was not written cannot
        // pass for a stored 0.
        EXPECT_FLOAT_EQ(Preferences::GetFloat("musicVolume", -1), c.stored) << c.name;
        EXPECT_FLOAT_EQ(Preferences::GetFloat("effectVolume", -1), c.stored) << c.name;
        EXPECT_FLOAT_EQ(m->auds->volume, c.stored) << c.name;
        EXPECT_FLOAT_EQ(SoundEffect::effectVolume, c.stored) << c.name;
    }
    // Written past the setter, the value is still what the getter returns, and by then the playing
    // source has it too.
    Preferences::SetFloat("musicVolume", 0.25f);
    EXPECT_FLOAT_EQ(AudioVolumes::GetMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(m->auds->volume, 0.25f);
}

TEST_F(MusicManagerTest, DumpSaysTrackVolumeFadeAndEffects) {
    RegisterAudioModule();
    MusicManager* m = MakeMusic();
    m->StartMusic(MusicBiome::TUT);
    Step();
    m->StartMusic(MusicBiome::TIME);
    Step(5, 0.1f);
    // A quarter into the fade, the old clip is still the track at 0.75 of its volume, and the new
    // one shows as queued.
    const auto audio = ToJson(StateDump::Build())["audio"];
    EXPECT_EQ(audio["track"], "music/tut");
    EXPECT_EQ(audio["queued"], "music/time");
    EXPECT_EQ(audio["fading"], true);
    EXPECT_NEAR(audio["volume"].get<float>(), 0.75f, 1e-3f);
    EXPECT_EQ(audio["effectVolume"], 1.0f);
    EXPECT_EQ(audio["activeEffects"], 0);
}

} // namespace
} // namespace qv
