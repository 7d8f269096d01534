/*
 * Queues layout requests and runs layout controllers over a subtree. MarkLayoutForRebuild adds a
 * rect to one static list, and RebuildPending later takes out the entries under a given root and
 * hands them to ForceRebuildLayoutImmediate. That collects the subtree's controllers once and runs
 * them in two sweeps.
 */
#include "platform/ui/LayoutRebuilder.h"

#include "platform/core/ComponentCast.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace qv {

namespace {
// Goes depth first, so a parent's controllers stand in out before those of its children. An
// inactive object ends its whole branch.
void Collect(Transform& t, std::vector<ILayoutController*>& out) {
    SceneObject* o = t.gameObject();
    if (!o->activeInHierarchy()) {
        return;
    }
    for (auto* c : o->GetComponents<Component>()) {
        if (auto* lc = ComponentCast<ILayoutController>(c); lc && c->enabled()) {
            out.push_back(lc);
        }
    }
    for (Transform* ch : t.children()) {
        Collect(*ch, out);
    }
}
} // namespace

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    if (rect && !IsPending(rect)) {
        pending_.emplace_back(rect);
    }
}

bool LayoutRebuilder::IsPending(const RectTransform* rect) {
    return std::any_of(pending_.begin(), pending_.end(),
                       [rect](const Handle<RectTransform>& h) { return h.get() == rect; });
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (!rect) {
        return;
    }
    std::vector<ILayoutController*> controllers;
    Collect(rect->transform(), controllers);
    for (auto* c : controllers) {
        c->SetLayoutHorizontal();
    }
    // Starts only when all widths are set, so a height may depend on a width.
    for (auto* c : controllers) {
        c->SetLayoutVertical();
    }
}

void LayoutRebuilder::RebuildPending(RectTransform* root) {
    // Requests made while rebuilding wait for the next pass, so a controller that asks again
    // every time cannot loop forever.
    std::vector<Handle<RectTransform>> mine;
    // Entries leave pending_ before a controller runs, so a request made meanwhile can append to
    // it without upsetting this loop. Empty handles are dropped too, and entries under other roots
    // stay.
    std::erase_if(pending_, [&](const Handle<RectTransform>& h) {
        if (!h) {
            return true;
        }
        if (h.get() == root || h->transform().IsChildOf(&root->transform())) {
            mine.push_back(h);
            return true;
        }
        return false;
    });
    for (auto& h : mine) {
        if (h) {
            ForceRebuildLayoutImmediate(h.get());
        }
    }
}

} // namespace qv
