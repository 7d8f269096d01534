#include "progression/CollectibleDisplay.h"

#include "platform/reflect/FieldVisitor.h"
#include "platform/ui/Image.h"
#include "progression/StoryNode.h"

#include <algorithm>

namespace qv {

void CollectibleDisplay::Reflect(FieldVisitor& v) {
    QV_FIELD(v, shards);
    QV_FIELD(v, fullImg);
    QV_FIELD(v, index);
}

void CollectibleDisplay::SetCollectiblesDisplayed(int n) {
    displayed_ = std::clamp(n, 0, static_cast<int>(shards.size()));
    if (n > 2) {
        if (fullImg) {
            fullImg->SetActive(true);
        }
        if (StoryNode::unlockStory) {
            StoryNode::unlockStory("col" + std::to_string(index), false);
        }
    } else if (fullImg) {
        fullImg->SetActive(false);
    }
    if (shards.empty() || !shards.front()) {
        return;
    }
    const Color base = shards.front()->color;
    for (size_t i = 0; i < shards.size(); ++i) {
        if (Image* s = shards[i].get()) {
            s->color = Color(base.r, base.g, base.b, static_cast<int>(i) < n ? 1.0f : 0.5f);
        }
    }
}

} // namespace qv
