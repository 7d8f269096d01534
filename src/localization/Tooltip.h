#pragma once
// The one tooltip panel of a scene: shown at the pointer with a text, extending to the right
// or left of it and below or above it.
#include "platform/core/Component.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

#include <functional>
#include <string>

namespace qv {

class Tooltip : public Component {
    QV_COMPONENT(Tooltip)
public:
    static inline Handle<Tooltip> instance;
    // The last pointer position in the canvas's local coordinates.
    static inline Vec2 pos{0.0f};

    Handle<Text> text;
    Handle<Canvas> myCanvas; // the nearest canvas among the parents when not set
    Handle<Camera> mainCam;  // kept for the scenes; the canvas knows its camera

    void Reflect(FieldVisitor& v) override {
        QV_FIELD(v, text);
        QV_FIELD(v, myCanvas);
        QV_FIELD(v, mainCam);
    }

    static void Show(const std::string& text, bool right, bool bottom);
    // Rewrites a tooltip's text before it is shown (the key bindings put the chosen keys in).
    static inline std::function<std::string(const std::string&)> textFilter;
    static void Hide();

protected:
    void Awake() override;

private:
    void ShowAt(const std::string& t, bool right, bool bottom);
};

} // namespace qv
