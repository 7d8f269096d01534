// The story page: unlocking cards, their flips and saving, the endings, scrolling and snapping,
// the drag detector, and the collectible groups and finale locks on the map.
#include "MapFixture.h"

#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollRect.h"
#include "progression/DraggDetector.h"
#include "progression/FinaleLock.h"
#include "progression/StoryManager.h"

#include <cmath>

namespace qv {
namespace {

using State = Panel::State;
// Distance between neighbouring cards. Card i lies at 700 * i inside the content, so the view is
// on card i when the content's x is -700 * i: card 3 gives -2100.
constexpr float kSpacing = 700.0f;

// Adds a complete story page to the map fixture and gathers error messages in errors_, so tests
// can compare their exact text.
class Story : public test::MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        logId_ = Log::Subscribe([this](const LogEntry& e) {
            if (e.level == LogLevel::Error) {
                errors_.push_back(e.text);
            }
        });
    }
    void TearDown() override {
        // The callback holds a pointer to this fixture, so it must be removed before the fixture
        // is taken down.
        Log::Unsubscribe(logId_);
        MapTest::TearDown();
    }

    // Twelve cards; 1 and 3 share "Pair", 8 and 9 are the endings, 2, 5 and 7 the collectible
    // groups' cards.
    StoryManager* MakeStory(bool finalNode = false, bool finalCleared = false) {
        std::vector<test::NodeSpec> nodes = {{"Tut_1"}};
        if (finalNode) {
            nodes.push_back({"StoryFinal", {}, false, false, false, true});
        }
        Build(nodes);
        if (finalNode && finalCleared) {
            // Set directly on the node, without playing the level or writing a save.
            Node("StoryFinal")->cleared = true;
        }
        SceneObject* page = Ui("StoryPage", menu_->story.get(), false);
        // The page is kept inactive until its lists are filled, because it numbers its cards on
        // waking and would otherwise find none.
        page->SetActive(false);
        auto* story = page->AddComponent<StoryManager>();
        SceneObject* view = Ui("Viewport", page);
        auto* scroll = view->AddComponent<ScrollRect>();
        // The content needs free movement, since one test moves it far past the last card, to -700
        // * 40.
        scroll->movementType = ScrollRect::MovementType::Unrestricted;
        SceneObject* content = Ui("Content", view, false);
        scroll->content = content->GetComponent<RectTransform>();
        story->storyScroll = scroll;
        story->draggable = view->AddComponent<DraggDetector>();
        const char* names[] = {"A", "Pair", "col0",       "Pair",       "C", "col1",
                               "D", "col2", "StoryFinal", "StoryFinal", "E", "F"};
        for (int i = 0; i < 12; ++i) {
            SceneObject* card = Ui("Card" + std::to_string(i), content, false);
            card->transform().SetLocalPosition(Vec3(kSpacing * i, 0.0f, 0.0f));
            Panel p;
            p.unlockingSceneName = names[i];
            p.collectableUnlock = i == 2 || i == 5 || i == 7;
            p.transform = card;
            p.image = "main" + std::to_string(i);
            // Only the two endings have a second picture. For the other cards an empty altImage
            // means there is none.
            p.altImage = i == 8 || i == 9 ? "alt" + std::to_string(i) : "";
            story->panels.push_back(p);
            story->panelImages.push_back(Ui("Picture", card)->GetComponent<Image>());
            story->captions.push_back(Ui("Caption", card, false));
            SceneObject* dot = Ui("Dot" + std::to_string(i), page);
            story->shortcutButtons.push_back(dot->AddComponent<Button>());
        }
        story->previousButton = Ui("Previous", page)->AddComponent<Button>();
        story->nextButton = Ui("Next", page)->AddComponent<Button>();
        SceneObject* flip = Ui("Flip", page);
        story->flipbuttons.push_back(flip->GetComponent<Image>());
        story->flipLock = Ui("Lock", flip)->GetComponent<Image>();
        story->star = Ui("Star", page, false);
        // The page wakes with its cards, then is hidden as the menu's other pages are.
        page->SetActive(true);
        // An object counts as active only if all its parents are. The menu and the story page are
        // therefore switched on for a moment so that the manager wakes, and the menu object is
        // then put back as it was found.
        const bool overlay = menu_->menuObject->activeSelf();
        menu_->menuObject->SetActive(true);
        menu_->story->SetActive(true);
        EXPECT_EQ(story->panels[11].index, 11) << "the cards are numbered on waking";
        menu_->story->SetActive(false);
        menu_->menuObject->SetActive(overlay);
        Step();
        return story;
    }
    // Reads the states from the save, not from the manager's cards, so a test can tell what has
    // been stored from what is only in memory. Cards without an entry count as LOCKED, and keys
    // outside 0 to n - 1 are ignored.
    static std::vector<State> Saved(size_t n = 12) {
        std::vector<State> out(n, State::LOCKED);
        for (const auto& [i, s] : Savegame::GetPanelStates().entries()) {
            if (i >= 0 && i < static_cast<int>(n)) {
                out[i] = s;
            }
        }
        return out;
    }
    // The counterpart of Saved: the states the cards hold in memory.
    static std::vector<State> States(const StoryManager* s) {
        std::vector<State> out;
        for (const Panel& p : s->panels) {
            out.push_back(p.state);
        }
        return out;
    }
    static float ContentX(const StoryManager* s) {
        return s->storyScroll->content->transform().localPosition().x;
    }
    // Writes all twelve cards to the save, with those not listed in their default state. It does
    // not touch the manager, whose cards take the states over at the next Unlock or SetupStoryUI.
    static void SaveStates(std::initializer_list<std::pair<int, State>> states) {
        std::vector<Panel> panels(12);
        for (auto [i, st] : states) {
            panels[i].state = st;
        }
        Savegame::SetPanelStates(panels);
    }

    int logId_ = 0;
    std::vector<std::string> errors_;
};

TEST_F(Story, TwoNewlyUnlockedCardsFlipInOrderAndSaveOnceAfterTheLast) {
    StoryManager* story = MakeStory();
    story->Unlock("Pair", true);
    EXPECT_EQ(Saved()[1], State::UNLOCKED) << "an unlock is saved at once";
    EXPECT_EQ(Saved()[3], State::UNLOCKED);
    story->SetupStoryUI();
    EXPECT_TRUE(story->inAnimation);
    EXPECT_EQ(story->ShownPicture(1), "");
    // Scroll, half turn, picture, half turn back: card 1 is done after 1.5 s, card 3 is not.
    Wait(1.2f);
    EXPECT_EQ(story->ShownPicture(1), "main1");
    EXPECT_EQ(story->ShownPicture(3), "");
    EXPECT_NEAR(ContentX(story), -kSpacing * 1, 1.0f) << "the view went to card 1 first";
    // 1.6 s have passed in all, just beyond the 1.5 s the first card takes.
    Wait(0.4f);
    EXPECT_EQ(story->panels[1].state, State::VISIBLE);
    EXPECT_EQ(story->panels[3].state, State::UNLOCKED);
    // The save is written once, after the last flip. Until then the file still says UNLOCKED,
    // although card 1 is VISIBLE in memory.
    EXPECT_EQ(Saved()[1], State::UNLOCKED) << "nothing is saved between the flips";
    // Brings the total to 3.2 s, past the 3 s that two cards need one after the other.
    Wait(1.6f);
    EXPECT_FALSE(story->inAnimation);
    EXPECT_EQ(Saved()[1], State::VISIBLE);
    EXPECT_EQ(Saved()[3], State::VISIBLE);
    EXPECT_EQ(story->ShownPicture(3), "main3");
    EXPECT_NEAR(ContentX(story), -kSpacing * 3, 1.0f);
    EXPECT_FLOAT_EQ(story->panels[3].transform->transform().localEulerAngles().y, 0.0f);
}

TEST_F(Story, AnInterruptedFlipPlaysAgainAtTheNextOpening) {
    StoryManager* story = MakeStory();
    story->Unlock("A", false);
    story->SetupStoryUI();
    Wait(0.7f); // turning, the picture not yet swapped
    // Stands for reopening the page in the middle of a flip. The save still says UNLOCKED, so the
    // card is found waiting and turns from the start.
    story->SetupStoryUI();
    EXPECT_EQ(Saved()[0], State::UNLOCKED);
    EXPECT_TRUE(story->inAnimation) << "the flip starts over";
    Wait(2.0f);
    EXPECT_EQ(Saved()[0], State::VISIBLE);
}

TEST_F(Story, ScrollRequestsWithoutFlipsJumpAtOnce) {
    StoryManager* story = MakeStory();
    SaveStates({{1, State::VISIBLE}, {3, State::VISIBLE}, {6, State::VISIBLE}});
    story->SetupStoryUI();
    // Checked without a wait: with no card to flip, the view must already be in place when
    // SetupStoryUI returns.
    EXPECT_FLOAT_EQ(ContentX(story), -kSpacing * 6) << "the view ends on the last revealed card";
    // A story node clicked for a card already shown: the walk stops there and asks for it.
    story->Unlock("Pair", true);
    EXPECT_EQ(story->panels[3].state, State::VISIBLE);
    story->SetupStoryUI();
    EXPECT_FALSE(story->inAnimation);
    // Both "Pair" cards are shown, and the request goes to card 1, the first the walk meets, not
    // to card 3.
    EXPECT_FLOAT_EQ(ContentX(story), -kSpacing * 1);
    // Without scrollThere it is only saved.
    story->Unlock("Pair", false);
    story->SetupStoryUI();
    // The earlier scroll request has been used up, so the view is back on the last revealed card.
    EXPECT_FLOAT_EQ(ContentX(story), -kSpacing * 6);
}

TEST_F(Story, TheWalkStopsAtARevealedCardAndUnlocksThoseBefore) {
    StoryManager* story = MakeStory();
    SaveStates({{3, State::VISIBLE}});
    // The walk goes through the cards in order. Card 1 is locked and gets unlocked, then card 3 is
    // already revealed and ends the walk. The early stop must still save card 1.
    story->Unlock("Pair", true);
    EXPECT_EQ(Saved()[1], State::UNLOCKED);
    EXPECT_EQ(Saved()[3], State::VISIBLE);
}

TEST_F(Story, TheFinalNodeRevealsTheAlternativeEndingsThenOnlyAsksToScroll) {
    StoryManager* story = MakeStory(true, true);
    story->Unlock("StoryFinal", false);
    // With the final node cleared, the endings go from locked straight to the alternative picture
    // and never wait with the main one.
    EXPECT_EQ(Saved()[8], State::ALTUNLOCKED);
    EXPECT_EQ(Saved()[9], State::ALTUNLOCKED);
    story->SetupStoryUI();
    // Long enough for both endings to flip in turn, at 1.5 s each.
    Wait(4.0f);
    EXPECT_EQ(Saved()[8], State::ALTVISIBLE);
    EXPECT_EQ(story->ShownPicture(9), "alt9");
    // Moves the view away first, so that the later check on card 8 proves a real scroll.
    story->ScrollToPanelInstant(0);
    story->Unlock("StoryFinal", false);
    EXPECT_EQ(Saved()[8], State::ALTVISIBLE) << "a second click changes nothing";
    story->SetupStoryUI();
    EXPECT_FLOAT_EQ(ContentX(story), -kSpacing * 8) << "it scrolls to the first ending";
    // With the main pictures up the click turns them back to the alternative ones.
    SaveStates({{8, State::VISIBLE}, {9, State::VISIBLE}});
    story->Unlock("StoryFinal", true);
    EXPECT_EQ(Saved()[8], State::ALTUNLOCKED);
    EXPECT_EQ(Saved()[9], State::ALTUNLOCKED);
}

TEST_F(Story, TheEndingsToggleOnlyOnceTheFinalNodeIsSolved) {
    struct Case {
        bool node, cleared, toggles;
    };
    for (Case c : {Case{false, false, false}, Case{true, false, false}, Case{true, true, true}}) {
        SCOPED_TRACE(std::to_string(c.node) + std::to_string(c.cleared));
        // Each round needs a fresh map, save and page, but the test framework prepares these only
        // once per test. The pair is therefore run by hand, in this order, so that the framework's
        // own calls still match up.
        TearDown();
        SetUp();
        StoryManager* story = MakeStory(c.node, c.cleared);
        SaveStates({{8, State::ALTVISIBLE}, {9, State::ALTVISIBLE}});
        story->SetupStoryUI();
        story->UpDateButtons();
        // The lock covers the flip button whenever toggling is not allowed, whether the final node
        // is absent or just not cleared.
        EXPECT_EQ(story->flipLock->gameObject()->activeSelf(), !c.toggles);
        // The button is mirrored while an alternative ending is up: -1 for the alternative
        // picture, 1 for the main one.
        EXPECT_FLOAT_EQ(story->flipbuttons[0]->transform().localScale().x, -1.0f);
        story->ToggleEndings();
        EXPECT_EQ(story->inAnimation, c.toggles);
        // Both endings are finished after 1.2 s, so they turn together, unlike newly unlocked
        // cards, which take 1.5 s each in turn.
        Wait(1.2f);
        EXPECT_FALSE(story->inAnimation);
        const State want = c.toggles ? State::VISIBLE : State::ALTVISIBLE;
        EXPECT_EQ(Saved()[8], want);
        EXPECT_EQ(Saved()[9], want);
        EXPECT_EQ(story->ShownPicture(8), c.toggles ? "main8" : "alt8");
        story->UpDateButtons();
        EXPECT_FLOAT_EQ(story->flipbuttons[0]->transform().localScale().x, c.toggles ? 1.f : -1.f);
        if (c.toggles) {
            story->ToggleEndings();
            Wait(1.2f);
            EXPECT_EQ(Saved()[9], State::ALTVISIBLE) << "and back";
        }
    }
}

TEST_F(Story, BadNamesAreReportedAndChangeNothing) {
    StoryManager* story = MakeStory();
    story->Unlock("Nowhere", true);
    // An assertion that ends the test, because the next line reads the first element.
    ASSERT_EQ(errors_.size(), 1u);
    // The text is compared letter by letter, including the dollar sign and the spelling, so a
    // change to the message must be made here too.
    EXPECT_EQ(errors_[0], "supposed to unlock '$Nowhere' but it does not unlock anything!");
    EXPECT_EQ(Savegame::GetPanelStates().size(), 0u) << "nothing is saved";
    EXPECT_FALSE(story->GetPanelUnlockState("Nowhere"));
    ASSERT_EQ(errors_.size(), 2u);
    EXPECT_EQ(errors_[1], "Looking up Panel unlock state for a Panal with an unlockign scene Name "
                          "that does not exits!");
    // Tut_1 belongs to no card but is a level on the map, so the answer follows that node's
    // cleared flag, as the two checks show.
    EXPECT_FALSE(story->GetPanelUnlockState("Tut_1"));
    Node("Tut_1")->cleared = true;
    EXPECT_TRUE(story->GetPanelUnlockState("Tut_1"));
}

TEST_F(Story, AClearedSaveLocksEverythingAgain) {
    StoryManager* story = MakeStory();
    story->Unlock("A", false);
    story->Unlock("C", false);
    story->SetupStoryUI();
    Wait(4.0f);
    ASSERT_EQ(Saved()[4], State::VISIBLE);
    // This changes the save only. The manager's cards still hold their old revealed states in
    // memory.
    Savegame::ClearAllData();
    // A story node click before the page reopens must not write the old cards back.
    story->Unlock("D", false);
    // Unlock saves the whole list of cards, so it has to take over the stored states first.
    // Otherwise cards 0 and 4 would return as revealed.
    EXPECT_EQ(Saved()[0], State::LOCKED);
    EXPECT_EQ(Saved()[4], State::LOCKED);
    EXPECT_EQ(Saved()[6], State::UNLOCKED);
    story->SetupStoryUI();
    EXPECT_EQ(story->ShownPicture(0), "");
    EXPECT_FALSE(story->captions[0]->activeSelf()) << "a locked card tells nothing";
    EXPECT_EQ(story->panels[0].state, State::LOCKED);
}

TEST_F(Story, StoredKeysBeyondTheCardsAreSkippedAndKept) {
    // The save must be loaded before panelStates is used directly in the next two lines.
    Savegame::MaybeLoad();
    Savegame::panelStates->Set(40, State::VISIBLE);
    Savegame::panelStates->Set(-1, State::VISIBLE);
    StoryManager* story = MakeStory();
    story->SetupStoryUI();
    EXPECT_EQ(States(story), std::vector<State>(12, State::LOCKED));
    story->Unlock("A", false);
    // Unlocking a card writes the states again, and key 40 must come through although no card has
    // that number.
    EXPECT_NE(Savegame::GetPanelStates().Find(40), nullptr);
}

TEST_F(Story, ButtonsFollowTheClosestCard) {
    StoryManager* story = MakeStory();
    struct Case {
        float x;
        int closest;
        bool prev, next;
    };
    // The closest card follows from -x / 700: 0.4 gives card 0, and 40 is held at the last card,
    // 11. At 0.5 both cards are 350 away. The previous button is off on card 0 and the next button
    // on card 11.
    const Case cases[] = {{0.0f, 0, false, true},
                          {-kSpacing * 0.5f, 1, true, true}, // a tie goes to the later card
                          {-kSpacing * 0.4f, 0, false, true},
                          {-kSpacing * 11, 11, true, false},
                          {-kSpacing * 40, 11, true, false}};
    // Two separate sprites are needed, since the check below compares pointers and two null
    // sprites would look the same.
    story->shortcutButtonSelected = std::make_shared<Sprite>();
    story->shortcutButtonNormal = std::make_shared<Sprite>();
    for (const Case& c : cases) {
        story->storyScroll->content->transform().SetLocalPosition(Vec3(c.x, 0.0f, 0.0f));
        EXPECT_EQ(story->ClosestPanel().index, c.closest) << c.x;
        story->UpDateButtons();
        EXPECT_EQ(story->previousButton->interactable, c.prev) << c.x;
        EXPECT_EQ(story->nextButton->interactable, c.next) << c.x;
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(story->shortcutButtons[i]->GetComponent<Image>()->sprite,
                      i == c.closest ? story->shortcutButtonSelected : story->shortcutButtonNormal);
        }
    }
}

TEST_F(Story, NextPreviousAndShortcutsScroll) {
    StoryManager* story = MakeStory();
    menu_->OpenMenu(Menu::Tab::Story);
    story->ScrollToPanelInstant(2);
    story->NextPanel();
    // A single scroll is finished within 0.6 s.
    Wait(0.6f);
    EXPECT_NEAR(ContentX(story), -kSpacing * 3, 0.5f);
    story->PreviousPanel();
    Wait(0.6f);
    EXPECT_NEAR(ContentX(story), -kSpacing * 2, 0.5f);
    story->shortcutButtons[9]->Press();
    Wait(0.6f);
    EXPECT_NEAR(ContentX(story), -kSpacing * 9, 0.5f);
    // While cards flip, the buttons do nothing.
    story->Unlock("A", false);
    story->SetupStoryUI();
    story->ToPanel(5);
    Wait(0.1f);
    // Sets the flag by hand, so the buttons are surely blocked for the next call, however far the
    // flip has come.
    story->inAnimation = true;
    story->ToPanel(11);
    Wait(0.6f);
    // x falls as the view moves towards later cards, so a value above -3500 means the view has not
    // reached card 5, and so not card 11 either.
    EXPECT_GT(ContentX(story), -kSpacing * 5);
}

TEST_F(Story, LettingGoSnapsToTheNearestCard) {
    StoryManager* story = MakeStory();
    menu_->OpenMenu(Menu::Tab::Story);
    Step();
    // Between cards 4 and 5 but nearer to 4, so the snap has to go back to -2800.
    story->storyScroll->content->transform().SetLocalPosition(Vec3(-kSpacing * 4.3f, 0, 0));
    // A snap starts only while moving is false, so this puts the page in the state a finished drag
    // leaves.
    story->moving = false;
    story->storyScroll->SetVelocity(Vec2(5.0f, 0.0f));
    Wait(0.55f);
    EXPECT_NEAR(ContentX(story), -kSpacing * 4, 1.0f);
    EXPECT_TRUE(story->moving) << "moving stays set until the next drag";
    // A held mouse button keeps the view held: a drag cancels the snap and no new one starts.
    story->storyScroll->content->transform().SetLocalPosition(Vec3(-kSpacing * 6.4f, 0, 0));
    // The button has to be held in the input and the detector told of the press. The view must
    // then rest at 6.4 cards for a whole second, longer than a snap takes.
    Input::BeginFrame();
    Input::InjectMouseButton(true);
    story->draggable->OnPress();
    Wait(1.0f);
    EXPECT_FALSE(story->moving);
    EXPECT_TRUE(story->draggable->dragged);
    EXPECT_FLOAT_EQ(ContentX(story), -kSpacing * 6.4f);
    // A new input frame with the button up ends the drag. Only now may the view settle on card 6.
    Input::BeginFrame();
    Input::InjectMouseButton(false);
    Wait(0.7f);
    EXPECT_FALSE(story->draggable->dragged);
    EXPECT_NEAR(ContentX(story), -kSpacing * 6, 1.0f);
}

TEST_F(Story, FullCollectibleGroupsUnlockTheirCardAndOpenTheirLock) {
    StoryManager* story = MakeStory();
    SceneObject* locks = Ui("FinaleLock", mapPage_, false);
    auto* fl = locks->AddComponent<FinaleLock>();
    fl->unlocked = std::make_shared<Sprite>();
    // The three groups share one FinaleLock. The lock images are added in group order, because a
    // group's number is also the index of its lock.
    for (int g = 0; g < 3; ++g) {
        fl->locks.push_back(Ui("Lock" + std::to_string(g), locks)->GetComponent<Image>());
        map_->collectibleDisplays[g]->fl = fl;
    }
    CollectibleDisplay* third = map_->collectibleDisplays[2].get();
    // Two of three shards found: shard 1 is fully opaque, shard 2 is drawn at half strength, and
    // the full picture stays hidden.
    third->SetCollectiblesDisplayed(2);
    EXPECT_FLOAT_EQ(third->shards[1]->color.a, 1.0f);
    EXPECT_FLOAT_EQ(third->shards[2]->color.a, 0.5f);
    EXPECT_FALSE(third->fullImg->activeSelf());
    EXPECT_EQ(story->GetCollectibleState(2), State::LOCKED);
    third->GoToCorrespondingPanel();
    EXPECT_EQ(menu_->currentTab(), Menu::Tab::Map) << "a locked group's panel is not shown";
    // The last shard does three things at once: it shows the full picture, unlocks card 7, the
    // third group's card, and opens lock 2.
    third->SetCollectiblesDisplayed(3);
    EXPECT_TRUE(third->fullImg->activeSelf());
    EXPECT_EQ(Saved()[7], State::UNLOCKED);
    EXPECT_TRUE(fl->isOpen(2));
    EXPECT_FALSE(fl->isOpen(1));
    EXPECT_EQ(story->GetCollectibleState(2), State::UNLOCKED);
    // Groups are numbered 0 to 2, so 3 does not exist and must count as locked.
    EXPECT_EQ(story->GetCollectibleState(3), State::LOCKED);
    menu_->OpenMenu(Menu::Tab::Map);
    third->GoToCorrespondingPanel();
    EXPECT_EQ(menu_->currentTab(), Menu::Tab::Story);
    // Leaves time for the scroll to card 7 and its flip.
    Wait(3.0f);
    EXPECT_EQ(Saved()[7], State::VISIBLE);
    EXPECT_NEAR(ContentX(story), -kSpacing * 7, 1.0f);
}

TEST_F(Story, TheStarShowsWhileACardWaits) {
    StoryManager* story = MakeStory();
    story->UpdateStar();
    EXPECT_FALSE(story->star->activeSelf());
    story->Unlock("A", false);
    // Unlock alone is not relied on to change the star; UpdateStar works it out from the cards.
    story->UpdateStar();
    EXPECT_TRUE(story->star->activeSelf());
    // Card A has only begun to flip here and is still waiting in the save, yet the star must
    // already be gone.
    story->SetupStoryUI();
    EXPECT_FALSE(story->star->activeSelf()) << "opening the page hides it";
}

} // namespace
} // namespace qv
