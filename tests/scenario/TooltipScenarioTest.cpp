// Tooltips in shipped levels, headless: the pointer resting on the gravity button or on a tile
// that takes the abilities away shows the element's own text in the current language.
#include "abilities/LoseAbilityTile.h"
#include "app/Modules.h"
#include "localization/LocalizationManager.h"
#include "localization/Tooltip.h"
#include "localization/TooltipActivator.h"
#include "mechanics/Swap.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"

#include <SDL_hints.h>
#include <gtest/gtest.h>

namespace qv {
namespace {

class TooltipScenario : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        LocalizationManager::Reset();
        SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, "en_US");
        RegisterModules();
        InstallSystems(engine());
        ASSERT_TRUE(SceneManager::LoadBuildList());
    }
    void TearDown() override {
        EngineTest::TearDown();
        LocalizationManager::Reset();
    }
    // Rests the pointer at `at` for a second, frame by frame as the game's loop runs.
    void RestAt(const Vec2& at) {
        for (int i = 0; i < 70; ++i) {
            Input::BeginFrame();
            Input::InjectMouseMove(at);
            Step();
        }
    }
    static std::string Shown() {
        Tooltip* t = Tooltip::instance.get();
        return t && t->gameObject()->activeSelf() && t->text ? t->text->text : std::string();
    }
};

TEST_F(TooltipScenario, TheGravityButtonExplainsItself) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Gravity_1"));
    Step(2);
    auto swaps = scene().FindObjectsOfType<Swap>();
    ASSERT_FALSE(swaps.empty());
    Vec3 c[4];
    swaps[0]->GetComponent<RectTransform>()->GetWorldCorners(c);
    RestAt(Vec2((c[0] + c[2]) * 0.5f));
    EXPECT_EQ(Shown(), LocalizationManager::GetString("tooltip_gravity"));
    EXPECT_EQ(Shown(), "Turn gravity upside down");
}

TEST_F(TooltipScenario, ATileThatTakesTheAbilitiesSaysSo) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Lose_1"));
    Step(2);
    auto tiles = scene().FindObjectsOfType<LoseAbilityTile>();
    ASSERT_FALSE(tiles.empty());
    const Vec3 top = tiles[0]->transform().position() + Vec3(0, 0.5f, 0);
    RestAt(Vec2(Camera::main()->WorldToScreenPoint(top)));
    EXPECT_EQ(Shown(), "Stepping here takes your abilities away");
}

} // namespace
} // namespace qv
