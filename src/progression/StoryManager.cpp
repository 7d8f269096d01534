/*
 * Saved states are copied into the story cards, Unlock marks cards as waiting and saves them, and
 * SetupStoryUI draws the page and has AnimateAllUnlocks flip the waiting cards one after another.
 * Scrolling means moving the scroll content to minus the x of a card. Every tween goes into the
 * one sequence seq, and a new sequence is built only after the old one is killed. While
 * inAnimation is set, the navigation and flip handlers and Update do nothing, so they cannot cut a
 * reveal short.
 */
#include "progression/StoryManager.h"

#include "platform/core/Log.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "progression/Achievement.h"
#include "progression/BindClick.h"
#include "progression/DraggDetector.h"
#include "progression/Map.h"
#include "progression/Menu.h"
#include "progression/Savegame.h"
#include "progression/StoryNode.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// Positions of the two ending cards, counted from zero: a story needs at least ten cards before
// its endings can be unlocked or flipped.
constexpr int kEndingA = 8;
constexpr int kEndingB = 9;
// Length of half a flip: a card turns edge-on in this time, swaps its picture and takes as long to
// turn back.
constexpr float kFlipHalf = 0.5f;

} // namespace

void StoryManager::Reflect(FieldVisitor& v) {
    QV_FIELD(v, panelImages);
    QV_FIELD(v, flipbuttons);
    QV_FIELD(v, flipLock);
    QV_FIELD(v, panels);
    QV_FIELD(v, lockedImage);
    QV_FIELD(v, storyScroll);
    QV_FIELD(v, velocityThreshold);
    QV_FIELD(v, transitionduration);
    QV_FIELD(v, collectablesOwned);
    QV_FIELD(v, star);
    QV_FIELD(v, moving);
    QV_FIELD(v, inAnimation);
    QV_FIELD(v, currentPanelIndex);
    QV_FIELD(v, previousButton);
    QV_FIELD(v, nextButton);
    QV_FIELD(v, shortcutButtons);
    QV_FIELD(v, shortcutButtonNormal);
    QV_FIELD(v, shortcutButtonSelected);
    QV_FIELD(v, draggable);
    QV_FIELD(v, captions);
}

// The saved states are read first because that also numbers the cards, and ClosestPanel's callers
// rely on those numbers. Callbacks stored outside this object hold weak handles, so one that fires
// after the manager is gone does nothing.
void StoryManager::Awake() {
    instance = this;
    UpdatePanelUnlockStates();
    shown_.assign(panels.size(), "");
    Handle<StoryManager> weak(this);
    StoryNode::unlockStory = [weak](const std::string& name, bool scroll) {
        if (StoryManager* s = weak.get()) {
            s->Unlock(name, scroll);
        }
    };
    Menu::setupStory = [weak] {
        if (StoryManager* s = weak.get()) {
            s->SetupStoryUI();
        }
    };
    BindClick(previousButton.get(), this, &StoryManager::PreviousPanel);
    BindClick(nextButton.get(), this, &StoryManager::NextPanel);
    for (size_t i = 0; i < shortcutButtons.size(); ++i) {
        if (Button* b = shortcutButtons[i].get()) {
            const int index = static_cast<int>(i);
            b->onClick.AddListener([weak, index] {
                // Tested at click time, since there may be more shortcut buttons than cards.
                if (StoryManager* s = weak.get(); s && index < static_cast<int>(s->panels.size())) {
                    s->ToPanel(index);
                }
            });
        }
    }
    for (const Handle<Image>& f : flipbuttons) {
        if (f) {
            BindClick(f->GetComponent<Button>(), this, &StoryManager::ToggleEndings);
        }
    }
}

void StoryManager::Start() {
    UpdateStar();
}

void StoryManager::OnDestroy() {
    seq.Kill();
    // Only the manager that is still the current one clears the shared hooks. If a newer one has
    // woken already, the hooks are its own and must stay.
    if (instance.get() == this) {
        instance = nullptr;
        StoryNode::unlockStory = nullptr;
        Menu::setupStory = nullptr;
    }
}

// Changes the states only; the pictures on screen follow later, through Show or ShowLocked.
void StoryManager::UpdatePanelUnlockStates() {
    // Every entry point comes through here, so cards added after waking are numbered too.
    for (size_t i = 0; i < panels.size(); ++i) {
        panels[i].index = static_cast<int>(i);
    }
    for (const auto& [index, state] : Savegame::GetPanelStates().entries()) {
        // A key from an older story or a hand-edited file stays in the file but is no card here.
        if (index >= 0 && index < static_cast<int>(panels.size())) {
            panels[index].state = state;
        }
    }
}

void StoryManager::SavePanelUnlockStates() {
    Savegame::SetPanelStates(panels);
}

// Without a map, or without a live "StoryFinal" level in it, the final counts as not cleared.
bool StoryManager::FinalCleared() const {
    if (!Map::instance) {
        return false;
    }
    const Handle<Level>* node = Map::instance->levels.Find("StoryFinal");
    return node && *node && (*node)->cleared;
}

// Marks cards as waiting but draws nothing: the picture changes when SetupStoryUI plays the
// reveal. A name that matches no card is logged and nothing is saved.
void StoryManager::Unlock(const std::string& unlockName, bool scrollThere) {
    // The save game is the truth: after a reset the cards here may still hold old states.
    UpdatePanelUnlockStates();
    if (unlockName == "StoryFinal") {
        if (static_cast<int>(panels.size()) <= kEndingB) {
            Log::Error("The story has no ending panels to unlock for 'StoryFinal'");
            return;
        }
        // An alternative ending already on show needs no new reveal, so the page will just scroll
        // to it. Otherwise both ending cards are set to wait, even if they show their normal
        // picture.
        if (panels[kEndingA].state == Panel::State::ALTVISIBLE) {
            desiredPanelIndex = kEndingA;
        } else {
            panels[kEndingA].state = Panel::State::ALTUNLOCKED;
            panels[kEndingB].state = Panel::State::ALTUNLOCKED;
        }
        Achievement::UnlockPicture(11);
    } else {
        std::vector<Panel*> matching;
        for (Panel& p : panels) {
            if (p.unlockingSceneName == unlockName) {
                matching.push_back(&p);
            }
        }
        if (matching.empty()) {
            Log::Error("supposed to unlock '$" + unlockName + "' but it does not unlock anything!");
            return;
        }
        for (Panel* p : matching) {
            // A visible match ends the loop, so it and the matches after it keep their state.
            if (p->state == Panel::State::VISIBLE) {
                if (scrollThere) {
                    desiredPanelIndex = p->index;
                }
                break;
            }
            p->state = Panel::State::UNLOCKED;
        }
    }
    SavePanelUnlockStates();
    UpdateStar();
}

void StoryManager::SetupStoryUI() {
    UpdatePanelUnlockStates();
    for (size_t i = 0; i < panels.size(); ++i) {
        const Panel& p = panels[i];
        if (p.state == Panel::State::ALTVISIBLE || p.state == Panel::State::VISIBLE) {
            Show(static_cast<int>(i), p.state == Panel::State::ALTVISIBLE ? p.altImage : p.image);
            // Each open card scrolls in turn, so the last one wins: with cards 0, 1 and 3 open,
            // the page rests on card 3 until AnimateAllUnlocks moves it on.
            ScrollToPanelInstant(static_cast<int>(i));
        } else {
            // Waiting cards are drawn locked too, so that the flip has something to reveal.
            ShowLocked(static_cast<int>(i));
        }
    }
    if (star) {
        star->SetActive(false);
    }
    AnimateAllUnlocks();
}

void StoryManager::AnimateAllUnlocks() {
    seq.Kill();
    inAnimation = false;
    seq = Tween::Sequence();
    for (Panel& p : panels) {
        if (p.state == Panel::State::UNLOCKED || p.state == Panel::State::ALTUNLOCKED) {
            inAnimation = true;
            AnimateUnlock(p);
        }
    }
    if (inAnimation) {
        // Appended after all the flips, so the row ends at the wanted card and not at the last one
        // revealed.
        if (desiredPanelIndex && *desiredPanelIndex >= 0 &&
            *desiredPanelIndex < static_cast<int>(panels.size())) {
            AnimateScrollToPanel(panels[*desiredPanelIndex].transform);
        }
        Handle<StoryManager> weak(this);
        // The visible states reach the save game only here, after the last flip. If the page is
        // set up again before that, the cards are read back as still waiting and the reveal starts
        // over.
        seq.AppendCallback([weak] {
            if (StoryManager* s = weak.get()) {
                s->SavePanelUnlockStates();
                s->inAnimation = false;
            }
        });
        seq.SetUpdate(true);
    } else {
        seq.Kill();
        if (desiredPanelIndex && *desiredPanelIndex >= 0 &&
            *desiredPanelIndex < static_cast<int>(panels.size())) {
            ScrollToPanelInstant(*desiredPanelIndex);
        }
    }
    // Used once; otherwise the next opening of the page would jump to the same card again.
    desiredPanelIndex.reset();
}

// Appends the steps for one card: scroll to it, turn edge-on, swap the picture, turn back, change
// the state. The callbacks capture the index because a reference could dangle if the vector
// changed. A card without a transform skips the turns but is still revealed.
void StoryManager::AnimateUnlock(Panel& p) {
    AnimateScrollToPanel(p.transform);
    const int index = p.index;
    Handle<StoryManager> weak(this);
    if (p.transform) {
        seq.Append(Tween::LocalRotate(p.transform->transform(), Vec3(0.0f, 90.0f, 0.0f), kFlipHalf)
                       .SetEase(Ease::InSine)
                       .SetTarget(p.transform.get()));
    }
    // The card is edge-on now, so the swap goes unseen. The state is still the waiting one and
    // picks the picture: UNLOCKED takes image, ALTUNLOCKED takes altImage.
    seq.AppendCallback([weak, index] {
        if (StoryManager* s = weak.get(); s && index < static_cast<int>(s->panels.size())) {
            const Panel& q = s->panels[index];
            s->Show(index, q.state == Panel::State::UNLOCKED ? q.image : q.altImage);
        }
    });
    if (p.transform) {
        seq.Append(Tween::LocalRotate(p.transform->transform(), Vec3(0.0f), kFlipHalf)
                       .SetEase(Ease::OutSine)
                       .SetTarget(p.transform.get()));
    }
    // The state changes last because the swap before it still has to read the waiting state.
    seq.AppendCallback([weak, index] {
        if (StoryManager* s = weak.get(); s && index < static_cast<int>(s->panels.size())) {
            Panel& q = s->panels[index];
            q.state = q.state == Panel::State::UNLOCKED ? Panel::State::VISIBLE
                                                        : Panel::State::ALTVISIBLE;
            Achievement::UnlockPicture(index);
        }
    });
}

void StoryManager::AnimateScrollToPanel(Handle<SceneObject> target) {
    moving = true;
    const float d = transitionduration;
    Handle<StoryManager> weak(this);
    // The content's position is read at every step, since earlier scrolls in the sequence have yet
    // to run when this one is built. Each step covers the share f of what is left: from 0 to a
    // card at 800, f = 0.5 gives -400, f = 0.75 gives -700 and f = 1 lands on -800. A zero
    // duration gives f = 1 instead of a division by zero.
    seq.Append(Tween::Float(0.0f, d, d, [weak, target, d](float value) {
        StoryManager* s = weak.get();
        if (!s || !target) {
            return;
        }
        const float f = d > 0.0f ? std::clamp(value / d, 0.0f, 1.0f) : 1.0f;
        const float x = s->ContentX();
        s->SetContentX(x + (-target->transform().localPosition().x - x) * f);
    }));
}

void StoryManager::ToPanel(int i) {
    if (inAnimation) {
        return;
    }
    Log::Info("called to scroll to card " + std::to_string(i));
    // The range test also covers an empty row and the steps past either end that NextPanel and
    // PreviousPanel may ask for.
    if (i < 0 || i >= static_cast<int>(panels.size()) || i == ClosestPanel().index) {
        return;
    }
    seq.Kill();
    if (storyScroll) {
        storyScroll->StopMovement();
    }
    moving = true;
    const float px = PanelX(i);
    Handle<StoryManager> weak(this);
    seq = Tween::Sequence();
    // The tween runs the remaining distance down to zero. With the card at 800 and the content at
    // -300 it goes from 500 to 0, which moves the content from -300 to -800.
    seq.Append(Tween::Float(px + ContentX(), 0.0f, transitionduration, [weak, px](float value) {
        if (StoryManager* s = weak.get()) {
            s->SetContentX(value - px);
        }
    }));
    seq.SetUpdate(true);
}

// Counts from the card closest at this moment, so a click in mid-scroll does not build on the
// target of the scroll under way.
void StoryManager::NextPanel() {
    if (!inAnimation && !panels.empty()) {
        ToPanel(ClosestPanel().index + 1);
    }
}

void StoryManager::PreviousPanel() {
    if (!inAnimation && !panels.empty()) {
        ToPanel(ClosestPanel().index - 1);
    }
}

// Leaves seq running, so a caller has to kill it or the tween would move the content away again;
// AnimateAllUnlocks does this.
void StoryManager::ScrollToPanelInstant(int i) {
    if (i < 0 || i >= static_cast<int>(panels.size())) {
        return;
    }
    if (storyScroll) {
        storyScroll->StopMovement();
    }
    SetContentX(-PanelX(i));
}

// A card is centred when its x plus the content's x is zero, so the smallest absolute sum wins.
// With cards at 0 and 800 and the content at -400 both sums are 400, and card 1 is chosen. An
// empty row yields a shared default card, which is why callers test for cards first.
const Panel& StoryManager::ClosestPanel() const {
    static const Panel none;
    if (panels.empty()) {
        return none;
    }
    const float cx = ContentX();
    int best = 0;
    for (int i = 1; i < static_cast<int>(panels.size()); ++i) {
        // Keeps the earlier one only when it is strictly closer: a tie goes to the later card.
        if (!(std::fabs(PanelX(best) + cx) < std::fabs(PanelX(i) + cx))) {
            best = i;
        }
    }
    return panels[best];
}

void StoryManager::Update() {
    if (!Menu::instance || Menu::instance->currentTab() != Menu::Tab::Story || inAnimation) {
        return;
    }
    const bool dragged = draggable && draggable->dragged;
    // The flag stays set after a tween has run out, and in these methods only a drag clears it. A
    // drag therefore stops the current scroll and also arms the next snap.
    if (moving) {
        if (dragged) {
            seq.Kill();
            moving = false;
            if (storyScroll) {
                storyScroll->StopMovement();
            }
        }
    } else if (!dragged && storyScroll &&
               std::fabs(storyScroll->velocity().x) < velocityThreshold && !panels.empty()) {
        // The drag is over and the row has slowed below the threshold, so it glides to the closest
        // card. Setting the flag first keeps later frames from starting the same glide again.
        moving = true;
        storyScroll->StopMovement();
        const float target = -PanelX(ClosestPanel().index);
        seq.Kill();
        seq = Tween::Sequence();
        Handle<StoryManager> weak(this);
        seq.Append(Tween::Float(ContentX(), target, transitionduration, [weak](float x) {
            if (StoryManager* s = weak.get()) {
                s->SetContentX(x);
            }
        }));
        seq.SetUpdate(true);
    }
    UpDateButtons();
}

void StoryManager::UpDateButtons() {
    if (panels.empty()) {
        return;
    }
    const int closest = ClosestPanel().index;
    const int count = static_cast<int>(panels.size());
    if (previousButton) {
        previousButton->interactable = closest > 0;
    }
    if (nextButton) {
        nextButton->interactable = closest + 1 < count;
    }
    for (int i = 0; i < count && i < static_cast<int>(shortcutButtons.size()); ++i) {
        if (Button* b = shortcutButtons[i].get()) {
            if (Image* img = b->GetComponent<Image>()) {
                img->sprite = i == closest ? shortcutButtonSelected : shortcutButtonNormal;
            }
        }
    }
    // Compares the picture on show, not the state, so the flip buttons turn when the picture is
    // swapped. The empty test keeps a locked card from matching an ending that has no picture
    // name.
    const bool mainUp = count > kEndingA && !ShownPicture(kEndingA).empty() &&
                        ShownPicture(kEndingA) == panels[kEndingA].image;
    for (const Handle<Image>& f : flipbuttons) {
        if (f) {
            // A scale of -1 mirrors the button while the normal ending is not the one on show.
            f->transform().SetLocalScale(Vec3(mainUp ? 1.0f : -1.0f, 1.0f, 1.0f));
        }
    }
    if (flipLock) {
        flipLock->gameObject()->SetActive(!FinalCleared());
    }
}

// Flips both ending cards together between their normal and alternative pictures, once the final
// level is cleared. The new states are saved when the flip is over.
void StoryManager::ToggleEndings() {
    if (!FinalCleared() || inAnimation || static_cast<int>(panels.size()) <= kEndingB) {
        return;
    }
    inAnimation = true;
    seq.Kill();
    seq = Tween::Sequence();
    Image* a = panelImages.size() > kEndingB ? panelImages[kEndingA].get() : nullptr;
    Image* b = panelImages.size() > kEndingB ? panelImages[kEndingB].get() : nullptr;
    // The first image is appended and the second joined, so both turn at the same time. With
    // neither image present, an interval of equal length keeps the timing of the steps that
    // follow.
    auto turn = [this, a, b](const Vec3& to) {
        bool first = true;
        for (Image* img : {a, b}) {
            if (!img) {
                continue;
            }
            Tweener t = Tween::LocalRotate(img->transform(), to, kFlipHalf).SetTarget(img);
            if (first) {
                seq.Append(std::move(t));
                first = false;
            } else {
                seq.Join(std::move(t));
            }
        }
        if (first) {
            seq.AppendInterval(kFlipHalf);
        }
    };
    Handle<StoryManager> weak(this);
    turn(Vec3(0.0f, 90.0f, 0.0f));
    seq.AppendCallback([weak] {
        StoryManager* s = weak.get();
        if (!s) {
            return;
        }
        Panel& e8 = s->panels[kEndingA];
        Panel& e9 = s->panels[kEndingB];
        // The first ending decides for both, which keeps the pair in step: from VISIBLE both go to
        // ALTVISIBLE, from any other state both go to VISIBLE.
        const bool toAlt = e8.state == Panel::State::VISIBLE;
        s->Show(kEndingA, toAlt ? e8.altImage : e8.image);
        s->Show(kEndingB, toAlt ? e9.altImage : e9.image);
        e8.state = e9.state = toAlt ? Panel::State::ALTVISIBLE : Panel::State::VISIBLE;
    });
    turn(Vec3(0.0f));
    seq.AppendCallback([weak] {
        if (StoryManager* s = weak.get()) {
            s->SavePanelUnlockStates();
            s->inAnimation = false;
        }
    });
    seq.SetEase(Ease::OutSine);
    seq.SetUpdate(true);
}

// Lit while some card waits as UNLOCKED; SetupStoryUI puts it out when the page opens.
void StoryManager::UpdateStar() {
    if (!star) {
        return;
    }
    star->SetActive(std::any_of(panels.begin(), panels.end(),
                                [](const Panel& p) { return p.state == Panel::State::UNLOCKED; }));
}

Panel::State StoryManager::GetCollectibleState(int collectibleIndex) {
    UpdatePanelUnlockStates();
    int n = 0;
    for (const Panel& p : panels) {
        // The counter advances only on collectable cards, because the && skips it for the others.
        // With collectable cards at 2 and 5, index 1 finds card 5; an index beyond the last one
        // falls through to LOCKED.
        if (p.collectableUnlock && n++ == collectibleIndex) {
            return p.state;
        }
    }
    return Panel::State::LOCKED;
}

// Answers from the level's cleared flag, not from the state of a card.
bool StoryManager::GetPanelUnlockState(const std::string& sceneName) const {
    const Handle<Level>* node = Map::instance ? Map::instance->levels.Find(sceneName) : nullptr;
    if (!node || !*node) {
        Log::Error("Looking up Panel unlock state for a Panal with an unlockign scene Name that "
                   "does not exits!");
        return false;
    }
    return (*node)->cleared;
}

std::string StoryManager::ShownPicture(int i) const {
    return i >= 0 && i < static_cast<int>(shown_.size()) ? shown_[i] : std::string();
}

// The name is recorded even when the card has no image, since UpDateButtons relies on it. The
// resize allows for cards added after waking.
void StoryManager::Show(int i, const std::string& picture) {
    if (i < 0 || i >= static_cast<int>(panels.size())) {
        return;
    }
    shown_.resize(panels.size());
    shown_[i] = picture;
    ShowCaption(i, true);
    if (i < static_cast<int>(panelImages.size()) && panelImages[i]) {
        panelImages[i]->sprite = Picture(picture);
    }
}

void StoryManager::ShowLocked(int i) {
    if (i < 0 || i >= static_cast<int>(panels.size())) {
        return;
    }
    shown_.resize(panels.size());
    shown_[i].clear();
    ShowCaption(i, false);
    if (i < static_cast<int>(panelImages.size()) && panelImages[i]) {
        panelImages[i]->sprite = lockedImage;
    }
}

// Has no test for a negative index of its own; Show and ShowLocked check the range before calling.
void StoryManager::ShowCaption(int i, bool shown) {
    if (i < static_cast<int>(captions.size()) && captions[i]) {
        captions[i]->SetActive(shown);
    }
}

std::shared_ptr<Sprite> StoryManager::Picture(const std::string& path) {
    if (path.empty()) {
        return lockedImage;
    }
    auto it = pictures_.find(path);
    if (it != pictures_.end()) {
        return it->second;
    }
    std::string error;
    std::shared_ptr<Sprite> s = SpriteLibrary::Load(path, &error);
    if (!s) {
        Log::Error("StoryManager: the picture '" + path +
                   "' of a story panel does not load: " + error);
    }
    // A failed load is stored as well, so a missing picture is tried and logged once, not at every
    // showing.
    pictures_[path] = s;
    return s;
}

// A card without a transform counts as lying at 0, the same as one placed there.
float StoryManager::PanelX(int i) const {
    if (i < 0 || i >= static_cast<int>(panels.size()) || !panels[i].transform) {
        return 0.0f;
    }
    return panels[i].transform->transform().localPosition().x;
}

float StoryManager::ContentX() const {
    return storyScroll && storyScroll->content ? storyScroll->content->transform().localPosition().x
                                               : 0.0f;
}

// Only x changes; y and z keep the values the layout gave them.
void StoryManager::SetContentX(float x) {
    if (storyScroll && storyScroll->content) {
        Transform& t = storyScroll->content->transform();
        const Vec3 p = t.localPosition();
        t.SetLocalPosition(Vec3(x, p.y, p.z));
    }
}

} // namespace qv
