#pragma once
// A small level with the two pointer markers, built in code: the grid level of GridTest plus a
// target marker (a square sprite) and a hover marker, both hidden, with tweens running.
// LevelMarkers adds the same markers to levels built by other fixtures.
#include "input/HoverIndicator.h"
#include "input/MarkersModule.h"
#include "input/TargetIndicator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/TweenManager.h"
#include "world/GridFixture.h"

#include <memory>

namespace qv::test {

// The level's two markers as the marker templates build them: each marker object hidden under
// its own root, the target marker with a sprite to fade. Tweens must be installed to animate.
struct LevelMarkers {
    TargetIndicator* target = nullptr;
    HoverIndicator* hover = nullptr;
    SceneObject* targetMarker = nullptr;
    SceneObject* hoverMarker = nullptr;

    static LevelMarkers Add(Scene& scene) {
        LevelMarkers m;
        SceneObject* targetRoot = scene.CreateObject("TargetMarker");
        m.targetMarker = scene.CreateObject("Marker", &targetRoot->transform());
        m.targetMarker->AddComponent<SpriteRenderer>();
        m.targetMarker->SetActive(false);
        auto t = std::make_unique<TargetIndicator>();
        t->indicator = m.targetMarker;
        m.target = static_cast<TargetIndicator*>(targetRoot->AttachComponent(std::move(t)));

        SceneObject* hoverRoot = scene.CreateObject("HoverMarker");
        m.hoverMarker = scene.CreateObject("Marker", &hoverRoot->transform());
        m.hoverMarker->SetActive(false);
        auto h = std::make_unique<HoverIndicator>();
        h->indicator = m.hoverMarker;
        m.hover = static_cast<HoverIndicator*>(hoverRoot->AttachComponent(std::move(h)));
        return m;
    }
};

// The switches of both markers are for the whole run: every test starts and ends with them off.
inline void ResetMarkerModes() {
    TargetIndicator::moveConfirmation = false;
    HoverIndicator::previewInteraction = false;
}

// A fixture `Base` whose level also has both markers, in the modes that keep what they show: a
// tap's move waits for confirmation and hovering previews, so a test can read where each went.
template <class Base> class WithMarkers : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        markers = LevelMarkers::Add(this->scene());
        TargetIndicator::moveConfirmation = true;
        HoverIndicator::previewInteraction = true;
    }
    void TearDown() override {
        ResetMarkerModes();
        Base::TearDown();
    }

    LevelMarkers markers;
};

class MarkerTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        TweenManager::Install(engine());
        RegisterMarkersModule();
        ResetMarkerModes();
        const LevelMarkers m = LevelMarkers::Add(scene());
        target = m.target;
        hover = m.hover;
        targetMarker = m.targetMarker;
        hoverMarker = m.hoverMarker;
    }
    void TearDown() override {
        ResetMarkerModes();
        GridTest::TearDown();
    }

    SpriteRenderer* targetImage() const { return targetMarker->GetComponent<SpriteRenderer>(); }

    TargetIndicator* target = nullptr;
    HoverIndicator* hover = nullptr;
    SceneObject* targetMarker = nullptr;
    SceneObject* hoverMarker = nullptr;
};

} // namespace qv::test
