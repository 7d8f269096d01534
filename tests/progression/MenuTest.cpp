// The menu's pages, keys and input mode; the event tab's date window; the first level's start
// logic; the overlay recording a solve; links.
#include "MapFixture.h"

#include "input/InputManager.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "progression/EventTab.h"
#include "progression/FirstLevelScript.h"
#include "progression/GameOverUI.h"
#include "progression/Hyperlink.h"
#include "progression/Skip.h"

namespace qv {
namespace {

using Tab = Menu::Tab;

// Puts a two-level map on top of the map fixture, with Tut_2 depending on Tut_1, and adds an
// InputManager because opening and closing the menu changes the input mode stack that these tests
// inspect.
class MenuPages : public test::MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        scene().CreateObject("InputManager")->AddComponent<InputManager>();
        Build({{"Tut_1"}, {"Tut_2", {"Tut_1"}}});
    }
    // Sends the press and the release in two separate input frames, with a step after each, so
    // components see one clean key-down and the key is up again before the next Press. One call
    // therefore moves the scene on by two steps.
    void Press(Key k) {
        Input::BeginFrame();
        Input::InjectKey(k, true);
        Step();
        Input::BeginFrame();
        Input::InjectKey(k, false);
        Step();
    }
    // Lists the tab buttons in the order map, story, settings, Halloween, so {false, true, false,
    // false} means that the story button alone is filled.
    std::vector<bool> Filled() const {
        return {menu_->mapButton->filled(), menu_->storyButton->filled(),
                menu_->settingsButton->filled(), menu_->halloweenButton->filled()};
    }
};

TEST_F(MenuPages, EscapeOpensOnTheMapAndStepsBackPageByPage) {
    struct Case {
        Tab from;
        bool closes;
        Tab to;
    };
    // A page that closes the menu names itself as the target, because closing leaves currentTab
    // where it was. The others go one page back: credits to settings, story and settings to the
    // map.
    const Case cases[] = {{Tab::Map, true, Tab::Map},
                          {Tab::Halloween, true, Tab::Halloween},
                          {Tab::Story, false, Tab::Map},
                          {Tab::Settings, false, Tab::Map},
                          {Tab::Credits, false, Tab::Settings}};
    for (const Case& c : cases) {
        // Gives the stack a known bottom entry for the menu mode to lie on. Each round must end
        // with just this entry, so setting the same mode again in the next round may not pile up
        // either.
        InputManager::SetMode(InputManager::NO_PLAYER_MOVEMENT);
        Press(Key::Escape);
        ASSERT_TRUE(menu_->isOpen());
        EXPECT_EQ(menu_->currentTab(), Tab::Map);
        EXPECT_EQ(InputManager::GetMode(), InputManager::MENU);
        EXPECT_EQ(Time::timeScale(), 0.0f) << "the level stands still";
        menu_->FocusTab(c.from);
        // The story page is left with the Tab key and the others with Escape, so the table covers
        // both keys.
        Press(c.from == Tab::Story ? Key::Tab : Key::Escape);
        EXPECT_EQ(menu_->isOpen(), !c.closes) << Menu::TabName(c.from);
        EXPECT_EQ(menu_->currentTab(), c.to) << Menu::TabName(c.from);
        // Rows that only step back still have the menu open. It has to be closed here, or the mode
        // and time checks below would see the menu's values.
        if (!c.closes) {
            menu_->CloseMenu();
        }
        EXPECT_EQ(InputManager::stack,
                  (std::vector<InputManager::InputMode>{InputManager::NO_PLAYER_MOVEMENT}))
            << "closing gives the mode back";
        EXPECT_EQ(Time::timeScale(), 1.0f);
    }
}

TEST_F(MenuPages, FocusShowsOnePageAndFillsItsTabButton) {
    menu_->OpenMenu(Tab::Story);
    EXPECT_TRUE(menu_->story->activeSelf());
    EXPECT_FALSE(menu_->map->activeSelf());
    EXPECT_TRUE(menu_->background_Story->activeSelf());
    EXPECT_EQ(Filled(), (std::vector<bool>{false, true, false, false}));
    menu_->FocusTab(Tab::Credits);
    EXPECT_EQ(Filled(), (std::vector<bool>{false, false, false, false})) << "credits has no tab";
    EXPECT_TRUE(menu_->credits->activeSelf());
    // Id 4 is the Halloween page, the highest valid id. The two calls after it try the first id on
    // either side of the range, 5 and -1, and the page must stay.
    menu_->FocusTabByID(4);
    EXPECT_EQ(Filled(), (std::vector<bool>{false, false, false, true}));
    menu_->FocusTabByID(5);
    menu_->FocusTabByID(-1);
    EXPECT_EQ(menu_->currentTab(), Tab::Halloween) << "ids outside 0 to 4 are ignored";
    // Opening an open menu changes the page only.
    menu_->OpenMenu(Tab::Map);
    menu_->CloseMenu();
    // Two OpenMenu calls are met by one CloseMenu. If the second opening had pushed the menu mode
    // again, two entries would be left.
    EXPECT_EQ(InputManager::stack.size(), 1u);
}

TEST_F(MenuPages, ThePlaytestRecordFollowsThePagesAndTheLevel) {
    AddTracking();
    // This is the name the record must return to once the menu closes.
    Map::lastloadedlevel = "Tut_2";
    menu_->OpenMenu(Tab::Story);
    EXPECT_EQ(Tracking::currentLevel, "Story");
    menu_->FocusTab(Tab::Credits);
    EXPECT_EQ(Tracking::currentLevel, "Credits");
    menu_->CloseMenu();
    EXPECT_EQ(Tracking::currentLevel, "Tut_2");
    // Loading a level straight from the open menu must record the new level, Tut_1, and not fall
    // back to Tut_2, which was loaded before.
    menu_->OpenMenu();
    map_->LoadLevel(Node("Tut_1"));
    EXPECT_EQ(Tracking::currentLevel, "Tut_1");
}

TEST_F(MenuPages, TheEventLevelOpensTheMenuOnTheEventPage) {
    // OpenMenu without a page chooses one from the biome of the last loaded level, so changing the
    // biome of Tut_2 is enough to move the opening page from the map to the event page.
    Node("Tut_2")->biome = Biome::EBiome::HALLOWEEN;
    Map::lastloadedlevel = "Tut_2";
    menu_->OpenMenu();
    EXPECT_EQ(menu_->currentTab(), Tab::Halloween);
}

TEST_F(MenuPages, FocusingTheMapTwicePlaysTheQueueOnce) {
    Map::lastloadedlevel = "Tut_1";
    map_->CompleteLevel();
    // Capturing starts after CompleteLevel, so the log holds only what follows from opening the
    // menu.
    LogCapture log;
    menu_->OpenMenu();
    // OpenMenu has already focused the map once. A second focus must not start the queue again,
    // which would show as repeated solve and unlock lines.
    menu_->FocusTab(Tab::Map);
    Play();
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"solve Tut_1", "unlock Tut_2"}));
}

TEST_F(MenuPages, TheTabButtonLooks) {
    FillButtoneffect* b = menu_->storyButton.get();
    b->detailColor = Color(0.2f, 0.3f, 0.4f, 1.0f);
    b->scaleFactor = 1.5f;
    // The scale and initialScale are set to the same 2 by hand, so the hover result can be worked
    // out: 2 * 1.5 = 3 on enter, and back to 2 on exit.
    b->detail->transform().SetLocalScale(Vec3(2.0f));
    b->initialScale = Vec3(2.0f);
    b->Fill();
    EXPECT_EQ(b->detail->GetComponent<Image>()->color, b->detailColor);
    // Draining returns the detail image to plain white, not to a colour remembered from before
    // Fill.
    b->Drain();
    EXPECT_EQ(b->detail->GetComponent<Image>()->color, Color(1.0f));
    PointerEventData e;
    b->OnPointerEnter(e);
    EXPECT_FLOAT_EQ(b->detail->transform().localScale().x, 3.0f);
    b->OnPointerExit(e);
    EXPECT_FLOAT_EQ(b->detail->transform().localScale().x, 2.0f);
}

TEST(EventTabWindow, FromOctoberFirstToNovemberTenthInclusive) {
    EventTab tab; // October 1 to November 10
    // The dates lie on both sides of each edge. October 31 must be inside although its day is
    // larger than the end day 10, so month and day have to be compared together.
    const struct {
        int month, day;
        bool inside;
    } cases[] = {{9, 30, false},  {10, 1, true}, {10, 31, true}, {11, 10, true},
                 {11, 11, false}, {1, 5, false}, {12, 31, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(tab.Inside(c.month, c.day), c.inside) << c.day << "." << c.month;
    }
    // With December 20 as start and January 6 as end, no date can be both on or after the start
    // and on or before the end. December 25 passes the first test and fails the second.
    EventTab newYear;
    newYear.startMonth = 12;
    newYear.startDay = 20;
    newYear.endMonth = 1;
    newYear.endDay = 6;
    EXPECT_FALSE(newYear.Inside(12, 25)) << "a window across the new year is never inside";
}

TEST(EventTabWindow, DatesAreReadAsRealCalendarDays) {
    // 2024 is a leap year and 2026 is not, so February 29 passes only for 2024. The last rows fail
    // on form instead: a short year, a one-digit month, a letter in the day, and no text.
    const struct {
        const char* text;
        bool ok;
    } cases[] = {{"2026-10-01", true},  {"2024-02-29", true},  {"2026-02-29", false},
                 {"2026-13-01", false}, {"2026-04-31", false}, {"26-10-01", false},
                 {"2026-1-01", false},  {"2026-10-0x", false}, {"", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(EventTab::ParseDate(c.text).has_value(), c.ok) << c.text;
    }
}

TEST_F(MenuPages, AnEventTabOutsideItsWindowHidesItselfAndSaysSo) {
    const struct {
        int month, day;
        bool override_, shown;
    } cases[] = {{9, 30, false, false}, {11, 10, false, true}, {9, 30, true, true}};
    for (const auto& c : cases) {
        // Fixes the date the tab takes as today, so the result does not depend on the clock of the
        // machine.
        EventTab::PinDate(EventTab::Date{c.month, c.day});
        SceneObject* o = scene().CreateObject("EventTab");
        // The object stays inactive while the component is added, so enableOverride is already set
        // when the tab wakes and checks the date. The log capture also has to exist before the
        // activation below.
        o->SetActive(false);
        o->AddComponent<EventTab>()->enableOverride = c.override_;
        LogCapture log;
        o->SetActive(true);
        Step();
        EXPECT_EQ(o->activeSelf(), c.shown) << c.day << "." << c.month;
        // The message must appear exactly when the tab is hidden. The third row lies outside the
        // window but is overridden, so it must stay visible and silent.
        EXPECT_EQ(log.Contains("EventtabDisabled due to date: " + std::to_string(c.day) + "." +
                               std::to_string(c.month)),
                  !c.shown);
    }
}

class FirstStart : public MenuPages {
protected:
    // Adds the start script and steps once so that its start logic runs. A second call within a
    // test stands for entering the first level again in the same run, because the static started
    // flag is kept between the calls.
    SceneObject* Start() {
        SceneObject* o = scene().CreateObject("FirstLevelScript");
        o->AddComponent<FirstLevelScript>();
        Step();
        return o;
    }
};

TEST_F(FirstStart, ANewPlayerPlaysTheFirstLevelAndIsGreetedOnce) {
    LogCapture log;
    Start();
    EXPECT_FALSE(menu_->isOpen());
    EXPECT_EQ(Map::lastloadedlevel, "Tut_1");
    EXPECT_TRUE(FirstLevelScript::started);
    // The greeting is logged at error level, so filtering by that level leaves it alone in the
    // list.
    EXPECT_EQ(log.Texts(LogLevel::Error), (std::vector<std::string>{"hello"}));
    EXPECT_EQ(Preferences::GetInt("said_hello"), 1);
    // Solving the first level and playing it again in the same run stays in the level.
    map_->CompleteLevel();
    // Tut_1 is solved by now, which would open the menu on the first start of a run. This is the
    // second start, so the menu stays closed and no second greeting is logged.
    Start();
    EXPECT_FALSE(menu_->isOpen());
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
}

TEST_F(FirstStart, AReturningPlayerStartsOnTheMapAtTheFirstUnsolvedLevel) {
    // A solved level in the save is what makes this a returning player. With Tut_1 done, Tut_2 is
    // the first level left.
    Savegame::SetSolved("Tut_1", true);
    LogCapture log;
    Start();
    EXPECT_TRUE(menu_->isOpen());
    EXPECT_EQ(menu_->currentTab(), Tab::Map);
    EXPECT_TRUE(log.Contains("assuming Tut_2 is the first uncleared level"));
    // Only the first start of a run.
    menu_->CloseMenu();
    Start();
    EXPECT_FALSE(menu_->isOpen());
}

TEST_F(FirstStart, AFullySolvedMapStartsOnTheMapWithoutAScroll) {
    map_->SolveAllLevels();
    LogCapture log;
    Start();
    EXPECT_TRUE(menu_->isOpen());
    EXPECT_FALSE(log.Contains("first uncleared level"));
}

TEST_F(MenuPages, TheGoalRecordsTheSolveBeforeTheOverlayHasFadedIn) {
    SceneObject* o = scene().CreateObject("Overlay");
    // Inactive until the screen, symbol and fade time are set, so the overlay wakes with its parts
    // in place.
    o->SetActive(false);
    auto* ui = o->AddComponent<GameOverUI>();
    ui->gOScreen = Ui("Screen", o);
    ui->symbolFull = Ui("Symbol", ui->gOScreen.get())->GetComponent<Image>();
    // A fade of three seconds is far longer than the single step after Win, so the checks run
    // while it is still going.
    ui->fadeDuration = 3.0f;
    o->SetActive(true);
    Map::lastloadedlevel = "Tut_1";
    ui->Win();
    Step();
    EXPECT_TRUE(ui->fade.IsActive());
    EXPECT_TRUE(Savegame::IsSolved("Tut_1"));
    // Reads the file itself, which shows that the solve has reached the disk and not just memory.
    EXPECT_EQ(Storage::ReadTextFile(dir_.File("0/solved.sav")).value_or(""), R"({"Tut_1":true})");
}

TEST_F(MenuPages, TheSkipButtonFollowsItsSettingAndSkipsToTheNextLevel) {
    // Only a stored 1 shows the button. The 2 checks that the setting is not read as "anything but
    // zero".
    for (const auto& [stored, shown] : {std::pair{1, true}, {0, false}, {2, false}}) {
        Preferences::SetInt("skipEnabled", stored);
        SceneObject* holder =
            Ui("Skip", scene().CreateObject("HUD")->AddComponent<RectTransform>()->gameObject(),
               false);
        holder->SetActive(false);
        auto* skip = holder->AddComponent<Skip>();
        skip->button = Ui("Btn_Skip", holder);
        skip->button->AddComponent<Button>();
        holder->SetActive(true);
        Step(2);
        EXPECT_EQ(skip->button->activeSelf(), shown) << "skipEnabled " << stored;
    }
    Map::lastloadedlevel = "Tut_1";
    // The last round stored 2, which turns skipping off, so the flag is switched on directly
    // before PerformSkip.
    Skip::skipEnabled = true;
    auto* skip = scene().FindObjectOfType<Skip>();
    skip->PerformSkip();
    EXPECT_TRUE(Savegame::IsSkipped("Tut_1"));
    EXPECT_EQ(Map::lastloadedlevel, "Tut_2") << "the one level it opened is next";
}

TEST(Links, OnlyWebAddressesAreOpened) {
    LogCapture log;
    Hyperlink link;
    // Each of these four is refused with a false result and one warning, which gives the count of
    // 4 below. The empty link counts as refused too.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", ""}) {
        link.link = bad;
        EXPECT_FALSE(link.OpenLink()) << bad;
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), 4);
}

} // namespace
} // namespace qv
