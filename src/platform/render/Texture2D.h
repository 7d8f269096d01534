#pragma once
// A texture kept on the CPU as RGBA8 pixels (rows bottom to top). The renderer backend uploads
// it when its version changes; headless runs never upload. A picture read from a file keeps the
// file's bytes and decodes them when its pixels are first asked for, and the backend drops the
// decoded copy once it holds the picture itself: a picture costs no more than its file until it
// is drawn or read, and no more than its file after its upload.
#include "platform/core/Math.h"
#include "platform/render/GpuRelease.h"

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace qv {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat };

class Texture2D {
public:
    Texture2D(int width, int height, Color fill = Color(1.0f));
    ~Texture2D() { GpuRelease::Release(nativeOwner, GpuObject::Texture, nativeHandle); }
    // Copies the pixels and settings; the copy gets its own native texture when drawn.
    Texture2D(const Texture2D& o);
    Texture2D& operator=(const Texture2D& o);
    // Reads a PNG's size (its pixels on first use); null with a logged error naming the file
    // when it is missing or no PNG. A picture whose pixels turn out unreadable logs the same
    // error on first use and draws blank.
    static std::shared_ptr<Texture2D> Load(const std::string& path);
    // A small texture of one colour.
    static std::shared_ptr<Texture2D> FromColor(Color c, int size = 4);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const {
        Decode();
        return pixels_;
    }
    std::vector<uint8_t>& MutablePixels() {
        Decode();
        encoded_.reset(); // changed: the file no longer holds these pixels
        ++version_;
        return pixels_;
    }
    // Drops the decoded pixels of an unchanged picture read from a file (read again from the
    // file's bytes when asked for); keeps any other texture's pixels.
    void ReleasePixels() const;
    bool pixelsHeld() const { return decoded_; }
    // Starts decoding the pictures among `pictures` that were read from files and are not
    // decoded, one after another on a worker thread; a picture's first read of its pixels takes
    // the result over (waiting for it if need be) and reports a bad file as it would itself.
    static void DecodeAhead(const std::vector<const Texture2D*>& pictures);
    // The smallest rectangle of texels holding every texel that is not fully clear (x1 and y1
    // one past the last; empty when all are clear). Worked out while the pixels are held and
    // kept for this version, also once they are dropped; false when not known (a picture from
    // a file before its first decode).
    struct Bounds {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
    };
    bool VisibleBounds(Bounds& out) const;
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    void Resize(int width, int height);
    uint32_t version() const { return version_; }
    void MarkChanged() { ++version_; }

    // The picture as a PNG file's bytes (rows top to bottom, as PNG stores them).
    std::vector<uint8_t> EncodeToPNG() const;
    // Writes EncodeToPNG() to `path`; false with a reason naming the file when it cannot.
    bool WritePNG(const std::string& path, std::string* error) const;

    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Clamp;
    std::string name;
    // Backend state.
    mutable uint32_t nativeHandle = 0;
    mutable uint32_t nativeVersion = 0;
    mutable uint32_t nativeOwner = 0; // backend generation that made nativeHandle

private:
    Texture2D() = default;
    void Decode() const {
        if (!decoded_) {
            DecodeFile();
        }
    }
    void DecodeFile() const;
    struct Decoded {
        std::vector<uint8_t> pixels;
        int width = 0, height = 0;
        std::string error; // why the bytes are no picture
    };
    static Decoded DecodePng(const std::string& bytes, bool onWorker);

    int width_ = 0;
    int height_ = 0;
    mutable std::vector<uint8_t> pixels_;
    // The file's bytes while they still hold this texture's pixels.
    std::shared_ptr<const std::string> encoded_;
    mutable bool decoded_ = true;
    mutable std::future<Decoded> ahead_; // a decode under way on the worker, else not valid
    uint32_t version_ = 1;
    mutable Bounds bounds_;
    mutable uint32_t boundsVersion_ = 0; // the version bounds_ belongs to; 0 for none
};

} // namespace qv
