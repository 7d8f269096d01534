// The colour-blind palette on the second tutorial level: the switch recolours the plates, the
// goal and the hover marker at the next frame and brings the authored colours back, keeps what
// is not its own (the plate's block and dot, the target marker) and the markers' transparency;
// a plate made later takes it too.
#include "presentation/ColorBlindPalette.h"
#include "input/HoverIndicator.h"
#include "input/TargetIndicator.h"
#include "mechanics/TriggerPlate.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "presentation/SceneryFixture.h"
#include "world/WinTile.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using CBP = ColorBlindPalette;

Color ColourOf(SceneObject* o, const std::string& path = "") {
    SceneObject* at = path.empty() ? o : o->transform().Find(path)->gameObject();
    if (auto* s = at->GetComponent<SpriteRenderer>()) {
        return s->color;
    }
    return at->GetComponent<MeshRenderer>()->material()->color();
}

void ExpectRgb(const Color& got, const Color& want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 1e-4f) << what;
    EXPECT_NEAR(got.g, want.g, 1e-4f) << what;
    EXPECT_NEAR(got.b, want.b, 1e-4f) << what;
}

class ColorBlindPaletteTest : public test::SceneryTest {
protected:
    void Load() {
        ASSERT_TRUE(SceneManager::LoadBuildList());
        ASSERT_TRUE(SceneManager::LoadSceneNow("Tut_2"));
        Step();
        auto plates = scene().FindObjectsOfType<TriggerPlate>(true);
        auto goals = scene().FindObjectsOfType<WinTile>(true);
        ASSERT_EQ(plates.size(), 1u);
        ASSERT_EQ(goals.size(), 1u);
        ASSERT_TRUE(HoverIndicator::instance && TargetIndicator::instance);
        plate_ = plates[0]->gameObject();
        goal_ = goals[0]->gameObject();
        hover_ = HoverIndicator::instance->indicator.get();
        target_ = TargetIndicator::instance->indicator.get();
    }
    static void SetPalette(bool on) { Preferences::SetInt(CBP::kKey, on ? 1 : 0); }
    SceneObject* plate_ = nullptr;
    SceneObject* goal_ = nullptr;
    SceneObject* hover_ = nullptr;
    SceneObject* target_ = nullptr;
};

TEST_F(ColorBlindPaletteTest, TheSwitchRecoloursTheLevelAndBringsItsColoursBack) {
    Load();
    const char* parts[][2] = {{"plate", "Regular/Plate"},
                              {"plate", "Single/Plate"},
                              {"plate", "Complex/Plate"},
                              {"plate", "Single/Plate/Dot"},
                              {"plate", ""},
                              {"goal", ""},
                              {"goal", "Beacon"},
                              {"hover", "Fill"},
                              {"hover", "Top"},
                              {"target", ""}};
    const auto owner = [this](const std::string& which) {
        return which == "plate"   ? plate_
               : which == "goal"  ? goal_
               : which == "hover" ? hover_
                                  : target_;
    };
    std::vector<Color> authored;
    for (const auto& [which, path] : parts) {
        authored.push_back(ColourOf(owner(which), path));
    }

    SetPalette(true);
    Step();
    ExpectRgb(ColourOf(plate_, "Regular/Plate"), CBP::kPlate, "plate");
    ExpectRgb(ColourOf(plate_, "Single/Plate"), CBP::kPlate, "single-use plate");
    ExpectRgb(ColourOf(plate_, "Complex/Plate"), CBP::kComplexPlate, "complex plate");
    ExpectRgb(ColourOf(goal_), CBP::kGoal, "goal");
    ExpectRgb(ColourOf(goal_, "Beacon"), CBP::kGoalAccent, "goal beacon");
    ExpectRgb(ColourOf(hover_, "Fill"), CBP::kMarker, "hover fill");
    ExpectRgb(ColourOf(hover_, "Top"), CBP::kMarker, "hover frame");
    // Not the palette's: the block under the plate, the dot that marks single use, and the
    // target marker, black in both.
    ExpectRgb(ColourOf(plate_, "Single/Plate/Dot"), authored[3], "dot");
    ExpectRgb(ColourOf(plate_), authored[4], "plate block");
    ExpectRgb(ColourOf(target_), authored[9], "target marker");
    // The see-through fill stays see-through.
    EXPECT_FLOAT_EQ(ColourOf(hover_, "Fill").a, authored[7].a);

    SetPalette(false);
    Step();
    for (size_t i = 0; i < authored.size(); ++i) {
        SCOPED_TRACE(std::string(parts[i][0]) + " " + parts[i][1]);
        const Color now = ColourOf(owner(parts[i][0]), parts[i][1]);
        ExpectRgb(now, authored[i], "authored again");
        EXPECT_FLOAT_EQ(now.a, authored[i].a);
    }
}

// A plate made while the level runs takes the palette at the next frame and gives its own
// colour back when the palette goes off.
TEST_F(ColorBlindPaletteTest, APlateMadeLaterTakesThePaletteAtTheNextFrame) {
    SetPalette(true);
    Load();
    SceneObject* later = SceneLoader::Instantiate(scene(), "TriggerPlate");
    ASSERT_TRUE(later);
    later->transform().SetPosition(Vec3(7, 0, 7));
    const Color authored = ColourOf(later, "Regular/Plate");
    ASSERT_GT(glm::distance(Vec3(authored.r, authored.g, authored.b),
                            Vec3(CBP::kPlate.r, CBP::kPlate.g, CBP::kPlate.b)),
              0.1f);
    Step();
    ExpectRgb(ColourOf(later, "Regular/Plate"), CBP::kPlate, "the new plate");
    ExpectRgb(ColourOf(later, "Complex/Plate"), CBP::kComplexPlate, "the new complex look");
    ExpectRgb(ColourOf(plate_, "Regular/Plate"), CBP::kPlate, "the first plate");
    SetPalette(false);
    Step();
    ExpectRgb(ColourOf(later, "Regular/Plate"), authored, "the new plate's own colour");
}

TEST_F(ColorBlindPaletteTest, AStoredChoiceHoldsFromTheFirstFrame) {
    SetPalette(true);
    Load();
    ExpectRgb(ColourOf(plate_, "Regular/Plate"), CBP::kPlate, "plate");
    ExpectRgb(ColourOf(goal_), CBP::kGoal, "goal");
}

} // namespace
} // namespace qv
