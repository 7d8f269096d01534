#pragma once
// Shows the level's trigger plates, goal and pointer markers in the colours the player chose:
// as authored, or, with the "colorBlindPalette" preference on, in colours that stay apart under
// the common colour-vision deficiencies: blue plates (the complex ones lighter), a bright
// yellow goal and white markers, beside the target marker, which is black in both. The
// preference is read every frame, so the switch on the settings page shows at once, without
// reloading the level; a plate made while the level runs takes the palette at the next frame.
// One per level scene, on its systems object.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <vector>

namespace qv {

class Renderer;

class ColorBlindPalette : public Component {
    QV_COMPONENT(ColorBlindPalette)
public:
    static constexpr const char* kKey = "colorBlindPalette";

    // The colours of the safe palette.
    static constexpr Color kPlate{0.0f, 0.45f, 0.70f, 1.0f};
    static constexpr Color kComplexPlate{0.35f, 0.70f, 0.95f, 1.0f};
    static constexpr Color kGoal{0.95f, 0.85f, 0.25f, 1.0f};
    static constexpr Color kGoalAccent{1.0f, 0.95f, 0.62f, 1.0f};
    static constexpr Color kMarker{1.0f, 1.0f, 1.0f, 1.0f};

    // True while the stored value is a non-zero integer.
    static bool enabled();
    // Whether the safe colours are on the level now.
    bool applied() const { return applied_; }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    struct Part {
        Handle<Renderer> renderer;
        Color authored;
        Color safe;
    };
    // Finds the coloured parts of the level and remembers their authored colours.
    void Collect();
    void Apply(bool safe);
    void Add(Renderer* r, const Color& safe);

    std::vector<Part> parts_;
    bool applied_ = false;
    std::uint64_t platesSeen_ = 0; // TriggerPlate::woken at the last gathering
};

} // namespace qv
