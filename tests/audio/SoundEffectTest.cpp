/*
 * Checks how sound effects scale their audio sources by one shared volume. An effect remembers its
 * source's scene volume as its base and joins a static list, through which UpdateVolume recomputes
 * base times effectVolume for the live effects.
 */
#include "audio/SoundEffect.h"
#include "audio/AudioFixture.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

class SoundEffectTest : public test::AudioFixture {
protected:
    // The source gets its volume before the effect is added, because the effect takes its base
    // volume from it at that moment.
    SoundEffect* Effect(float sceneVolume, const std::string& name = "Fx") {
        SceneObject* o = scene().CreateObject(name);
        o->AddComponent<AudioSource>()->volume = sceneVolume;
        return o->AddComponent<SoundEffect>();
    }
};

TEST_F(SoundEffectTest, CreatedAtHalfEffectVolumePlaysAtHalfItsSceneVolume) {
    SoundEffect::effectVolume = 0.5f;
    SoundEffect* e = Effect(0.8f);
    EXPECT_FLOAT_EQ(e->baseVolume, 0.8f);
    EXPECT_FLOAT_EQ(e->auds->volume, 0.4f);
    e->auds->PlayOneShot(AudioClip::Load("music/tut"));
    Step();
    EXPECT_FLOAT_EQ(mixer().VolumeOf(1), 0.4f);
}

TEST_F(SoundEffectTest, UpdateVolumeReachesEveryLiveEffectFromItsBaseVolume) {
    SoundEffect* a = Effect(1.0f, "A");
    SoundEffect* b = Effect(0.5f, "B");
    SoundEffect::effectVolume = 0.2f;
    SoundEffect::UpdateVolume();
    EXPECT_FLOAT_EQ(a->auds->volume, 0.2f);
    // Scaled from its own base: 0.5 * 0.2 = 0.1.
    EXPECT_FLOAT_EQ(b->auds->volume, 0.1f);
    // Back up again: the base volume, not the scaled one, is the reference.
    SoundEffect::effectVolume = 1.0f;
    SoundEffect::UpdateVolume();
    EXPECT_FLOAT_EQ(b->auds->volume, 0.5f);
}

TEST_F(SoundEffectTest, TheListHoldsLiveEffectsInCreationOrder) {
    SoundEffect* a = Effect(1.0f, "A");
    SoundEffect* b = Effect(1.0f, "B");
    SoundEffect* c = Effect(1.0f, "C");
    ASSERT_EQ(SoundEffect::activeEffects.size(), 3u);
    EXPECT_EQ(SoundEffect::activeEffects[0], a);
    EXPECT_EQ(SoundEffect::activeEffects[2], c);
    // Destroying the middle one shows that the rest close up in order. The list is checked after a
    // step, when the destruction has taken effect.
    Destroy(b->gameObject());
    Step();
    ASSERT_EQ(SoundEffect::activeEffects.size(), 2u);
    EXPECT_EQ(SoundEffect::activeEffects[1], c);
    SoundEffect::UpdateVolume(); // nothing dangles
}

TEST_F(SoundEffectTest, WithoutASourceItStaysOutOfTheList) {
    SoundEffect* e = scene().CreateObject("Bare")->AddComponent<SoundEffect>();
    EXPECT_FALSE(e->auds);
    EXPECT_TRUE(SoundEffect::activeEffects.empty());
    SoundEffect::effectVolume = 0.5f;
    SoundEffect::UpdateVolume();
}

} // namespace
} // namespace qv
