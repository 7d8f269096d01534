// The time anchor's screen effects and announcements on the shipped levels: the placement's
// flash and flight with their timings, the render texture across a resize, an interrupted
// flight; the learn and loss announcements; and the plate that takes an ability away.
#include "abilities/AbilityFixture.h"
#include "abilities/LoseAbilityTile.h"
#include "abilities/PostProcessing.h"
#include "abilities/SkillInfo.h"
#include "abilities/TimeAnchor.h"
#include "abilities/TimeAnchorEffect.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/render/Camera.h"
#include "platform/render/ImagePass.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace qv::test {
namespace {

// Samples the time anchor's visuals at chosen moments: the flash and flight after a placement, the
// effect camera's texture, the announcement panel, and the plate that takes an ability away.
// LoadLevel must come first in the tests that use the cached picture and flash, since it fetches
// them from the loaded level's TimeAnchorEffect. Timings are mostly checked just before and just
// after a moment, so a change to a duration shows up as a failure on one side. Tests of the panel
// first wait out the announcement that the level makes itself.
class TimeEffectTest : public AbilityTest {
protected:
    void LoadLevel(const std::string& name) {
        LoadLevelOrScene(name);
        // A fatal failure inside the loader returns from the loader alone, so it has to be checked
        // here before the effect is looked up.
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        effect_ = TimeAnchorEffect::instance.get();
        ASSERT_TRUE(effect_);
        shot_ = effect_->screenshot.get();
        flash_ = effect_->flash.get();
        ASSERT_TRUE(shot_);
        ASSERT_TRUE(flash_);
    }
    bool Shown(const Graphic* g) const { return g && g->isActiveAndEnabled(); }
    bool CameraOn() const {
        const Camera* c = TimeAnchorEffect::effectCam.get();
        return c && c->isActiveAndEnabled();
    }
    void ExpectFullScreenPicture() {
        RectTransform* rt = shot_->rectTransform();
        ASSERT_TRUE(rt);
        // Anchors from 0 to 1 with zero offsets stretch the picture over its whole parent, and
        // scale 1 undoes the shrinking of the flight.
        EXPECT_EQ(rt->anchorMin, Vec2(0.0f));
        EXPECT_EQ(rt->anchorMax, Vec2(1.0f));
        EXPECT_EQ(rt->offsetMin(), Vec2(0.0f));
        EXPECT_EQ(rt->offsetMax(), Vec2(0.0f));
        EXPECT_EQ(shot_->transform().localScale(), Vec3(1.0f));
    }

    TimeAnchorEffect* effect_ = nullptr;
    RawImage* shot_ = nullptr;
    Image* flash_ = nullptr;
};

TEST_F(TimeEffectTest, FlashThenControlBackThenTheFlight) {
    LoadLevel("TimeBridges");
    const Vec3 target(300.0f, 100.0f, 0.0f);
    // Read before the effect starts, as the flight moves the picture away from here.
    const Vec3 centre = shot_->transform().position();
    const float start = Time::time();
    // Frames until `t` seconds after the start.
    auto until = [&](float t) {
        // Times count from the start, so overshoot does not add up from one check to the next. The
        // small tolerance keeps rounding in the summed frame times from costing an extra frame.
        while (Time::time() - start < t - 1e-4f) {
            Step();
        }
    };
    TimeAnchorEffect::Play(target, false);
    EXPECT_TRUE(Shown(flash_));
    EXPECT_TRUE(Shown(shot_));
    EXPECT_TRUE(CameraOn());
    EXPECT_EQ(InputManager::GetMode(), InputManager::NO_INTERACTION);
    until(0.2f);
    EXPECT_GT(flash_->color.a, 0.05f);
    EXPECT_LT(flash_->color.a, 0.95f);
    until(0.42f);
    EXPECT_FLOAT_EQ(flash_->color.a, 0.0f);
    EXPECT_FALSE(InputManager::MayNavigate());
    // Control comes back between 0.57 s and 0.63 s, well after the flash has faded and just as the
    // flight begins.
    until(0.57f);
    EXPECT_FALSE(InputManager::MayNavigate());
    until(0.63f);
    EXPECT_TRUE(InputManager::MayNavigate());
    EXPECT_GT(shot_->transform().localScale().x, 0.9f); // the flight has just begun
    until(0.95f);
    const float s = shot_->transform().localScale().x;
    EXPECT_GT(s, 0.05f);
    EXPECT_LT(s, 1.0f);
    until(1.27f); // nearly there: small, and close to the indicator
    EXPECT_LT(shot_->transform().localScale().x, 0.15f);
    // By now the picture must have covered more than four fifths of the way to the target.
    EXPECT_LT(glm::length(shot_->transform().position() - target),
              0.2f * glm::length(centre - target));
    // The flight was still running at 1.27 s, so it ends at about 1.3 s, some 0.7 s after it
    // began.
    until(1.33f); // over
    EXPECT_FALSE(Shown(shot_));
    EXPECT_FALSE(Shown(flash_));
    EXPECT_FALSE(CameraOn());
    // The picture has to be full size again once hidden, or the next placement would show it small
    // and off to the side.
    ExpectFullScreenPicture();
    EXPECT_FALSE(TimeAnchorEffect::anim.IsActive());
}

TEST_F(TimeEffectTest, HeldControlStaysWithTheCaller) {
    LoadLevel("TimeBridges");
    // With true, the caller keeps the job of giving control back. After 2 s the effect is long
    // over, yet the mode must not have changed.
    TimeAnchor::instance->PlaceAnchor(true);
    Wait(2.0f);
    EXPECT_EQ(InputManager::GetMode(), InputManager::NO_INTERACTION);
    EXPECT_TRUE(TimeAnchor::instance->HasStoredState());
}

TEST_F(TimeEffectTest, AResizeMakesANewTextureAndOtherwiseItIsKept) {
    LoadLevel("TimeBridges");
    TimeAnchorEffect::Play(Vec3(0.0f), false);
    const RenderTexture* first = shot_->renderTexture;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width(), Device::screenWidth());
    EXPECT_EQ(TimeAnchorEffect::effectCam->targetTexture, first);
    Wait(2.0f);
    TimeAnchorEffect::Play(Vec3(0.0f), false);
    // The same pointer as before shows that a second play at the same screen size reuses the
    // texture.
    EXPECT_EQ(shot_->renderTexture, first);
    const int w = Device::screenWidth(), h = Device::screenHeight();
    Device::SetScreen(800, 600, Device::dpi());
    Wait(2.0f);
    TimeAnchorEffect::Play(Vec3(0.0f), false);
    // The size is compared here, not the pointer, since a new texture may get the address of a
    // freed one.
    ASSERT_TRUE(shot_->renderTexture);
    EXPECT_EQ(shot_->renderTexture->width(), 800);
    EXPECT_EQ(shot_->renderTexture->height(), 600);
    // The camera and the picture must share the new texture, or the picture would not show what
    // the camera draws.
    EXPECT_EQ(TimeAnchorEffect::effectCam->targetTexture, shot_->renderTexture);
    // The screen size belongs to the device, not to the level, so it is put back for the tests
    // that follow.
    Device::SetScreen(w, h, Device::dpi());
}

TEST_F(TimeEffectTest, InterruptedInFlightThePictureIsBackAndHidden) {
    LoadLevel("TimeBridges");
    Camera* cam = TimeAnchorEffect::effectCam.get();
    ASSERT_TRUE(cam);
    // Kept to check that an interrupted effect leaves the camera's own mask in place.
    const int ownMask = cam->cullingMask;
    TimeAnchorEffect::Play(Vec3(500.0f, 50.0f, 0.0f), false);
    // Inside the flight, which runs from about 0.6 s to 1.3 s; the assertion on the scale confirms
    // it.
    Wait(0.9f);
    ASSERT_LT(shot_->transform().localScale().x, 1.0f);
    TimeAnchorEffect::Interrupt();
    EXPECT_FALSE(Shown(shot_));
    EXPECT_FALSE(Shown(flash_));
    EXPECT_FALSE(CameraOn());
    EXPECT_EQ(cam->cullingMask, ownMask);
    ExpectFullScreenPicture();
    Wait(1.0f);
    ExpectFullScreenPicture(); // nothing of the flight is left running
}

TEST_F(TimeEffectTest, TheBlendFollowsTheIntensity) {
    LoadLevel("TimeBridges");
    PostProcessing* post = TimeAnchorEffect::post.get();
    ASSERT_TRUE(post);
    ASSERT_TRUE(post->shader);
    post->intensity = 0.25f;
    Material* m = post->PrepareMaterial();
    ASSERT_TRUE(m);
    // The returned pointer is the material the component holds in mat, so it is not the caller's
    // to free.
    EXPECT_EQ(m, post->mat.get());
    EXPECT_FLOAT_EQ(m->GetFloat("_blend"), 0.25f);
    post->intensity = 0.0f;
    // A later call updates the blend on the same material instead of making another one each
    // frame.
    EXPECT_EQ(post->PrepareMaterial(), m); // made once
    EXPECT_FLOAT_EQ(m->GetFloat("_blend"), 0.0f);
}

// Frames go straight to the window unless a pass on a camera without a target wants the
// screen's picture: the effect camera always draws into its own texture.
TEST_F(TimeEffectTest, TheEffectNeverAsksForTheScreensPicture) {
    LoadLevel("TimeBridges");
    const auto passesDrawIntoTextures = [] {
        // A single camera with an image pass and no target texture is enough to fail.
        for (const Camera* c : Camera::allCameras()) {
            if (ImagePass::Of(*c) && !c->targetTexture) {
                return false;
            }
        }
        return true;
    };
    EXPECT_FALSE(CameraOn());
    TimeAnchor::instance->PlaceAnchor(false);
    // No frame has run since the call, so the camera must be switched on within the placement
    // itself.
    EXPECT_TRUE(CameraOn());
    EXPECT_TRUE(passesDrawIntoTextures());
    Wait(1.5f);
    EXPECT_FALSE(CameraOn());
    // Hover comes before press, as with a real pointer. The preview opens within these calls,
    // without waiting for a frame.
    TimeAnchor::instance->OnHoverEnter();
    TimeAnchor::instance->OnPress();
    ASSERT_TRUE(TimeAnchor::instance->previewing());
    EXPECT_TRUE(CameraOn());
    EXPECT_TRUE(passesDrawIntoTextures());
    TimeAnchor::instance->OnRelease();
    Wait(1.0f);
    EXPECT_FALSE(CameraOn());
}

// Announcements, with the panel's authored duration 1 and delay 0.5.

TEST_F(TimeEffectTest, ALearntAbilityShowsFadesInGrowsAndGoes) {
    LoadLevel("TimeBridges");
    SkillInfo* info = SkillInfo::instance.get();
    ASSERT_TRUE(info);
    ASSERT_FLOAT_EQ(info->duration, 1.0f);
    ASSERT_FLOAT_EQ(info->delay, 0.5f);
    Wait(2.0f); // the level's own announcement is over
    ASSERT_FALSE(info->container->activeSelf());
    info->LearnTimeAnchor();
    Image* icon = info->skillImg.get();
    EXPECT_TRUE(info->container->activeSelf());
    // The overlay belongs to losses and must stay hidden when an ability is learnt.
    EXPECT_FALSE(info->deactivateImg->gameObject()->activeSelf());
    EXPECT_EQ(icon->sprite, info->time);
    EXPECT_FLOAT_EQ(icon->color.a, 0.0f);
    Wait(1.02f);
    // The fade-in lasts the panel's duration of 1 s, so just after that the icon is opaque.
    EXPECT_NEAR(icon->color.a, 1.0f, 1e-3f);
    Wait(0.5f); // 1.52 s: largest
    // Growth fills the delay after the fade-in: 1 + 0.5 = 1.5 s, and this check comes at 1.52 s.
    EXPECT_NEAR(icon->transform().localScale().x, SkillInfo::kGrownScale, 1e-3f);
    Wait(0.14f); // 1.66 s: fading out
    EXPECT_TRUE(info->container->activeSelf());
    EXPECT_LT(icon->color.a, 1.0f);
    Wait(0.06f); // 1.72 s
    // Still open at 1.66 s and closed at 1.72 s, so the fade-out takes about 0.2 s after the
    // largest size.
    EXPECT_FALSE(info->container->activeSelf());
}

TEST_F(TimeEffectTest, ALossEndsWithTheIconDimUnderTheOpaqueOverlay) {
    LoadLevel("TimeBridges");
    SkillInfo* info = SkillInfo::instance.get();
    Wait(2.0f);
    info->DeactivateTeleport();
    Image* icon = info->skillImg.get();
    Image* cross = info->deactivateImg.get();
    EXPECT_EQ(icon->sprite, info->teleport);
    EXPECT_TRUE(cross->gameObject()->activeSelf());
    // Just short of duration plus delay, 1 + 0.5 = 1.5 s. A loss closes at that point, without the
    // extra fade-out of a learnt ability.
    Wait(1.47f);
    EXPECT_TRUE(info->container->activeSelf());
    EXPECT_NEAR(icon->color.a, SkillInfo::kLostAlpha, 1e-4f);
    EXPECT_NEAR(cross->color.a, 1.0f, 1e-4f);
    Wait(0.05f);
    EXPECT_FALSE(info->container->activeSelf());
    // Closing the panel does not reset the icon's alpha.
    EXPECT_NEAR(icon->color.a, SkillInfo::kLostAlpha, 1e-4f);
}

TEST_F(TimeEffectTest, TheTimeLevelAnnouncesItsAbilityOnItsFirstFrame) {
    LoadLevel("TimeBridges");
    SkillInfo* info = SkillInfo::instance.get();
    ASSERT_TRUE(info && info->learnTimeOnStart);
    // There is no wait after loading: the panel must already be open from the level's own start.
    EXPECT_TRUE(info->container->activeSelf());
    EXPECT_EQ(info->skillImg->sprite, info->time);
}

// The lose-ability plate.

TEST_F(TimeEffectTest, TheLosePlateTakesTheTimeAnchorAndCutsTheHistory) {
    LoadLevel("Lose_1");
    TimeAnchor* time = TimeAnchor::instance.get();
    Press(Key::Q);
    Wait(1.5f);
    WalkTo({0, 0, 1});
    WalkTo({2, 0, 0});
    // This press uses up the first anchor in a rewind, so the next one can place a new anchor.
    Press(Key::Q);
    Wait(1.0f);
    Press(Key::Q); // a fresh anchor, which the plate takes away
    Wait(1.5f);
    ASSERT_TRUE(time->HasStoredState());
    auto* plate = TileNamed("Level/Lose Time");
    // The lookup returns a plain tile, and the cast gives null if the level has some other kind of
    // tile under this name.
    auto* lose = dynamic_cast<LoseAbilityTile*>(plate);
    ASSERT_TRUE(lose);
    ASSERT_TRUE(lose->effect->activeSelf());
    Tap({4, 0, 0}); // two steps away
    // The plate lies at (3, 0, 0), on the way to the tapped cell, so the player is caught there in
    // mid-walk.
    Wait(0.8f);
    EXPECT_TRUE(lose->activated);
    EXPECT_FALSE(lose->effect->activeSelf());
    EXPECT_FALSE(time->HasStoredState());
    EXPECT_FALSE(time->Interactable());
    EXPECT_TRUE(time->inactiveIndicator->gameObject()->activeSelf());
    EXPECT_TRUE(SkillInfo::instance->deactivateImg->gameObject()->activeSelf());
    EXPECT_FALSE(InputManager::MayNavigate()); // held for at least a second
    Wait(0.7f);
    // Everything before the loss is cut from the history, so no undo can lead back to a moment
    // when the ability was still there.
    EXPECT_EQ(World::undoStack.size(), 1u);
    Settle();
    Press(Key::E); // the one snapshot is the loss itself
    EXPECT_FALSE(time->Interactable());
    // The walk went on to its target once the hold ended, and the undo does not move the player
    // back.
    EXPECT_EQ(Cell(), (GridPos{4, 0, 0}));
    // Q does nothing now.
    Press(Key::Q);
    EXPECT_FALSE(time->HasStoredState());
    // A second visit neither holds nor presses.
    WalkTo({3, 0, 0});
    // The return value is the number of seconds to hold the player; a plate already activated asks
    // for none.
    EXPECT_FLOAT_EQ(lose->OnPlayerEnter(), 0.0f);
}

TEST_F(TimeEffectTest, LosingTheTimeAnchorAlsoClosesAnAnchorButKeepsTheTeleportButton) {
    LoadLevel("Both_1");
    SceneObject* extra = SceneLoader::Instantiate(scene(), "LoseAbilityTile", nullptr);
    ASSERT_TRUE(extra);
    extra->transform().SetPosition(Vec3(-1.0f, 0.0f, 0.0f));
    // Gives the new plate two frames in the scene before the player walks onto it.
    Step(2);
    auto* lose = extra->GetComponent<LoseAbilityTile>();
    ASSERT_TRUE(lose);
    // The template takes the time ability unless told otherwise, which the rest of this test
    // depends on.
    EXPECT_EQ(lose->ability, LoseAbilityTile::EAbility::TIME);
    Press(Key::W);
    Wait(1.0f);
    ASSERT_TRUE(anchor_->isSet);
    WalkTo({-1, 0, 0});
    Wait(2.0f);
    // The teleport anchor that was set is closed along with the loss, but its button stays usable,
    // so the player can set a new one.
    EXPECT_FALSE(anchor_->isSet);
    EXPECT_TRUE(anchor_->Interactable());
    EXPECT_FALSE(TimeAnchor::instance->Interactable());
    EXPECT_EQ(World::undoStack.size(), 1u);
}

TEST_F(TimeEffectTest, ALosePlateWithNothingToFireStillHoldsASecond) {
    LoadLevel("Lose_1");
    auto* lose = dynamic_cast<LoseAbilityTile*>(TileNamed("Level/Lose Time"));
    ASSERT_TRUE(lose);
    // The player is placed directly instead of walking, so nothing has entered the plate yet and
    // the call below is its first visit.
    player_->transform().SetPosition(Vec3(4.0f, 1.0f, 0.0f));
    // Even with no mechanism to wait for, the first visit returns the minimum hold, which leaves
    // the loss time to be seen.
    EXPECT_FLOAT_EQ(lose->OnPlayerEnter(), LoseAbilityTile::kMinWait);
}

} // namespace
} // namespace qv::test
