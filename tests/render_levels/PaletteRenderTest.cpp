// The colour-blind palette in a real window: the plate, the goal and the two pointer markers of
// the second tutorial level, drawn in the authored and in the safe colours. Every pair stays
// apart to normal eyes in both, and in the safe colours also as seen with protanopia and
// deuteranopia (simulated). The switch on the settings page shows without a reload.
// QV_RENDER_SHOTS names a folder to keep the pictures in, to look at.
#include "LevelWindowFixture.h"

#include "input/HoverIndicator.h"
#include "input/InputManager.h"
#include "input/TargetIndicator.h"
#include "platform/render/Camera.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/Storage.h"
#include "platform/ui/Toggle.h"
#include "presentation/ColorBlindPalette.h"
#include "progression/Menu.h"
#include "progression/Settings.h"
#include "progression/SettingsToggle.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace qv {
namespace {

using Mat = std::array<std::array<float, 3>, 3>;

// Colour-vision deficiencies at full severity, on linear RGB (Machado, Oliveira and Fernandes
// 2009).
constexpr Mat kNormal{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr Mat kProtanopia{{{0.152286f, 1.052583f, -0.204868f},
                           {0.114503f, 0.786281f, 0.099216f},
                           {-0.003882f, -0.048116f, 1.051998f}}};
constexpr Mat kDeuteranopia{{{0.367322f, 0.860646f, -0.227968f},
                             {0.280085f, 0.672501f, 0.047413f},
                             {-0.011820f, 0.042940f, 0.968881f}}};

float Linear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// CIELAB of an sRGB colour as `vision` sees it.
Vec3 Lab(const Color& c, const Mat& vision) {
    const float in[3] = {Linear(c.r), Linear(c.g), Linear(c.b)};
    float l[3];
    for (int i = 0; i < 3; ++i) {
        l[i] = std::clamp(vision[i][0] * in[0] + vision[i][1] * in[1] + vision[i][2] * in[2], 0.0f,
                          1.0f);
    }
    const float x = (0.4124f * l[0] + 0.3576f * l[1] + 0.1805f * l[2]) / 0.95047f;
    const float y = 0.2126f * l[0] + 0.7152f * l[1] + 0.0722f * l[2];
    const float z = (0.0193f * l[0] + 0.1192f * l[1] + 0.9505f * l[2]) / 1.08883f;
    const auto f = [](float t) {
        return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f;
    };
    return Vec3(116.0f * f(y) - 16.0f, 500.0f * (f(x) - f(y)), 200.0f * (f(y) - f(z)));
}

float Distance(const Color& a, const Color& b, const Mat& vision) {
    return glm::length(Lab(a, vision) - Lab(b, vision));
}

class PaletteRenderTest : public test::LevelWindowTest {
protected:
    PaletteRenderTest() : LevelWindowTest(1280, 720, "Quillvane palette render test") {}
    void SetUp() override {
        Storage::SetDataPathOverride(dir_.path());
        Preferences::Reset();
        LevelWindowTest::SetUp();
    }
    void TearDown() override {
        HoverIndicator::previewInteraction = false;
        TargetIndicator::moveConfirmation = false;
        LevelWindowTest::TearDown();
        Preferences::Reset();
    }

    struct Sample {
        Color plate, goal, hover, target;
    };
    // Shows both markers on plain tiles and reads the four colours from the picture.
    Sample Shoot(const std::string& file) {
        HoverIndicator::previewInteraction = true;
        TargetIndicator::moveConfirmation = true;
        HoverIndicator::instance->Hide();
        HoverIndicator::instance->Show(Vec3(4, 0.51f, 1), Vec3(0, 1, 0));
        // Caught while grown and not yet fading.
        TargetIndicator::instance->Perform(Vec3(1, 0.51f, 0), Vec3(0, 1, 0), [] {});
        auto shot = Frame(file, 12);
        EXPECT_TRUE(shot);
        Sample s{};
        if (!shot) {
            return s;
        }
        const Camera& cam = *Camera::main();
        SceneObject* hoverTop =
            HoverIndicator::instance->indicator->transform().Find("Top")->gameObject();
        s.plate = WorldPixel(*shot, cam, Vec3(2.2f, 0.56f, 0.2f));
        s.goal = WorldPixel(*shot, cam, Vec3(5.0f, 0.5f, 0.4f));
        s.hover = WorldPixel(*shot, cam, hoverTop->transform().position());
        s.target = WorldPixel(*shot, cam, Vec3(1, 0.51f, 0));
        TargetIndicator::instance->CancelMark();
        return s;
    }
    static void ExpectApart(const Sample& s, const Mat& vision, float least, const char* what) {
        const std::pair<const char*, Color> parts[] = {
            {"plate", s.plate}, {"goal", s.goal}, {"hover", s.hover}, {"target", s.target}};
        for (size_t i = 0; i < 4; ++i) {
            for (size_t j = i + 1; j < 4; ++j) {
                EXPECT_GT(Distance(parts[i].second, parts[j].second, vision), least)
                    << what << ": " << parts[i].first << " and " << parts[j].first;
            }
        }
    }
    test::TempDir dir_;
};

TEST_F(PaletteRenderTest, BothPalettesKeepPlateGoalAndMarkersApart) {
    if (IsSkipped()) {
        GTEST_SKIP();
    }
    ASSERT_TRUE(SceneManager::LoadSceneNow("Tut_2"));
    Frame("palette_boot.png", 2);
    ASSERT_TRUE(HoverIndicator::instance && TargetIndicator::instance && Settings::instance);
    // A reload would destroy the level's objects and with them this handle's target.
    const Handle<HoverIndicator> marker = HoverIndicator::instance;

    const Sample authored = Shoot("palette_authored.png");
    ExpectApart(authored, kNormal, 25.0f, "authored colours");

    // The page's toggle, as a click on it does.
    SettingsToggle* palette = nullptr;
    for (SettingsToggle* t :
         Settings::instance->gameObject()->GetComponentsInChildren<SettingsToggle>(true)) {
        if (t->label == ColorBlindPalette::kKey) {
            palette = t;
        }
    }
    ASSERT_TRUE(palette);
    Menu::instance->OpenMenu(Menu::Tab::Settings);
    palette->GetComponent<Toggle>()->SetIsOn(true);
    Menu::instance->CloseMenu();
    EXPECT_EQ(Preferences::GetInt(ColorBlindPalette::kKey, 0), 1);
    const Sample safe = Shoot("palette_safe.png");
    EXPECT_TRUE(marker && marker == HoverIndicator::instance) << "the level was reloaded";
    ExpectApart(safe, kNormal, 25.0f, "safe colours");
    ExpectApart(safe, kProtanopia, 25.0f, "safe colours, protanopia");
    ExpectApart(safe, kDeuteranopia, 25.0f, "safe colours, deuteranopia");
    EXPECT_GT(ColourDifference(authored.plate, safe.plate), 0.2f) << "the plate did not change";
    EXPECT_GT(ColourDifference(authored.hover, safe.hover), 0.2f) << "the marker did not change";

    // And back again, to the authored colours.
    Menu::instance->OpenMenu(Menu::Tab::Settings);
    palette->GetComponent<Toggle>()->SetIsOn(false);
    Menu::instance->CloseMenu();
    const Sample back = Shoot("palette_back.png");
    EXPECT_LT(ColourDifference(back.plate, authored.plate), 0.02f);
    EXPECT_LT(ColourDifference(back.goal, authored.goal), 0.02f);
    EXPECT_LT(ColourDifference(back.hover, authored.hover), 0.02f);
}

} // namespace
} // namespace qv
