#pragma once
// A small level with the two pointer markers, built in code: the grid level of GridTest plus a
// target marker (a square sprite) and a hover marker, both hidden, with tweens running.
#include "input/HoverIndicator.h"
#include "input/MarkersModule.h"
#include "input/TargetIndicator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/TweenManager.h"
#include "world/GridFixture.h"

#include <memory>

namespace qv::test {

class MarkerTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        TweenManager::Install(engine());
        RegisterMarkersModule();
        TargetIndicator::moveConfirmation = false;
        HoverIndicator::previewInteraction = false;
        target = AddTargetIndicator();
        hover = AddHoverIndicator();
    }
    void TearDown() override {
        TargetIndicator::moveConfirmation = false;
        HoverIndicator::previewInteraction = false;
        GridTest::TearDown();
    }

    TargetIndicator* AddTargetIndicator() {
        SceneObject* root = scene().CreateObject("TargetMarker");
        targetMarker = scene().CreateObject("Marker", &root->transform());
        targetMarker->AddComponent<SpriteRenderer>();
        targetMarker->SetActive(false);
        auto t = std::make_unique<TargetIndicator>();
        t->indicator = targetMarker;
        return static_cast<TargetIndicator*>(root->AttachComponent(std::move(t)));
    }
    HoverIndicator* AddHoverIndicator() {
        SceneObject* root = scene().CreateObject("HoverMarker");
        hoverMarker = scene().CreateObject("Marker", &root->transform());
        hoverMarker->SetActive(false);
        auto h = std::make_unique<HoverIndicator>();
        h->indicator = hoverMarker;
        return static_cast<HoverIndicator*>(root->AttachComponent(std::move(h)));
    }
    SpriteRenderer* targetImage() const { return targetMarker->GetComponent<SpriteRenderer>(); }

    TargetIndicator* target = nullptr;
    HoverIndicator* hover = nullptr;
    SceneObject* targetMarker = nullptr;
    SceneObject* hoverMarker = nullptr;
};

} // namespace qv::test
