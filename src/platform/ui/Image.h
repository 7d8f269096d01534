#pragma once
// A picture in the UI: a sprite (or plain colour when there is none) stretched over the
// rectangle, optionally keeping the sprite's aspect, or nine-sliced by the sprite's borders.
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/Sprite.h"

#include <memory>

namespace qv {

class Image : public Graphic, public ILayoutElement {
    QV_COMPONENT(Image)
public:
    enum class Type { Simple, Sliced };

    std::shared_ptr<Sprite> sprite;
    // Not "type": scene files name the component type with that key.
    Type imageType = Type::Simple;
    bool preserveAspect = false;
    bool fillCenter = true;
    float pixelsPerUnitMultiplier = 1.0f;

    void Reflect(FieldVisitor& v) override;
    const Texture2D* mainTexture() const override;
    // Sizes the rectangle to the sprite's pixels (at 100 pixels per unit, one unit each).
    void SetNativeSize();
    float preferredWidth() override;
    float preferredHeight() override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    bool ContentChanged() const override;
    void MarkBuilt() override;

private:
    Vec2 NativeSize() const;
    void Sliced(VertexHelper& vh, const Rect& r) const;

    struct Built {
        const Sprite* sprite = nullptr;
        // Not "type": scene files name the component type with that key.
        Type imageType = Type::Simple;
        bool preserveAspect = false, fillCenter = true;
        float ppum = 1.0f;
        bool operator==(const Built&) const = default;
    } built_;
    Built Current() const {
        return {sprite.get(), imageType, preserveAspect, fillCenter, pixelsPerUnitMultiplier};
    }
};

} // namespace qv
