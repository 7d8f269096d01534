#include "abilities/Teleportanchor.h"
#include "camera/CameraRotation.h"
#include "localization/LocalizationManager.h"
#include "localization/LocalizedString.h"
#include "mechanics/Movement.h"
#include "mechanics/TriggerPlate.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/Player.h"
#include "support/PageLayout.h"
#include "tutorial/Tutorial1.h"
#include "tutorial/Tutorial5.h"
#include "tutorial/TutorialFixture.h"
#include "world/Tile.h"
#include "world/World.h"

namespace qv::test {
namespace {

// A level whose own script brings the hand, and the key of the hand's line there.
struct TutorialHand {
    const char* level;
    const char* plate; // pressed first: the hint waits for it
    float wait;        // until the hand shows
    const char* line;
};
constexpr TutorialHand kTeleportHand{"Tele_1", "Level/Plate", 4.5f, "hint_tap_button"};
constexpr TutorialHand kTimeHand{"Time_1", nullptr, 9.5f, "hint_tap_button"};

class HintScriptsTest : public TutorialTest {
protected:
    // Loads the level and waits until its script's hand shows.
    void WaitForTheHand(const TutorialHand& l) {
        LoadLevel(l.level);
        if (l.plate) {
            scene().Find(l.plate)->GetComponent<TriggerPlate>()->OnPlayerEnter();
        }
        Wait(l.wait);
    }
    // The key of the line that shows with the hint, or "" when none does.
    static std::string Label() {
        const TapIndicator* hand = TapIndicator::instance.get();
        if (hand && hand->tapLabel && hand->tapLabel->activeSelf()) {
            const LocalizedString* line = hand->tapLabel->GetComponent<LocalizedString>();
            return line ? line->key : "tap line without a key";
        }
        if (hand && hand->swipeLabel && hand->swipeLabel->activeSelf()) {
            return "hint_swipe";
        }
        return "";
    }
    void MovePlayer() {
        Transform& t = Player::instance->transform();
        t.SetPosition(t.position() + Vec3(0.01f, 0.0f, 0.0f));
    }
    Movement* Bridge() {
        SceneObject* o = scene().Find("Level/Bridge");
        return o ? o->GetComponent<Movement>() : nullptr;
    }
};

struct Delay {
    const char* level;
    float seconds; // from the start of the level, without the player moving
    const char* label;
};

TEST_F(HintScriptsTest, HintsAppearAfterTheirDelay) {
    const Delay cases[] = {
        {"Tut_1", 4.0f, "hint_tap"}, {"Tut_2", 4.0f, "hint_tap"}, {"Tut_3", 4.0f, "hint_swipe"}};
    for (const Delay& c : cases) {
        SCOPED_TRACE(c.level);
        LoadLevel(c.level);
        Wait(c.seconds - 0.1f);
        EXPECT_FALSE(HintRunning());
        EXPECT_EQ(Hand(), "none");
        EXPECT_EQ(Label(), "");
        Wait(0.2f);
        EXPECT_TRUE(HintRunning());
        EXPECT_EQ(Label(), c.label);
    }
}

// Any move hides the first level's hint at once and starts the four seconds again.
TEST_F(HintScriptsTest, MovingHidesTheTapHintUntilFourSecondsOfStillness) {
    LoadLevel("Tut_1");
    Wait(4.5f);
    ASSERT_TRUE(HintRunning());
    // The hand points at the script's object, where the level wants the tap.
    SceneObject* spot = scene().Find("Tutorial1");
    ASSERT_TRUE(spot);
    const Vec3 p = Camera::main()->WorldToScreenPoint(spot->transform().position());
    EXPECT_NEAR(TapIndicator::instance->screenPoint().x, p.x, 0.5f);
    EXPECT_NEAR(TapIndicator::instance->screenPoint().y, p.y, 0.5f);

    MovePlayer();
    Step();
    EXPECT_FALSE(HintRunning());
    EXPECT_EQ(Hand(), "none");
    Wait(3.8f);
    EXPECT_FALSE(HintRunning());
    Wait(0.3f);
    EXPECT_TRUE(HintRunning());
}

// The hint loops lifted for half a second, touching for one.
TEST_F(HintScriptsTest, TapHintAlternatesTheHands) {
    LoadLevel("Tut_1");
    Wait(4.0f);
    Step(); // the hint starts on this frame
    EXPECT_EQ(Hand(), "noTap");
    Wait(0.55f);
    EXPECT_EQ(Hand(), "tap");
    Wait(1.0f);
    EXPECT_EQ(Hand(), "noTap");
}

TEST_F(HintScriptsTest, PlateHintEndsWhenThePlatformLeavesItsFirstStop) {
    LoadLevel("Tut_2");
    Wait(4.5f);
    ASSERT_TRUE(HintRunning());
    ASSERT_TRUE(Bridge());
    Bridge()->SetState(1, false);
    Step();
    EXPECT_FALSE(HintRunning());
    EXPECT_EQ(Hand(), "none");
    EXPECT_FALSE(scene().Find("Tutorial2")->activeSelf());
}

TEST_F(HintScriptsTest, SwipeHintEndsWithAnyTurn) {
    for (const int turn : {1, -1}) {
        LoadLevel("Tut_3");
        Wait(4.5f);
        ASSERT_TRUE(HintRunning());
        scene().FindObjectOfType<CameraRotation>()->SetRotation(turn);
        Step();
        EXPECT_FALSE(HintRunning()) << turn;
        EXPECT_EQ(Label(), "") << turn;
        EXPECT_FALSE(scene().Find("Tutorial3")->activeSelf()) << turn;
    }
}

struct Swipe {
    int w, h;
    Vec2 start, end;
};

TEST_F(HintScriptsTest, SwipeRunsAcrossHalfTheSmallerSideAQuarterUp) {
    const Swipe cases[] = {{1920, 1080, {690, 270}, {1230, 270}},
                           {1280, 720, {460, 180}, {820, 180}},
                           {1001, 777, {306, 194}, {694, 194}},
                           {720, 1280, {180, 320}, {540, 320}}};
    for (const Swipe& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        EXPECT_EQ(TapIndicator::SwipeStart(c.w, c.h), c.start);
        EXPECT_EQ(TapIndicator::SwipeEnd(c.w, c.h), c.end);
    }
    // And the hand goes there: at the start, then after the move at the end.
    Device::SetScreen(1920, 1080, 96.0f);
    LoadLevel("Tut_3");
    Wait(4.0f);
    Step();
    EXPECT_EQ(TapIndicator::instance->screenPoint(), Vec2(690, 270));
    Wait(1.55f);
    EXPECT_EQ(TapIndicator::instance->screenPoint(), Vec2(1230, 270));
    Device::SetScreen(1280, 720, 96.0f);
}

// A platform's hint: 2 s after it reaches its second stop, once per arrival; gone at the first.
TEST_F(HintScriptsTest, PlatformHintFollowsTheStops) {
    LoadLevel("Tut_2");
    scene().Find("Tutorial2")->SetActive(false);
    SceneObject* o = scene().CreateObject("Tutorial5");
    Tutorial5* t = o->AddComponent<Tutorial5>();
    t->mover = Bridge();
    t->tap = TapIndicator::instance.get();
    Step();
    Bridge()->SetState(1, false);
    Wait(1.9f);
    EXPECT_FALSE(HintRunning());
    Wait(0.2f);
    ASSERT_TRUE(HintRunning());
    const TweenSequence first = TapIndicator::instance->seq;
    Wait(5.0f); // staying at the stop shows it once
    EXPECT_TRUE(TapIndicator::instance->seq == first);
    Bridge()->SetState(0, false);
    Step();
    EXPECT_FALSE(HintRunning());
    Bridge()->SetState(1, false);
    Wait(1.9f);
    EXPECT_FALSE(HintRunning());
    Wait(0.2f);
    EXPECT_TRUE(HintRunning());
}

// The platform level: its goal is out of reach until the view turns to step 1, where the lift
// at the far ledge lines up with the start in the picture. The plate calls the lift over to the
// start; 2 s after it set off the hand taps over it, and from there too only the turned view
// reaches the goal. A second press sends it back and ends the hint.
TEST_F(HintScriptsTest, PlatformLevelNeedsTheTurnAndPointsAtTheLift) {
    LoadLevel("Tut_5");
    Player* player = Player::instance.get();
    Tile* goal = scene().Find("Level/Goal")->GetComponent<Tile>();
    Movement* lift = scene().Find("Level/Lift")->GetComponent<Movement>();
    Tile* liftTile = scene().Find("Level/Lift/Lift Tile")->GetComponent<Tile>();
    TriggerPlate* plate = scene().Find("Level/Plate")->GetComponent<TriggerPlate>();
    CameraRotation* view = CameraRotation::instance;
    ASSERT_TRUE(player && goal && lift && liftTile && plate && view);
    const auto turnTo = [&](int step) {
        view->SetRotation(step);
        Wait(2.0f);
        ASSERT_TRUE(CameraRotation::IsIso()) << step;
    };
    const auto reachableAt = [&](int step) {
        turnTo(step);
        return player->FindPathTo(goal).has_value();
    };
    for (const int step : {0, -1, 2}) {
        EXPECT_FALSE(reachableAt(step)) << step;
    }
    EXPECT_TRUE(reachableAt(1));
    turnTo(0);

    plate->OnPlayerEnter(); // the lift's stop changes as it sets off
    Wait(1.9f);
    EXPECT_FALSE(HintRunning());
    Wait(0.2f);
    ASSERT_TRUE(HintRunning());
    EXPECT_EQ(Label(), "hint_tap");
    const RectTransform* hand = TapIndicator::instance->GetComponent<RectTransform>();
    const Vec3 over = Camera::main()->WorldToScreenPoint(liftTile->transform().position());
    EXPECT_NEAR(hand->anchorMin.x * Device::screenWidth(), over.x, 1.0f);
    EXPECT_NEAR(hand->anchorMin.y * Device::screenHeight(), over.y, 1.0f);
    EXPECT_TRUE(player->FindPathTo(liftTile));
    for (const int step : {0, -1, 2}) {
        EXPECT_FALSE(reachableAt(step)) << step;
    }
    EXPECT_TRUE(reachableAt(1));
    turnTo(0);

    plate->OnPlayerExit();
    plate->OnPlayerEnter();
    Step();
    EXPECT_FALSE(HintRunning());
    Wait(lift->easeDuration + 0.1f);
    EXPECT_FALSE(player->FindPathTo(liftTile));
    EXPECT_TRUE(reachableAt(1));
}

// The first teleport level starts with the anchor on the start tile; the hint over the button
// comes 4 s after the far plate has cut the way home (an undo that lifts the plate starts the
// wait again) and ends once the player has jumped back.
TEST_F(HintScriptsTest, FirstTeleportLevelStartsWithTheAnchorPlaced) {
    LoadLevel("Tele_1");
    Teleportanchor* anchor = Teleportanchor::instance.get();
    TriggerPlate* plate = scene().Find("Level/Plate")->GetComponent<TriggerPlate>();
    ASSERT_TRUE(anchor && plate);
    EXPECT_TRUE(anchor->isSet);
    EXPECT_EQ(anchor->t.get(), scene().Find("Level/Tile (0, 0, 0)")->GetComponent<Tile>());
    Wait(6.0f);
    EXPECT_FALSE(HintRunning()) << "the way home is still open";

    plate->OnPlayerEnter();
    Wait(2.0f);
    plate->ApplyState(TriggerPlate::TriggerPlateState(false, false, true));
    Wait(3.0f);
    EXPECT_FALSE(HintRunning()) << "the lifted plate started the wait again";

    plate->OnPlayerEnter();
    Wait(3.9f);
    EXPECT_FALSE(HintRunning());
    Wait(0.2f);
    ASSERT_TRUE(HintRunning());
    MovePlayer(); // moving does not end this hint
    Wait(0.5f);
    EXPECT_TRUE(HintRunning());
    anchor->UseTeleportAnchor();
    Wait(1.0f);
    EXPECT_FALSE(anchor->isSet);
    EXPECT_FALSE(HintRunning());
    EXPECT_FALSE(scene().Find("Tele0")->activeSelf());
}

// The line under the hand stays on the screen at every window size: in the first teleport and
// time levels the hand points at an ability button near the bottom edge.
TEST_F(HintScriptsTest, TheHintsLineStaysOnTheScreen) {
    const TutorialHand levels[] = {kTeleportHand, kTimeHand};
    const std::pair<int, int> screens[] = {{1280, 720}, {1024, 768}, {1600, 800}, {800, 600}};
    for (const auto& [width, height] : screens) {
        Device::SetScreen(width, height, 96.0f);
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        const auto onScreen = [w, h](const ScreenBox& b) {
            return b.x0 >= -0.5f && b.y0 >= -0.5f && b.x1 <= w + 0.5f && b.y1 <= h + 0.5f;
        };
        for (const auto& l : levels) {
            SCOPED_TRACE(std::string(l.level) + " at " + std::to_string(width) + "x" +
                         std::to_string(height));
            WaitForTheHand(l);
            ASSERT_TRUE(HintRunning());
            ASSERT_EQ(Label(), l.line);
            TapIndicator* hand = TapIndicator::instance.get();
            const ScreenBox line = BoxOf(hand->tapLabel.get());
            EXPECT_TRUE(onScreen(line))
                << line.x0 << " " << line.y0 << " " << line.x1 << " " << line.y1;
            // It does not cover the button the finger is on (the hand's pivot).
            const ScreenBox handBox = BoxOf(hand->gameObject());
            const Vec2 pivot = hand->GetComponent<RectTransform>()->pivot;
            const Vec2 finger(handBox.x0 + (handBox.x1 - handBox.x0) * pivot.x,
                              handBox.y0 + (handBox.y1 - handBox.y0) * pivot.y);
            EXPECT_GT(line.y0, finger.y) << "the line lies on the spot the hand points at";
        }

        // A tap anywhere on the screen: under the hand where there is room, above the spot
        // near the bottom, moved in from the sides.
        LoadLevel("Tut_1");
        TapIndicator* hand = TapIndicator::instance.get();
        const struct {
            Vec2 point;
            bool under;
        } taps[] = {{{w / 2, h / 2}, true}, {{10, 10}, false},        {{w - 10, 10}, false},
                    {{10, h - 10}, true},   {{w - 10, h - 10}, true}, {{w / 2, 30}, false}};
        for (const auto& t : taps) {
            SCOPED_TRACE(::testing::Message() << "tap at " << t.point.x << ", " << t.point.y
                                              << " on " << width << "x" << height);
            hand->IndicateTapAt(t.point);
            Step();
            const ScreenBox line = BoxOf(hand->tapLabel.get());
            EXPECT_TRUE(onScreen(line))
                << line.x0 << " " << line.y0 << " " << line.x1 << " " << line.y1;
            if (t.under) {
                EXPECT_LT(line.y1, t.point.y);
            } else {
                EXPECT_GT(line.y0, t.point.y);
            }
            EXPECT_LT(std::abs((line.x0 + line.x1) / 2 - t.point.x), (line.x1 - line.x0) / 2)
                << "the line stays by the hand";
        }
        hand->Stop();
    }
    Device::SetScreen(1280, 720, 96.0f);
}

// The line under the hand says what the tapped thing does: walk there for a tile, use it for
// the ability button the first teleport and time levels point at, nothing for a block's side.
// It reads in every language, fits its box and stays on the screen, and the same hand goes
// back to the walk line for the next tile.
TEST_F(HintScriptsTest, TheTapLineSaysWhatTheHandPointsAt) {
    const TutorialHand levels[] = {{"Tut_1", nullptr, 4.5f, "hint_tap"},
                                   {"Tut_2", nullptr, 4.5f, "hint_tap"},
                                   kTeleportHand,
                                   kTimeHand};
    const std::pair<int, int> screens[] = {{1280, 720}, {800, 600}};
    for (const auto& [width, height] : screens) {
        Device::SetScreen(width, height, 96.0f);
        for (const auto& l : levels) {
            SCOPED_TRACE(std::string(l.level) + " at " + std::to_string(width) + "x" +
                         std::to_string(height));
            WaitForTheHand(l);
            ASSERT_TRUE(HintRunning());
            EXPECT_EQ(Label(), l.line);
            TapIndicator* hand = TapIndicator::instance.get();
            for (const std::string& lang : LocalizationManager::GetLanguages()) {
                SCOPED_TRACE(lang);
                LocalizationManager::SetLanguage(lang);
                Step();
                const Text* text = hand->tapLabel->GetComponent<Text>();
                ASSERT_TRUE(text);
                EXPECT_EQ(text->text, LocalizationManager::GetString(l.line));
                for (const std::string& fault :
                     LayoutFaults(hand->tapLabel.get(), static_cast<float>(width),
                                  static_cast<float>(height))) {
                    ADD_FAILURE() << fault;
                }
            }
            LocalizationManager::SetLanguage("en");

            // The next hint of the same hand: a tile, then a block's side.
            Tile* tile = World::TryGetTile(GridPos{0, 0, 0});
            ASSERT_TRUE(tile);
            hand->IndicateTapOn(tile);
            Step();
            EXPECT_EQ(Label(), "hint_tap");
            EXPECT_EQ(hand->tapLabel->GetComponent<Text>()->text,
                      LocalizationManager::GetString("hint_tap"));
            hand->IndicateTap(tile->gameObject(), TapOn::Block);
            Step();
            EXPECT_EQ(Label(), "");
            EXPECT_TRUE(HintRunning()) << "the hand still taps, without a line";
            hand->Stop();
        }
    }
    Device::SetScreen(1280, 720, 96.0f);
}

// A new hint replaces the running one: only one loop drives the hand.
TEST_F(HintScriptsTest, ASecondHintReplacesTheFirst) {
    LoadLevel("Tut_1");
    TapIndicator* hand = TapIndicator::instance.get();
    hand->IndicateTap(scene().Find("Tutorial1"));
    TweenSequence first = hand->seq;
    hand->IndicateSwipeRight();
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(hand->seq.IsActive());
    EXPECT_EQ(Hand(), "none");
    hand->Stop();
    EXPECT_FALSE(hand->seq.IsActive());
    EXPECT_EQ(Hand(), "none");
}

} // namespace
} // namespace qv::test
