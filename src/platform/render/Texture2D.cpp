#include "platform/render/Texture2D.h"

#include "platform/core/Log.h"

#include <algorithm>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace qv {

namespace {
uint8_t ToByte(float f) {
    return static_cast<uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f);
}
} // namespace

Texture2D::Texture2D(int width, int height, Color fill) : width_(width), height_(height) {
    pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = ToByte(fill.r);
        pixels_[i + 1] = ToByte(fill.g);
        pixels_[i + 2] = ToByte(fill.b);
        pixels_[i + 3] = ToByte(fill.a);
    }
}

std::shared_ptr<Texture2D> Texture2D::Load(const std::string& path) {
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load(1);
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        Log::Error("texture '" + path + "' could not be read: " + stbi_failure_reason());
        return nullptr;
    }
    auto t = std::make_shared<Texture2D>(w, h);
    std::copy(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4, t->pixels_.begin());
    stbi_image_free(data);
    t->name = path;
    return t;
}

std::shared_ptr<Texture2D> Texture2D::FromColor(Color c, int size) {
    auto t = std::make_shared<Texture2D>(size, size, c);
    t->filterMode = FilterMode::Point;
    return t;
}

Color Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    return Color(pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f,
                 pixels_[i + 3] / 255.0f);
}

void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    const size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    pixels_[i] = ToByte(c.r);
    pixels_[i + 1] = ToByte(c.g);
    pixels_[i + 2] = ToByte(c.b);
    pixels_[i + 3] = ToByte(c.a);
    ++version_;
}

void Texture2D::Resize(int width, int height) {
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    ++version_;
}

} // namespace qv
