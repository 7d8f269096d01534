/*
 * Decides whether a map node is locked and turns that into visible objects and animations.
 * UpdateState applies the state at once, while the Animate methods append steps to the sequence
 * shared through Map::unlockSequence, so the order in which the map calls them is the order of
 * playback. Some of their work happens immediately, while the sequence is built, and some in
 * callbacks at playback; those callbacks hold handles because an object may be gone by then.
 * ResetLook and RestLocks undo what the animations leave in scale, opacity and position.
 */
#include "progression/Level.h"

#include "localization/LocalizationManager.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/CollectibleDisplay.h"
#include "progression/Map.h"
#include "progression/Menu.h"
#include "tracking/LevelStatistics.h"

#include <algorithm>

namespace qv {

namespace {

void Show(const Handle<SceneObject>& o, bool on) {
    if (o) {
        o->SetActive(on);
    }
}

// The getter and setter test the handle each time, so a fade whose image has been destroyed reads
// a blank colour and writes nothing.
Tweener FadeTo(Image* image, float alpha, float duration) {
    Handle<Image> h(image);
    return Tween::Fade(
        image, [h] { return h ? h->color : Color(0.0f); },
        [h](const Color& c) {
            if (h) {
                h->color = c;
            }
        },
        alpha, duration);
}

void SetColour(Image* image, const Color& c) {
    if (image) {
        image->color = c;
    }
}

} // namespace

void Level::Reflect(FieldVisitor& v) {
    QV_FIELD(v, sceneName);
    QV_FIELD(v, reqs);
    QV_FIELD(v, current);
    QV_FIELD(v, hover);
    QV_FIELD(v, locked);
    QV_FIELD(v, solved);
    QV_FIELD(v, biomeCover);
    QV_FIELD(v, collectibles);
    QV_FIELD(v, cleared);
    QV_FIELD(v, skipped);
    QV_FIELD(v, isCollectible);
    QV_FIELD(v, isFinale);
    QV_FIELD(v, isEvent);
    QV_FIELD(v, lineContainer);
    QV_FIELD(v, biome);
    QV_FIELD(v, firstInBiome);
    QV_FIELD(v, statistics);
}

int Level::Count() {
    return Map::instance ? Map::instance->GetCollectablesCount() : 0;
}

Image* Level::ImageOf(const Handle<SceneObject>& o) {
    return o ? o->GetComponent<Image>() : nullptr;
}

SceneObject* Level::Collectible(int i) const {
    if (collectibles.empty()) {
        return nullptr;
    }
    // Wraps round the list: with three icons, i = 4 gives icon 1. Callers pass a collectible
    // count, so the look changes with each one owned.
    const size_t n = collectibles.size();
    return collectibles[static_cast<size_t>(i) % n].get();
}

bool Level::ComputeLocked(int collectibleCount) const {
    bool lock = false;
    for (const Handle<Level>& r : reqs) {
        // An empty requirement slot is ignored, and a skipped node opens the way just as a solved
        // one does.
        if (r && !r->cleared && !r->skipped) {
            lock = true;
        }
    }
    // Eight collectibles keep the finale locked even if all its requirements are met; the ninth
    // lifts this condition.
    if (isFinale && collectibleCount < kFinaleCollectibles) {
        lock = true;
    }
    // A solved node is never locked, whatever its requirements.
    if (unlockAll || cleared) {
        lock = false;
    }
    return lock;
}

// Reads cleared and skipped of this node and its requirements, so those flags must be set before
// the call. Map::CheckForUnlocks uses the result to queue an unlock animation.
bool Level::UpdateState() {
    Show(solved, cleared);
    if (sceneName == Map::lastloadedlevel && Map::instance) {
        Map::instance->ScrollTo(transform().position());
    }
    Show(current, false);
    const bool was = isLocked;
    const int count = Count();
    isLocked = ComputeLocked(count);
    Show(locked, isLocked);
    Show(biomeCover, isLocked);
    if (isCollectible && !cleared && !isLocked && !skipped) {
        if (SceneObject* icon = Collectible(count)) {
            SetColour(icon->GetComponent<Image>(), Color(1.0f));
            icon->SetActive(true);
        }
    }
    RefreshStatistics();
    return was != isLocked;
}

void Level::OnEnable() {
    RefreshStatistics();
}

void Level::RefreshStatistics() {
    if (Text* text = statistics.get()) {
        text->text = StatisticsText(sceneName, cleared);
    }
}

std::string Level::StatisticsText(const std::string& level, bool cleared) {
    // Replaces the first {0}, {1} and so on with the values in order; a mark the translation lacks
    // just drops its value.
    const auto fill = [](std::string s, std::initializer_list<std::string> values) {
        int i = 0;
        for (const std::string& v : values) {
            const std::string mark = "{" + std::to_string(i++) + "}";
            if (const auto at = s.find(mark); at != std::string::npos) {
                s.replace(at, mark.size(), v);
            }
        }
        return s;
    };
    const LevelStatistics::Stats stats = LevelStatistics::For(level);
    if (cleared && stats.solved) {
        // A negative par means that none is known, and the solved line then shows a dash.
        const std::string par = stats.par >= 0 ? std::to_string(stats.par) : "-";
        return fill(
            LocalizationManager::GetString(stats.steps == 1 ? "stats_node_one" : "stats_node"),
            {LevelStatistics::FormatTime(stats.time), std::to_string(stats.steps), par});
    }
    return stats.par >= 0
               ? fill(LocalizationManager::GetString("stats_par"), {std::to_string(stats.par)})
               : std::string();
}

namespace {

void Rest(SceneObject* o) {
    if (o) {
        o->transform().SetLocalScale(Vec3(1.0f));
        if (Image* img = o->GetComponent<Image>()) {
            img->color.a = 1.0f;
        }
    }
}

} // namespace

void Level::RestLocks() {
    Rest(locked.get());
    if (biomeCover) {
        Rest(biomeCover.get());
        // AnimateUnlock enlarges and fades this first child separately, so it needs its own reset.
        if (biomeCover->transform().childCount() > 0) {
            Rest(biomeCover->transform().GetChild(0)->gameObject());
        }
    }
}

// Hides every collectible icon, including one that should be seen, so call UpdateState afterwards,
// as Map::RestoreLooks does, to show the right one again.
void Level::ResetLook() {
    RestLocks();
    Rest(solved.get());
    // A flight cut short leaves its icon somewhere on the way.
    for (const Handle<SceneObject>& c : collectibles) {
        if (c) {
            c->SetActive(false);
            c->transform().SetLocalPosition(Vec3(0.0f));
        }
    }
}

void Level::AnimateUnlock() {
    TweenSequence& seq = Map::unlockSequence;
    // UpdateState may already have hidden the lock when it opened, so it is brought back whole
    // here to be seen breaking.
    if (locked) {
        locked->SetActive(true);
        locked->transform().SetLocalScale(Vec3(1.0f));
        SetColour(ImageOf(locked), Color(1.0f));
    }
    if (biomeCover) {
        biomeCover->SetActive(true);
        Transform& cover = biomeCover->transform();
        if (cover.childCount() > 0) {
            Transform& child = *cover.GetChild(0);
            seq.Append(Tween::Scale(child, 1.5f, 0.5f));
            if (Image* img = child.gameObject()->GetComponent<Image>()) {
                seq.Join(FadeTo(img, 0.0f, 0.5f));
            }
        }
        // Only x shrinks to zero, so the cover closes sideways after its child has faded; y and z
        // keep their present scale.
        const Vec3 s = cover.localScale();
        seq.Append(Tween::Scale(cover, Vec3(0.0f, s.y, s.z), 0.5f));
    }
    if (locked) {
        seq.Append(Tween::Scale(locked->transform(), 2.0f, 0.5f));
        if (Image* img = ImageOf(locked)) {
            seq.Join(FadeTo(img, 0.0f, 0.5f));
        }
        // The broken lock and the cover are gone for good, not merely transparent.
        Handle<Level> self(this);
        seq.AppendCallback([self] {
            // The node may have been locked again before playback reaches this step; its lock then
            // has to stay visible.
            if (self && !self->isLocked) {
                self->RestLocks();
                Show(self->locked, false);
                Show(self->biomeCover, false);
            }
        });
    }
    if (isCollectible) {
        if (SceneObject* icon = Collectible(Count())) {
            Image* img = icon->GetComponent<Image>();
            SetColour(img, Color(1, 1, 1, 0));
            icon->SetActive(true);
            if (img) {
                seq.Append(FadeTo(img, 1.0f, 0.5f));
            }
        }
    }
    seq.AppendInterval(-0.1f);
}

void Level::AnimateSolve(bool isSkip) {
    TweenSequence& seq = Map::unlockSequence;
    // UpdateState shows the mark as soon as the solve is recorded; here it is hidden again until
    // the callback below.
    Show(solved, false);
    // This node's own entry is not done yet: the count leaves its collectible out.
    const int before = Count();
    Handle<Level> self(this);
    seq.AppendCallback([self, isSkip, before] {
        if (!self) {
            return;
        }
        // The start values are set at playback, right before the tweens that shrink the mark from
        // 4 to 1 and fade it in. After a skip the mark stays inactive.
        if (!isSkip && self->solved) {
            self->solved->SetActive(true);
            self->solved->transform().SetLocalScale(Vec3(4.0f));
            SetColour(ImageOf(self->solved), Color(1, 1, 1, 0));
        }
        if (self->isCollectible) {
            // The icon that is about to fly.
            if (SceneObject* icon = self->Collectible(before)) {
                icon->SetActive(true);
            }
        }
    });
    if (solved) {
        seq.Append(Tween::Scale(solved->transform(), 1.0f, 0.5f));
        if (Image* img = ImageOf(solved)) {
            seq.Join(FadeTo(img, 1.0f, 0.5f));
        }
    }
    if (isCollectible) {
        AnimateCollectible(before);
    }
    seq.AppendInterval(-0.1f);
}

void Level::AnimateCollectible(int before) {
    TweenSequence& seq = Map::unlockSequence;
    SceneObject* icon = Collectible(before);
    if (!icon) {
        return;
    }
    icon->SetActive(true);
    for (int k = 1; k < 3; ++k) {
        // before + 1 and before + 2 cover the other two looks. With fewer than three icons the
        // index can wrap back to the flying one, which must stay visible.
        if (SceneObject* other = Collectible(before + k); other && other != icon) {
            other->SetActive(false);
        }
    }
    Log::Info("we have " + std::to_string(before) + " collectibles, animating flight...");
    if (Map::instance && !Map::instance->collectibleDisplays.empty()) {
        const auto& displays = Map::instance->collectibleDisplays;
        // Each display stands for three collectibles: before = 2 gives display 0, 3 gives display
        // 1, and from 6 on it is display 2, or the last one if there are fewer.
        const size_t i =
            std::min<size_t>({2, static_cast<size_t>(before / 3), displays.size() - 1});
        if (displays[i]) {
            target = Handle<SceneObject>(displays[i]->gameObject());
        }
    }
    constexpr float kFlight = 0.8f;
    Handle<SceneObject> flying(icon);
    Handle<SceneObject> node(gameObject());
    Handle<SceneObject> to = target;
    // The value runs from 0 to 0.8 over 0.8 seconds and is divided by kFlight, so 0.4 puts the
    // icon halfway. Both ends are read again on every step, so the flight follows a map that
    // scrolls meanwhile; without a target the icon stays at its node.
    seq.Append(Tween::Float(0.0f, kFlight, kFlight, [flying, node, to](float v) {
                   if (!flying || !node) {
                       return;
                   }
                   const Vec3 from = node->transform().position();
                   const Vec3 end = to ? to->transform().position() : from;
                   flying->transform().SetPosition(from + (end - from) *
                                                              std::clamp(v / kFlight, 0.0f, 1.0f));
               }).SetTarget(icon));
    // Each flight counts its own collectible, whatever the others queued with it.
    const int after = before + 1;
    seq.AppendCallback([flying, after] {
        if (flying) {
            flying->SetActive(false);
        }
        Log::Info("we have " + std::to_string(after) + " collectibles, after flight...");
        // before = 2 gives after = 3, which completes a set and turns the menu to the story tab.
        if (after % 3 == 0 && Menu::instance) {
            Menu::instance->FocusTab(Menu::Tab::Story);
        }
    });
}

void Level::AnimateSelect() {
    if (isCollectible || !current) {
        return;
    }
    Image* img = ImageOf(current);
    const Color base = img ? img->color : Color(1.0f);
    Handle<SceneObject> cur = current;
    Map::unlockSequence.AppendCallback([cur, base] {
        if (cur) {
            cur->SetActive(true);
            SetColour(cur->GetComponent<Image>(), Color(base.r, base.g, base.b, 0.0f));
        }
    });
    if (img) {
        Map::unlockSequence.Append(FadeTo(img, 0.3f, 0.2f));
    }
}

void Level::AnimateDeselect() {
    if (isCollectible || !current) {
        return;
    }
    if (Image* img = ImageOf(current)) {
        Map::unlockSequence.Append(FadeTo(img, 0.0f, 0.2f));
    }
    Handle<SceneObject> cur = current;
    Map::unlockSequence.AppendCallback([cur] {
        if (cur) {
            cur->SetActive(false);
        }
    });
    Map::unlockSequence.AppendInterval(-0.2f);
}

void Level::OnHoverEnter() {
    // Touch screens have no hover.
    if (!isLocked && !Device::isMobile()) {
        Show(hover, true);
    }
}

// Has no lock test, unlike entering, so a highlight is removed even if the node became locked
// under the pointer.
void Level::OnHoverExit() {
    Show(hover, false);
}

void Level::OnClick() {
    if (Map::instance) {
        Map::instance->LoadLevel(this);
    }
}

void Level::OnPointerClick(PointerEventData&) {
    OnClick();
}
void Level::OnPointerEnter(PointerEventData&) {
    OnHoverEnter();
}
void Level::OnPointerExit(PointerEventData&) {
    OnHoverExit();
}

} // namespace qv
