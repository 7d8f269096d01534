// A level's group: named by the scene or taken from the scene's map node, and its music asked
// for on the scene's first frame.
#include "MapFixture.h"

#include "audio/MusicManager.h"
#include "platform/audio/AudioSource.h"
#include "progression/Biome.h"

namespace qv {
namespace {

class BiomeTest : public test::MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        SceneObject* o = scene().CreateObject("Music");
        o->SetActive(false);
        o->AddComponent<AudioSource>();
        music_ = o->AddComponent<MusicManager>();
        o->SetActive(true);
    }
    void TearDown() override {
        if (music_) {
            Destroy(music_->gameObject());
        }
        Step();
        MapTest::TearDown();
    }
    Biome* Start(Biome::EBiome sceneBiome) {
        SceneObject* o = scene().CreateObject("Systems");
        o->SetActive(false);
        auto* b = o->AddComponent<Biome>();
        b->sceneBiome = sceneBiome;
        o->SetActive(true);
        Step();
        return b;
    }
    MusicManager* music_ = nullptr;
};

TEST_F(BiomeTest, TheScenesGroupPlaysAndANamelessSceneTakesItsNodesGroup) {
    Build({{scene().name(), {}, false, false, false, false, Biome::EBiome::TIME}});
    const struct {
        Biome::EBiome authored, playing;
    } cases[] = {{Biome::EBiome::TELE, Biome::EBiome::TELE},
                 {Biome::EBiome::NONE, Biome::EBiome::TIME}};
    for (const auto& c : cases) {
        LogCapture log;
        Start(c.authored);
        EXPECT_EQ(Biome::currentBiome, c.playing);
        // No tracks are set up here: the music side says which group it was asked for.
        EXPECT_TRUE(log.Contains("no music for biome " +
                                 std::to_string(static_cast<int>(c.playing)) +
                                 " in levelMusic; the current track goes on"))
            << Biome::Name(c.playing);
    }
}

} // namespace
} // namespace qv
