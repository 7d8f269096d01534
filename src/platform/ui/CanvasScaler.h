#pragma once
// How a canvas maps its units to screen pixels: a constant factor, or scaled so that a layout
// made for a reference resolution fits the screen, matching its width, its height or a blend
// of both (in log space, so doubling one side and halving the other cancels at 0.5).
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace qv {

class CanvasScaler : public Component {
    QV_COMPONENT(CanvasScaler)
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1.0f; // ConstantPixelSize
    Vec2 referenceResolution{1920.0f, 1080.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f; // 0 width, 1 height
    // The player's interface size, on top of every mode; set at run time, never authored.
    float userScale = 1.0f;

    void Reflect(FieldVisitor& v) override;
    // Screen pixels per canvas unit for a screen of this size.
    float ScaleFor(const Vec2& screen) const;

private:
    float FitScale(const Vec2& screen) const;
};

} // namespace qv
