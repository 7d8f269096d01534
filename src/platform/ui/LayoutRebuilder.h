#pragma once
// The layout pass. Components that set sizes of UI elements (layout groups, fitters, the game's
// own controllers) implement ILayoutController; every canvas pass runs all controllers of its
// tree, parents before children, first horizontally and then vertically. A rebuild request
// makes the next pass run the requested subtree once more after the regular run, so a
// controller that changed a size its parent's parent depends on is taken into account.
#include "platform/core/Handle.h"

#include <vector>

namespace qv {

class RectTransform;

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

// What a layout group asks of a child: its preferred size, or -1 to keep the current size.
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual float preferredWidth() = 0;
    virtual float preferredHeight() = 0;
};

class LayoutRebuilder {
public:
    static void MarkLayoutForRebuild(RectTransform* rect);
    // Runs the controllers of rect's subtree now.
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
    // Runs the subtrees requested so far (once each) that lie under root; called by canvases.
    static void RebuildPending(RectTransform* root);
    static bool IsPending(const RectTransform* rect);
    // The one reset point.
    static void Reset() { pending_.clear(); }

private:
    static inline std::vector<Handle<RectTransform>> pending_;
};

} // namespace qv
