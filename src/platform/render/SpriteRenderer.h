#pragma once
// A picture on a quad in its object's xy plane, facing -z, tinted by `color` and blended:
//   {"type": "SpriteRenderer", "sprite": "pictures/marker.png", "color": [1, 1, 1, 1],
//    "size": [1, 1], "sortingOrder": 0}
// An empty "sprite" draws a plain square of the colour; a picture that cannot be read fails
// the scene load with the field named. A clamped picture drawn through the sprite shader is
// drawn on a quad cut to its texels that are not fully clear (the same pixels, fewer shaded).
#include "platform/render/Renderer.h"

#include <string>

namespace qv {

class SpriteRenderer : public Renderer {
    QV_COMPONENT(SpriteRenderer)
public:
    Color color{1.0f};
    Vec2 size{1.0f}; // world units

    void Reflect(FieldVisitor& v) override;

    const std::shared_ptr<Texture2D>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Texture2D> t, std::string spritePath = "");

    void CollectDraws(const Camera& camera, std::vector<DrawItem>& out) const override;

protected:
    const std::string& materialName() const override;

private:
    std::string spritePath_;
    std::shared_ptr<Texture2D> sprite_;
};

} // namespace qv
