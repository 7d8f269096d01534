/*
 * Turns a group's count into lit shards, a full picture, an unlocked story panel and an open
 * finale lock. The count comes in through SetCollectiblesDisplayed, while a click asks
 * StoryManager for the panel's state, so the button does nothing as long as that panel is locked.
 */
#include "progression/CollectibleDisplay.h"

#include "platform/reflect/FieldVisitor.h"
#include "platform/ui/Image.h"
#include "progression/BindClick.h"
#include "progression/FinaleLock.h"
#include "progression/Menu.h"
#include "progression/StoryManager.h"
#include "progression/StoryNode.h"

#include <algorithm>

namespace qv {

void CollectibleDisplay::Reflect(FieldVisitor& v) {
    QV_FIELD(v, shards);
    QV_FIELD(v, fullImg);
    QV_FIELD(v, index);
    QV_FIELD(v, fl);
}

void CollectibleDisplay::Awake() {
    BindClick(GetComponent<Button>(), this, &CollectibleDisplay::GoToCorrespondingPanel);
}

void CollectibleDisplay::SetCollectiblesDisplayed(int n) {
    // Only the stored count is clamped; the tests below use n itself. With three shards, n = 5
    // stores 3 and counts as full.
    displayed_ = std::clamp(n, 0, static_cast<int>(shards.size()));
    if (n > 2) {
        if (fullImg) {
            fullImg->SetActive(true);
        }
        if (StoryNode::unlockStory) {
            StoryNode::unlockStory("col" + std::to_string(index), false);
        }
        if (fl) {
            fl->SetUnlock(index);
        }
    } else if (fullImg) {
        fullImg->SetActive(false);
    }
    if (shards.empty() || !shards.front()) {
        return;
    }
    // The first shard lends its colour to the others, and alpha alone tells earned from missing: n
    // = 2 gives 1, 1, 0.5.
    const Color base = shards.front()->color;
    for (size_t i = 0; i < shards.size(); ++i) {
        if (Image* s = shards[i].get()) {
            s->color = Color(base.r, base.g, base.b, static_cast<int>(i) < n ? 1.0f : 0.5f);
        }
    }
}

void CollectibleDisplay::GoToCorrespondingPanel() {
    StoryManager* story = StoryManager::instance.get();
    if (!story || story->GetCollectibleState(index) == Panel::State::LOCKED) {
        return;
    }
    story->Unlock("col" + std::to_string(index), true);
    if (Menu::instance) {
        Menu::instance->FocusTab(Menu::Tab::Story);
    }
}

} // namespace qv
