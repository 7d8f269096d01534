/*
 * Turns a request into a hint in two stages: Ask only sets pending_, and Update calls Show once
 * AtRest holds. Show looks the current PositionKey up in the hint table, which is read on first
 * use, then either writes a line through Say or lets Point translate the action's words into a
 * gesture of the hand. shownKey_ keeps the position the hint belongs to; while a hint is up,
 * Update compares it with the current one and calls Clear when they differ.
 */
#include "hints/HintButton.h"

#include "abilities/Teleportanchor.h"
#include "abilities/TimeAnchor.h"
#include "input/InputManager.h"
#include "localization/LocalizationManager.h"
#include "mechanics/Pushblock_side.h"
#include "mechanics/Swap.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/scene/SceneLoader.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/Storage.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/BindClick.h"
#include "progression/GameOverUI.h"
#include "progression/Menu.h"
#include "solver/SolverRegistry.h"
#include "tracking/Tracking.h"
#include "tutorial/TapIndicator.h"
#include "world/Tile.h"
#include "world/World.h"

#include <charconv>
#include <sstream>
#include <vector>

namespace qv {

namespace {

// Three whole numbers from words[from]; false when they are not.
bool Cell(const std::vector<std::string>& words, size_t from, GridPos& out) {
    // "tap 5 0 4" splits into 4 words, just enough for from = 1.
    if (words.size() < from + 3) {
        return false;
    }
    int v[3] = {0, 0, 0};
    for (size_t i = 0; i < 3; ++i) {
        const std::string& w = words[from + i];
        const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v[i]);
        // The whole word must be used up, so "5x" fails although from_chars reads the 5. On
        // failure out is left unwritten.
        if (ec != std::errc() || end != w.data() + w.size()) {
            return false;
        }
    }
    out = {v[0], v[1], v[2]};
    return true;
}

// The centre of a UI element on the screen.
bool ScreenCentre(Component* c, Vec2& out) {
    RectTransform* rt = c ? c->GetComponent<RectTransform>() : nullptr;
    if (!rt) {
        return false;
    }
    Vec3 corners[4];
    rt->GetWorldCorners(corners);
    // Corners 0 and 2 are taken as a diagonal pair, so their mean is the middle: (100, 40) and
    // (180, 80) give (140, 60).
    out = Vec2((corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f);
    return true;
}

bool LevelWon() {
    const GameOverUI* ui = GameOverUI::instance.get();
    return ui && ui->shown();
}

bool MenuOpen() {
    const Menu* m = Menu::instance.get();
    return m && m->isOpen();
}

// Nothing moving and the player free to act: the position is one the checker knows.
bool AtRest() {
    return !SolverRegistry::AnyBusy() && InputManager::MayNavigate() && !LevelWon() && !MenuOpen();
}

} // namespace

void HintButton::Reflect(FieldVisitor& v) {
    QV_FIELD(v, button);
    QV_FIELD(v, message);
    QV_FIELD(v, messageBox);
}

bool HintButton::Enabled() {
    return Preferences::GetInt(kEnabledKey, 1) != 0;
}

void HintButton::Awake() {
    instance = this;
    BindClick(button.get(), this, &HintButton::Ask);
    if (SceneObject* box = messageBox.get()) {
        box->SetActive(false);
    }
}

void HintButton::OnDestroy() {
    // Another HintButton may have taken the handle in its Awake by now; the one leaving must not
    // wipe it.
    if (instance.get() == this) {
        instance = nullptr;
    }
}

void HintButton::Ask() {
    // A won level or an open menu drops the request, while mere movement does not: pending_ then
    // waits. As it is a flag, several presses before the level rests give one hint.
    if (!Enabled() || LevelWon() || MenuOpen()) {
        return;
    }
    pending_ = true;
}

void HintButton::Update() {
    const bool enabled = Enabled();
    if (Button* b = button.get(); b && b->gameObject()->activeSelf() != enabled) {
        b->gameObject()->SetActive(enabled);
    }
    // Switching hints off in mid-level drops both a waiting request and a visible hint. Clear then
    // runs on each update, so it has to be harmless when nothing is shown.
    if (!enabled) {
        pending_ = false;
        Clear();
        return;
    }
    if (Input::GetKeyDown(Key::H)) {
        Ask();
    }
    if (shown_ == Shown::None && !pending_) {
        return; // nothing to look at: the check below runs through the whole level
    }
    const bool atRest = AtRest();
    // The position key is only asked for at rest; once something moves, the hint goes without the
    // comparison.
    if (shown_ != Shown::None && (!atRest || SolverRegistry::PositionKey() != shownKey_)) {
        Clear(); // the player moved on: the hint was for a position that is gone
    }
    if (pending_ && atRest) {
        Show();
    }
}

const HintTable& HintButton::Table() {
    if (tableRead_) {
        return table_;
    }
    // Set before the attempt, so a missing or broken file is reported once and not read again with
    // each hint.
    tableRead_ = true;
    const Scene* scene = gameObject()->scene();
    const std::string level = scene ? scene->name() : std::string();
    const std::string file = HintTable::FileFor(level);
    if (file.empty()) {
        Log::Warning("hints: the level '" + level + "' has no hint file name", this);
        return table_;
    }
    const auto text = Storage::ReadTextFile(file);
    if (!text) {
        Log::Warning("hints: no hint file '" + file + "'; the level gives no hints", this);
        return table_;
    }
    std::string error;
    if (!table_.Parse(*text, file, error)) {
        Log::Error("hints: " + error, this);
    } else if (table_.level() != level) {
        Log::Error("hints: hint file '" + file + "' field 'level': it is for '" + table_.level() +
                       "', not '" + level + "'",
                   this);
        // Moves made for another level would not fit here, so an empty table takes their place.
        table_ = HintTable();
    }
    return table_;
}

// Does not check for rest itself; Update does so before calling. Clear has to run before shownKey_
// is set, because it empties that key too.
void HintButton::Show() {
    pending_ = false;
    Clear();
    const std::string key = SolverRegistry::PositionKey();
    const HintTable::Entry* entry = Table().Find(key);
    // Counted before the outcome is known, so an unknown position or a dead end counts as a hint
    // given as well.
    ++given_;
    if (Tracking* t = Tracking::instance.get()) {
        t->IncreaseHintCounter();
    }
    shownKey_ = key;
    if (!entry) {
        shown_ = Shown::NoHint;
        Log::Info("hint: no hint for this position", this);
        Say("hint_unknown");
        return;
    }
    if (entry->distance == LevelSearch::kDeadEnd) {
        shown_ = Shown::DeadEnd;
        Log::Info("hint: the goal cannot be reached from here", this);
        Say("hint_dead_end");
        return;
    }
    if (entry->distance == 0) {
        return; // won already
    }
    shown_ = Shown::Action;
    action_ = entry->action;
    Log::Info("hint: " + action_ + " (" + std::to_string(entry->distance) + " to go)", this);
    Point(action_);
}

TapIndicator* HintButton::Hand() {
    if (TapIndicator* hand = TapIndicator::instance.get()) {
        return hand;
    }
    // Levels without a tutorial carry no hand: the first hint brings one.
    if (Scene* scene = gameObject()->scene()) {
        SceneLoader::Instantiate(*scene, "TapIndicator");
    }
    // Read again from the singleton after the attempt; it may still be null, which Point checks.
    return TapIndicator::instance.get();
}

// Splits the action into a verb and numbers and picks the gesture. A condition that fails, such as
// a tile that is not there or an ability button the level lacks, falls through the chain to the
// last branch, which turns the hint into the no-hint message.
void HintButton::Point(const std::string& action) {
    TapIndicator* hand = Hand();
    if (!hand) {
        Log::Warning("hints: no hand to show '" + action + "' with", this);
        return;
    }
    const std::vector<std::string> words = SolverRegistry::Words(action);
    const std::string verb = words.empty() ? std::string() : words[0];
    GridPos cell;
    Vec2 point;
    handShown_ = true;
    if (verb == "tap" && Cell(words, 1, cell) && World::TryGetTile(cell)) {
        hand->IndicateTapOn(World::TryGetTile(cell));
    } else if (verb == "push" && Cell(words, 1, cell) && World::TryGetTile(cell)) {
        // The face the push starts from is the one opposite the way the block goes.
        Tile* block = World::TryGetTile(cell);
        GridPos away;
        SceneObject* target = block->gameObject();
        // For "push 5 0 4 1 0 0" the block is at (5, 0, 4) and the words from index 4 give the
        // direction (1, 0, 0), so the wanted face normal is (-1, 0, 0).
        if (Cell(words, 4, away)) {
            const Vec3 normal(-static_cast<float>(away.x), -static_cast<float>(away.y),
                              -static_cast<float>(away.z));
            for (Pushblock_side* side :
                 block->gameObject()->GetComponentsInChildren<Pushblock_side>()) {
                // For unit normals, a dot product above 0.9 allows about 25 degrees of tilt, while
                // a face at a right angle gives 0. Without a match the target stays the block
                // itself.
                if (glm::dot(side->Normal(), normal) > 0.9f) {
                    target = side->gameObject();
                }
            }
        }
        hand->IndicateTap(target, TapOn::Block);
    } else if (action == "camera +1") {
        hand->IndicateSwipeRight();
    } else if (action == "camera -1") {
        hand->IndicateSwipeLeft();
    } else if (verb == "teleport" && ScreenCentre(Teleportanchor::instance.get(), point)) {
        hand->IndicateTapAt(point);
    } else if (verb == "time" && ScreenCentre(TimeAnchor::instance.get(), point)) {
        hand->IndicateTapAt(point);
    } else if (verb == "gravity" && ScreenCentre(Swap::Active(), point)) {
        hand->IndicateTapAt(point);
    } else {
        // Takes back the flag set above, so Clear does not stop a hand that this hint never
        // started.
        handShown_ = false;
        Log::Warning("hints: cannot show '" + action + "' in this level", this);
        shown_ = Shown::NoHint;
        Say("hint_unknown");
        return;
    }
}

bool HintButton::messageShown() const {
    return messageBox && messageBox->activeSelf() && message;
}

void HintButton::Say(const std::string& key) {
    if (Text* t = message.get()) {
        t->text = LocalizationManager::GetString(key);
    }
    if (SceneObject* box = messageBox.get()) {
        box->SetActive(true);
    }
}

// Leaves pending_ alone, so a request made while an old hint is up survives the removal of that
// hint.
void HintButton::Clear() {
    // Only a hand that Point started is stopped; one in use by something else, such as a tutorial,
    // keeps going.
    if (handShown_) {
        if (TapIndicator* hand = TapIndicator::instance.get()) {
            hand->Stop();
        }
        handShown_ = false;
    }
    if (SceneObject* box = messageBox.get(); box && box->activeSelf()) {
        box->SetActive(false);
    }
    shown_ = Shown::None;
    action_.clear();
    shownKey_.clear();
}

} // namespace qv
