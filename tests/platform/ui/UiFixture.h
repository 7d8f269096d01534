/*
 * Gives UI tests a known 800x600 screen and short ways to build a canvas, hang rectangles under it
 * and aim pointer events at them. The screen size lives in static Device state that outlasts a
 * test, so teardown sets 1280x720 for whatever runs next.
 */
#pragma once
// A canvas on a fresh engine with a chosen screen size, and helpers to build UI trees.
#include "platform/device/Device.h"
#include "platform/input/PointerEvents.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"

#include <string>

namespace qv::test {

class UiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SetScreen(800, 600);
    }
    void TearDown() override {
        EngineTest::TearDown();
        Device::SetScreen(1280, 720, 96.0f);
    }
    static void SetScreen(int w, int h) { Device::SetScreen(w, h, 96.0f); }

    Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        SceneObject* o = scene().CreateObject(name);
        o->AddComponent<RectTransform>();
        auto* c = o->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        // Lays out at once, so the canvas can be used without stepping the engine first.
        c->UpdateLayout();
        return c;
    }
    // A child rectangle with point anchors at `anchor`, the pivot, size and anchored position.
    static RectTransform* Child(Transform& parent, const std::string& name, Vec2 size,
                                Vec2 pos = Vec2(0.0f), Vec2 anchor = Vec2(0.5f),
                                Vec2 pivot = Vec2(0.5f)) {
        RectTransform* rt = RectTransform::Create(name, parent);
        // Equal anchors span no part of the parent, so sizeDelta is the whole size.
        rt->anchorMin = rt->anchorMax = anchor;
        rt->pivot = pivot;
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(pos);
        return rt;
    }
    static RectTransform* Child(Component& parent, const std::string& name, Vec2 size,
                                Vec2 pos = Vec2(0.0f), Vec2 anchor = Vec2(0.5f),
                                Vec2 pivot = Vec2(0.5f)) {
        return Child(parent.transform(), name, size, pos, anchor, pivot);
    }
    static Vec2 ScreenCenter(RectTransform* rt) {
        // Corners 0 and 2 are diagonal, so their midpoint is the centre whatever the pivot: (300,
        // 200) and (500, 400) give (400, 300).
        Vec3 c[4];
        rt->GetWorldCorners(c);
        return Vec2((c[0] + c[2]) * 0.5f);
    }
    static PointerEventData At(Vec2 p) {
        PointerEventData e;
        e.position = p;
        // Equal positions mean no drag distance yet; a dragging test must change position
        // afterwards.
        e.pressPosition = p;
        return e;
    }
};

} // namespace qv::test
