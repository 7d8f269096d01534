#pragma once
// Checks a menu page as the player sees it: every shown text fits its rectangle, and no two
// texts or controls overlap or leave the screen. Rectangles are read in screen pixels; a text
// inside a control (a button's label, a dropdown's caption) belongs to it.
#include "platform/core/SceneObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qv::test {

struct ScreenBox {
    std::string name;
    SceneObject* object = nullptr;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

inline ScreenBox BoxOf(SceneObject* o) {
    ScreenBox b{o->path(), o};
    Vec3 c[4];
    o->GetComponent<RectTransform>()->GetWorldCorners(c);
    b.x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
    b.x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    b.y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y});
    b.y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    return b;
}

inline bool Within(const SceneObject* inner, const SceneObject* outer) {
    for (const Transform* t = &inner->transform(); t; t = t->parent()) {
        if (t->gameObject() == outer) {
            return true;
        }
    }
    return false;
}

// What is wrong with the page's layout on a screen of `width` x `height` pixels; empty when
// nothing is.
inline std::vector<std::string> LayoutFaults(SceneObject* page, float width, float height) {
    std::vector<std::string> faults;
    std::vector<ScreenBox> boxes;
    for (Text* t : page->GetComponentsInChildren<Text>()) {
        if (t->text.empty() || !t->enabled()) {
            continue;
        }
        const Rect r = t->rectTransform()->rect();
        // Half a pixel of rounding is allowed.
        if (!t->wrap && t->preferredWidth() > r.width + 0.5f) {
            faults.push_back(t->gameObject()->path() + ": '" + t->text + "' is " +
                             std::to_string(t->preferredWidth()) + " wide in " +
                             std::to_string(r.width));
        }
        if (t->wrap && t->preferredHeight() > r.height + 0.5f) {
            faults.push_back(t->gameObject()->path() + ": '" + t->text + "' is " +
                             std::to_string(t->preferredHeight()) + " high in " +
                             std::to_string(r.height));
        }
        boxes.push_back(BoxOf(t->gameObject()));
    }
    for (Selectable* s : page->GetComponentsInChildren<Selectable>()) {
        boxes.push_back(BoxOf(s->gameObject()));
    }
    for (const ScreenBox& b : boxes) {
        if (b.x0 < -0.5f || b.y0 < -0.5f || b.x1 > width + 0.5f || b.y1 > height + 0.5f) {
            faults.push_back(b.name + " leaves the screen");
        }
    }
    for (size_t i = 0; i < boxes.size(); ++i) {
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const ScreenBox& a = boxes[i];
            const ScreenBox& b = boxes[j];
            if (Within(a.object, b.object) || Within(b.object, a.object)) {
                continue;
            }
            if (a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1) {
                faults.push_back(a.name + " overlaps " + b.name);
            }
        }
    }
    return faults;
}

} // namespace qv::test
