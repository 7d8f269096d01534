#pragma once
// Moves the focus between the controls of a UI page with keys and controllers: the arrows, the
// d-pad or the stick go to the nearest control that lies in that direction on screen, never to
// one behind or level with the focus (an interactable button, toggle, slider, ... or any element
// that takes clicks, such as a map node; inside a scroll view, its own controls first), Enter or A
// presses the focused control (a focused slider takes left and right as steps instead), and a frame
// is drawn around it. It works inside the root the game sets (the open menu page); with no root it
// does nothing, so the level keeps its keys. Using the pointer hides the frame. One per scene,
// reached through `instance`.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

#include <functional>
#include <vector>

namespace qv {

class RectTransform;

class UINavigation : public Component {
    QV_COMPONENT(UINavigation)
public:
    static inline Handle<UINavigation> instance; // set when created

    Handle<RectTransform> frame; // drawn around the focused control (authored)
    float frameOutset = 6.0f;    // canvas units the frame stands out of the control
    float repeatDelay = 0.35f;   // seconds a held stick or d-pad waits before moving again
    float sliderStep = 0.1f;     // of the slider's range, per step
    bool suspended = false;      // keys go elsewhere for a while (a key being rebound)

    void Reflect(FieldVisitor& v) override;

    // The page whose controls take the focus; null ends navigation. The focus starts on the
    // first control (in the order of the page) when keys or a controller are in use.
    void SetRoot(SceneObject* root);
    SceneObject* root() const { return root_.get(); }
    SceneObject* focused() const { return focused_.get(); }
    void Focus(SceneObject* o);
    // Told of every new focus (the map scrolls to a focused node).
    static inline std::function<void(SceneObject*)> onFocus;
    // Focuses the nearest control in the screen direction; false when there is none.
    bool Move(Vec2 direction);
    // The choice Move makes, on the offsets of the candidates from the focus and half the
    // focus's size: the index of the nearest one ahead within 45 degrees of the direction, by
    // the distance ahead plus the distance off the axis; failing that, the nearest beyond the
    // focus's edge that way; -1 when nothing lies ahead. Move asks first among the controls of
    // the focus's scroll view, then among all.
    static int NextInDirection(const std::vector<Vec2>& offsets, Vec2 direction, Vec2 halfSize);
    // Presses the focused control as a click would; false when nothing is focused.
    bool Submit();
    // The controls under the root that can take the focus now, in page order.
    std::vector<SceneObject*> Candidates() const;

protected:
    void Awake() override;
    void Update() override;

private:
    void PlaceFrame();
    Vec2 Held() const;

    Handle<SceneObject> root_;
    Handle<SceneObject> focused_;
    Vec2 heldDirection_{0.0f};
    float repeatAt_ = 0.0f;
};

} // namespace qv
