#pragma once
// A texture kept on the CPU as RGBA8 pixels (rows bottom to top). The renderer backend uploads
// it when its version changes; headless runs never upload.
#include "platform/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv {

enum class FilterMode { Point, Bilinear };

class Texture2D {
public:
    Texture2D(int width, int height, Color fill = Color(1.0f));
    // Reads a PNG (or any stb_image format); null with a logged error naming the file.
    static std::shared_ptr<Texture2D> Load(const std::string& path);
    // A small texture of one colour.
    static std::shared_ptr<Texture2D> FromColor(Color c, int size = 4);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    std::vector<uint8_t>& MutablePixels() {
        ++version_;
        return pixels_;
    }
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    void Resize(int width, int height);
    uint32_t version() const { return version_; }
    void MarkChanged() { ++version_; }

    FilterMode filterMode = FilterMode::Bilinear;
    std::string name;
    // Backend state.
    uint32_t nativeHandle = 0;
    uint32_t nativeVersion = 0;

private:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
    uint32_t version_ = 1;
};

} // namespace qv
