// The player figure's animation on the shipped figure template: walking drives the animator and
// its footsteps, turns face against the walking direction about the figure's own up axis, and
// death plays its sound and particles.
#include "player/PlayerAnimation.h"
#include "platform/anim/AnimComponents.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullMixer.h"
#include "platform/audio/Wav.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Registration.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderComponents.h"
#include "platform/scene/Assets.h"
#include "platform/scene/SceneLoader.h"
#include "platform/tween/TweenManager.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>

namespace qv {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Plays silently with the null mixer's timing and remembers which clips were played.
class RecordingMixer final : public Mixer {
public:
    std::vector<std::string> played;
    int Play(const AudioClip& clip, float volume, bool loop) override {
        played.push_back(clip.name());
        return inner_.Play(clip, volume, loop);
    }
    void SetVolume(int voice, float volume) override { inner_.SetVolume(voice, volume); }
    void Stop(int voice) override { inner_.Stop(voice); }
    bool IsPlaying(int voice) const override { return inner_.IsPlaying(voice); }

private:
    NullMixer inner_;
};

// Gives each test a figure instantiated from the template under a bare Player object, with silent
// sound files in a temporary directory and a mixer that notes what is played.
class PlayerAnimationTest : public test::EngineTest {
protected:
    // Component types, sound files and mixer are all in place before the template is instantiated.
    // A fatal assertion here makes gtest skip the test body, but TearDown still runs.
    void SetUp() override {
        EngineTest::SetUp();
        TweenManager::Install(engine());
        RegisterRenderComponents();
        RegisterPhysicsAudioComponents();
        RegisterAnimComponents();
        RegisterPlayerAnimation();
        previousRoot_ = Assets::GeneratedRoot();
        Assets::SetGeneratedRoot(dir_.path());
        AudioClip::ClearCache();
        // The lengths matter to the tests: at 8000 samples a second a step clip is 800 zero
        // samples and the death clip 6400, so a wait of one second outlasts either.
        for (const auto& [name, seconds] : std::map<std::string, float>{{"step1", 0.1f},
                                                                        {"step2", 0.1f},
                                                                        {"step3", 0.1f},
                                                                        {"step4", 0.1f},
                                                                        {"death", 0.8f}}) {
            const std::string file = AudioClip::FileFor(name);
            std::filesystem::create_directories(std::filesystem::path(file).parent_path());
            std::string error;
            ASSERT_TRUE(WriteWav(file, std::vector<float>(static_cast<size_t>(seconds * 8000), 0),
                                 8000, 1, error))
                << error;
        }
        auto mixer = std::make_unique<RecordingMixer>();
        // Install takes the mixer by move, so this raw pointer owns nothing; the tests read it
        // until TearDown installs null in the mixer's place.
        mixer_ = mixer.get();
        Mixer::Install(std::move(mixer));
        player_ = scene().CreateObject("Player");
        // The figure is a child of the player, so turning the player tilts the figure's up axis
        // with it; PlayerTurns relies on this.
        figure_ = SceneLoader::Instantiate(scene(), "PlayerFigure", &player_->transform());
        ASSERT_TRUE(figure_);
        pa_ = figure_->GetComponent<PlayerAnimation>();
        ASSERT_TRUE(pa_);
    }
    // The engine's own teardown comes first, while the recording mixer and the temporary root are
    // still installed. The cache is emptied before the old root returns, so that clips read from
    // the temporary files are not reused.
    void TearDown() override {
        EngineTest::TearDown();
        Mixer::Install(nullptr);
        AudioClip::ClearCache();
        Assets::SetGeneratedRoot(previousRoot_);
    }
    std::vector<std::string> StepsPlayed() const {
        std::vector<std::string> out;
        for (const std::string& c : mixer_->played) {
            // True only when the name begins with "step": the search is limited to position 0, so
            // "death" is left out.
            if (c.rfind("step", 0) == 0) {
                out.push_back(c);
            }
        }
        return out;
    }

    test::TempDir dir_;
    std::string previousRoot_;
    RecordingMixer* mixer_ = nullptr;
    SceneObject* player_ = nullptr;
    SceneObject* figure_ = nullptr;
    PlayerAnimation* pa_ = nullptr;
};

// The log is captured before the first step because the component reports a missing Animator or
// AudioSource in its first frame.
TEST_F(PlayerAnimationTest, TheFigureTemplateHoldsItsPartsAndStandsOnTheTile) {
    LogCapture log;
    Step();
    EXPECT_THAT(log.Texts(LogLevel::Error), IsEmpty());
    EXPECT_EQ(pa_->anim.get(), figure_->GetComponent<Animator>());
    EXPECT_EQ(pa_->auds.get(), figure_->GetComponent<AudioSource>());
    ASSERT_TRUE(pa_->deathsound);
    EXPECT_EQ(pa_->deathsound->name(), "death");
    std::vector<std::string> steps;
    for (const auto& c : pa_->stepSounds) {
        steps.push_back(c ? c->name() : "none");
    }
    EXPECT_THAT(steps, ElementsAre("step1", "step2", "step3", "step4"));
    ASSERT_TRUE(pa_->concentricParticleSystem);
    EXPECT_EQ(pa_->concentricParticleSystem->gameObject()->transform().parent(),
              &figure_->transform());
    EXPECT_FALSE(pa_->concentricParticleSystem->isAlive());
    // The falls' rays look for tiles; the figure must not stand in their way.
    EXPECT_THAT(figure_->GetComponentsInChildren<Collider>(true), IsEmpty());

    // Feet half a unit below the player's origin, which stands one unit above the tile's centre.
    float low = 1e9f, high = -1e9f;
    // The player stands at the world origin here, so world heights are also heights relative to
    // the player. With no vertices low would stay at 1e9 and the check below would fail.
    for (MeshRenderer* r : figure_->GetComponentsInChildren<MeshRenderer>()) {
        const Mat4 m = r->transform().localToWorldMatrix();
        for (const MeshVertex& v : r->sharedMesh()->vertices) {
            const float y = Vec3(m * Vec4(v.position, 1.0f)).y;
            low = std::min(low, y);
            high = std::max(high, y);
        }
    }
    EXPECT_NEAR(low, -0.5f, 0.01f);
    EXPECT_GT(high - low, 0.75f);
    EXPECT_LT(high - low, 0.9f);
}

// Four footsteps in two cycles means two a cycle. The unchanged count a second after StopWalk
// shows that neither the fade nor the idle state adds one.
TEST_F(PlayerAnimationTest, WalkingPlaysTwoFootstepsPerCycleAndStopsWithIt) {
    Step();
    auto* anim = figure_->GetComponent<Animator>();
    const Quat legAtRest = figure_->transform().Find("Figure/LegL")->localRotation();
    pa_->StartWalk();
    EXPECT_TRUE(anim->GetBool("walking"));
    Wait(1.3f); // two cycles of the walk and a bit
    EXPECT_EQ(anim->currentState()->name, "Walk");
    EXPECT_EQ(StepsPlayed().size(), 4u);
    EXPECT_GT(AngleBetween(legAtRest, figure_->transform().Find("Figure/LegL")->localRotation()),
              1.0f);

    pa_->StopWalk();
    EXPECT_FALSE(anim->GetBool("walking"));
    Wait(1.0f);
    EXPECT_EQ(anim->currentState()->name, "Idle");
    EXPECT_EQ(StepsPlayed().size(), 4u);
    // Idling does not move the legs: they are back at rest once the fade is over.
    EXPECT_EQ(figure_->transform().Find("Figure/LegL")->localRotation(), legAtRest);
}

// With four clips drawn evenly, 200 calls give about 50 each with a standard deviation near 6, so
// the bound of 25 lies some four deviations below the mean and a fair draw hardly ever misses it.
TEST_F(PlayerAnimationTest, StepSoundPicksEveryClipOfTheListAndNothingElse) {
    Step();
    for (int i = 0; i < 200; ++i) {
        pa_->StepSound();
    }
    std::map<std::string, int> counts;
    for (const std::string& c : mixer_->played) {
        ++counts[c];
    }
    ASSERT_EQ(counts.size(), 4u);
    for (const auto& [clip, n] : counts) {
        EXPECT_THAT(clip, ::testing::AnyOf("step1", "step2", "step3", "step4"));
        EXPECT_GT(n, 25) << clip; // about 50 each
    }
    // Without clips there is nothing to play.
    pa_->stepSounds.clear();
    mixer_->played.clear();
    pa_->StepSound();
    EXPECT_THAT(mixer_->played, IsEmpty());
}

TEST_F(PlayerAnimationTest, DieStartsTheDeathSoundAndTheBurst) {
    Step();
    pa_->Die();
    // No frame passes between Die and these checks, so the sound and the particles must start
    // inside the call itself.
    EXPECT_THAT(mixer_->played, ElementsAre("death"));
    EXPECT_TRUE(pa_->auds->isPlaying());
    EXPECT_GT(pa_->concentricParticleSystem->particleCount(), 0);
    // Longer than the 0.8 s death clip, so a source still playing after this would be looping.
    Wait(1.0f);
    EXPECT_FALSE(pa_->auds->isPlaying());
    EXPECT_FALSE(pa_->concentricParticleSystem->isAlive()); // a burst, not a loop
}

struct TurnCase {
    const char* name;
    Vec3 playerEuler; // turns the player, and the figure's up axis with it
    // The world up axis expected once playerEuler is applied. It must have unit length, because
    // the test projects with it.
    Vec3 up;
    // Need be neither level nor of unit length, but must not be parallel to up, since the test
    // normalizes what is left after removing the up part.
    Vec3 direction;
};

class PlayerTurns : public PlayerAnimationTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(PlayerTurns, EndFacingAgainstTheDirectionAcrossTheFiguresUp) {
    const TurnCase& c = GetParam();
    player_->transform().SetEulerAngles(c.playerEuler);
    // Checks the table row itself before the turn: a roll of 180 degrees must take up from +y to
    // -y, and one of -90 degrees must take it to +x.
    ASSERT_NEAR(glm::distance(figure_->transform().up(), c.up), 0.0f, 1e-5f);
    Step();
    pa_->TurnTowards(c.direction, 0.3f);
    Wait(0.35f);
    EXPECT_FALSE(pa_->rotation.IsActive());
    // Drops the part of the direction along up. For UpAStair, (-1, 0.5, 0) loses its 0.5 and
    // leaves (-1, 0, 0), so the figure must face (1, 0, 0). For OnAWall up is +x, so (0.3, 1, 1)
    // leaves (0, 1, 1).
    const Vec3 h = c.direction - glm::dot(c.direction, c.up) * c.up;
    EXPECT_NEAR(glm::distance(figure_->transform().forward(), -glm::normalize(h)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(figure_->transform().up(), c.up), 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    PlayerAnimation, PlayerTurns,
    ::testing::Values(
        TurnCase{"EastOnTheFloor", Vec3(0), Vec3(0, 1, 0), Vec3(1, 0, 0)},
        TurnCase{"NorthOnTheFloor", Vec3(0), Vec3(0, 1, 0), Vec3(0, 0, 1)},
        TurnCase{"UpAStair", Vec3(0), Vec3(0, 1, 0), Vec3(-1, 0.5f, 0)},
        TurnCase{"BehindItself", Vec3(0), Vec3(0, 1, 0), Vec3(0, 0, -1)},
        TurnCase{"UnderSwappedGravity", Vec3(0, 0, 180), Vec3(0, -1, 0), Vec3(1, 0, 0)},
        TurnCase{"SwappedGravityDownAStair", Vec3(0, 0, 180), Vec3(0, -1, 0), Vec3(0, 0.5f, -1)},
        TurnCase{"OnAWall", Vec3(0, 0, -90), Vec3(1, 0, 0), Vec3(0.3f, 1, 1)}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PlayerAnimationTest, ASecondTurnLeavesTheFirstRunning) {
    Step();
    pa_->TurnTowards(Vec3(1, 0, 0), 0.3f);
    // A copy of the handle, since the second TurnTowards replaces the component's rotation and the
    // first turn could not be followed otherwise.
    const TweenSequence first = pa_->rotation;
    Step(6); // 0.1 s into the first turn
    pa_->TurnTowards(Vec3(0, 0, -1), 0.3f);
    EXPECT_FALSE(pa_->rotation == first);
    EXPECT_TRUE(first.IsActive()); // not killed
    Step(6);
    EXPECT_TRUE(first.IsActive());
    // Afterwards the clock stands at about 0.35 s: the first turn was due at 0.3 s and the second,
    // started at 0.1 s, is due at 0.4 s.
    Wait(0.15f); // the first ends on its own time, the second runs on
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(pa_->rotation.IsActive());
    Wait(0.2f);
    EXPECT_FALSE(pa_->rotation.IsActive());
    // The newer turn, updated after the older one every frame, decides the facing.
    EXPECT_NEAR(glm::distance(figure_->transform().forward(), Vec3(0, 0, 1)), 0.0f, 1e-4f);
}

TEST_F(PlayerAnimationTest, ADirectionAlongTheUpAxisKeepsTheFacing) {
    Step();
    // A facing away from the default, so that a reset to the identity rotation would show up as a
    // change.
    figure_->transform().SetLocalEulerAngles(Vec3(0, 90, 0));
    const Quat before = figure_->transform().rotation();
    // Neither vector has a part across the up axis, so there is no heading to turn to: (0, 2, 0)
    // lies along it and the other is zero.
    pa_->TurnTowards(Vec3(0, 2, 0), 0.3f);
    pa_->TurnTowards(Vec3(0), 0.3f);
    Wait(0.4f);
    EXPECT_FALSE(pa_->rotation.IsActive());
    EXPECT_EQ(figure_->transform().rotation(), before);
}

TEST_F(PlayerAnimationTest, DestroyingTheComponentKillsTheTurn) {
    Step();
    pa_->TurnTowards(Vec3(1, 0, 0), 0.3f);
    const TweenSequence turn = pa_->rotation;
    Step(3);
    Destroy(pa_);
    Step();
    EXPECT_FALSE(turn.IsActive());
    const Quat stopped = figure_->transform().rotation();
    // The turn had run for about 0.05 s of its 0.3 s, so this wait covers the whole remainder; a
    // tween still alive would have moved the figure.
    Wait(0.4f);
    EXPECT_EQ(figure_->transform().rotation(), stopped);
    EXPECT_GT(AngleBetween(stopped, LookRotation(Vec3(-1, 0, 0))), 1.0f); // never got there
}

TEST(PlayerAnimationAloneTest, SaysWhatIsMissingAndDoesNothing) {
    VirtualClock clock;
    Engine engine(&clock);
    SceneObject* o = engine.activeScene().CreateObject("Lonely");
    auto* pa = o->AddComponent<PlayerAnimation>();
    // Created after AddComponent, so the two errors checked below must come from the frame and not
    // from adding the component.
    LogCapture log;
    engine.Frame(1.0f / 60.0f);
    EXPECT_THAT(log.Texts(LogLevel::Error),
                ElementsAre("PlayerAnimation on 'Lonely' has no Animator beside it",
                            "PlayerAnimation on 'Lonely' has no AudioSource beside it"));
    // None of these calls may add an error; the count of 2 at the end is still the pair from the
    // first frame.
    pa->StartWalk();
    pa->StopWalk();
    pa->Die();
    pa->StepSound();
    pa->OnAnimationEvent("StepSound");
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

} // namespace
} // namespace qv
