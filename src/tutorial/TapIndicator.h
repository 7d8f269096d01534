#pragma once
// The hand that shows the player what to do: a lifted and a touching hand on a screen-space
// overlay, looping a tap over an object, at a screen point or in place, or a swipe to either
// side. Its line of text stays on the screen: under the hand, or above the spot the hand points
// at when under would leave the screen, and moved in from the screen's sides; its box grows to
// hold a text that wraps. The tap line says
// what the tapped thing does: walk for a tile, use for an ability button, nothing for a block.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/tween/TweenSequence.h"

#include <functional>

namespace qv {

class Camera;
class SceneObject;
class Tile;

// What a tap hint points at.
enum class TapOn {
    Tile,   // "hint_tap": tap it to walk there
    Button, // "hint_tap_button": an ability button
    Block,  // the side of a block to push: no line
};

class TapIndicator : public Component {
    QV_COMPONENT(TapIndicator)
public:
    Handle<SceneObject> noTap;      // the hand lifted
    Handle<SceneObject> tap;        // the hand touching
    Handle<SceneObject> tapLabel;   // shown with the tap hints, its key set by what is tapped
    Handle<SceneObject> swipeLabel; // "hint_swipe", shown with the swipe hint
    Handle<Camera> mainCam;
    TweenSequence seq;
    static inline Handle<TapIndicator> instance;

    void Reflect(FieldVisitor& v) override;

    void IndicateTap(SceneObject* t, TapOn what = TapOn::Tile);
    // A tap on the face of the tile a player taps to walk there, following the tile.
    void IndicateTapOn(Tile* tile);
    // A tap where the hand stands now.
    void IndicateTap(TapOn what = TapOn::Tile);
    // A tap on a screen point (pixels, origin bottom left), such as a button's centre.
    void IndicateTapAt(Vec2 screenPoint, TapOn what = TapOn::Button);
    void IndicateSwipeRight();
    // The same swipe from right to left.
    void IndicateSwipeLeft();
    void Stop();
    void Tap();
    void NoTap();
    void None();

    // Where the swipe starts and ends on a screen of w by h pixels.
    static Vec2 SwipeStart(int w, int h);
    static Vec2 SwipeEnd(int w, int h);
    // The table key of the tap line for what a tap points at ("" for none).
    static const char* TapLineKey(TapOn what);
    // The screen point the hand points at now.
    Vec2 screenPoint() const { return point_; }

    // How far above the pointed-at spot the label sits when it cannot go under the hand, in
    // the overlay's units: clear of a 120-unit button under the finger.
    static constexpr float kLabelClearance = 80.0f;

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    // A label's place as the template authored it.
    struct Placement {
        Vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, position{0.0f}, size{0.0f};
    };

    void MoveTo(Vec2 screenPoint);
    void ShowLabel(SceneObject* label);
    void PlaceShownLabel();
    void PlaceLabel(SceneObject* label, const Placement& authored);
    // `where` gives the world point to follow each round (false: stay where the hand is).
    void StartTapLoop(std::function<bool(Vec3&)> where, TapOn what);
    void StartSwipeLoop(Vec2 start, Vec2 end);

    Vec2 point_{0.0f};
    Placement tapPlace_, swipePlace_;
};

} // namespace qv
