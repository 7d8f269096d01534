#pragma once
// The player's wish for less motion, read from the preferences store: while it is on, drifting
// background layers, scrolling textures and floating props hold still. Read live, so a change
// in the settings takes effect on the next frame.
namespace qv {

class ReducedMotion {
public:
    static constexpr const char* kKey = "reducedMotion";
    // True while the stored value is a non-zero integer.
    static bool enabled();
};

} // namespace qv
