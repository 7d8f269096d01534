#pragma once
// Shows a whole texture, or a render texture a camera draws into, over the rectangle.
#include "platform/ui/Graphic.h"

#include <memory>

namespace qv {

class RawImage : public Graphic {
    QV_COMPONENT(RawImage)
public:
    std::shared_ptr<Texture2D> texture;
    // A camera's target; not owned (whoever made it keeps it alive while it is shown).
    RenderTexture* renderTexture = nullptr;
    Vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f}; // x, y, width, height

    void Reflect(FieldVisitor& v) override;
    const Texture2D* mainTexture() const override;
    const RenderTexture* mainRenderTexture() const override { return renderTexture; }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    bool ContentChanged() const override { return uvRect != builtUv_; }
    void MarkBuilt() override { builtUv_ = uvRect; }

private:
    Vec4 builtUv_{-1.0f};
};

} // namespace qv
