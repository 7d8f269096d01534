/*
 * Holds RGBA pictures in rows from bottom to top and turns them from and into PNG. Load reads just
 * the PNG header and keeps the encoded bytes; DecodeFile makes the pixels later, either itself or
 * from a result DecodeAhead prepared on a worker thread. While the encoded bytes are kept,
 * ReleasePixels can drop the pixels and have them decoded again. Changing a texel or the size
 * discards those bytes and raises version_, which also outdates the cached visible bounds.
 */
#include "platform/render/Texture2D.h"

#include "platform/core/FileRead.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <thread>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace qv {

namespace {
// Pictures are generated at build time; anything this large is not one of ours.
constexpr size_t kMaxFileBytes = 64u << 20;

// Adding 0.5 rounds to nearest: 0.5 becomes 127.5, then 128. Clamping first keeps the conversion
// within a byte.
uint8_t ToByte(float f) {
    return static_cast<uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f);
}
} // namespace

// A negative side counts as 0 for the buffer, so no pixels are allocated.
Texture2D::Texture2D(int width, int height, Color fill) : width_(width), height_(height) {
    const uint8_t texel[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    pixels_.resize(static_cast<size_t>(std::max(width, 0)) *
                   static_cast<size_t>(std::max(height, 0)) * 4);
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        std::memcpy(&pixels_[i], texel, 4);
    }
}

// The copy shares the encoded bytes but not a pending decode, since a future can't be copied; it
// decodes for itself when needed. The version and the cached bounds are not copied either.
Texture2D::Texture2D(const Texture2D& o)
    : filterMode(o.filterMode), wrapMode(o.wrapMode), name(o.name), width_(o.width_),
      height_(o.height_), pixels_(o.pixels_), encoded_(o.encoded_), decoded_(o.decoded_) {}

Texture2D& Texture2D::operator=(const Texture2D& o) {
    if (this != &o) {
        filterMode = o.filterMode;
        wrapMode = o.wrapMode;
        name = o.name;
        width_ = o.width_;
        height_ = o.height_;
        pixels_ = o.pixels_;
        encoded_ = o.encoded_;
        decoded_ = o.decoded_;
        ahead_ = {}; // that decode was of the bytes just replaced
        ++version_;  // keeps our native texture, refilled on the next draw
    }
    return *this;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    std::vector<uint8_t> out;
    if (width_ <= 0 || height_ <= 0) {
        return out;
    }
    // A loaded picture may have no pixels yet. If decoding fails they stay empty, and so does the
    // result.
    Decode();
    if (pixels_.empty()) {
        return out;
    }
    // Our rows run bottom to top; PNG wants the top row first.
    const size_t stride = static_cast<size_t>(width_) * 4;
    // In a picture of height 3, row 0 is copied to row 2 and row 2 to row 0.
    std::vector<uint8_t> flipped(pixels_.size());
    for (int y = 0; y < height_; ++y) {
        std::memcpy(flipped.data() + static_cast<size_t>(height_ - 1 - y) * stride,
                    pixels_.data() + static_cast<size_t>(y) * stride, stride);
    }
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* v = static_cast<std::vector<uint8_t>*>(ctx);
            const auto* b = static_cast<const uint8_t*>(data);
            v->insert(v->end(), b, b + size);
        },
        &out, width_, height_, 4, flipped.data(), static_cast<int>(stride));
    return out;
}

bool Texture2D::WritePNG(const std::string& path, std::string* error) const {
    const std::vector<uint8_t> png = EncodeToPNG();
    if (png.empty()) {
        if (error) {
            *error = "'" + path + "': nothing to encode (empty picture)";
        }
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Closing flushes the buffered data, so the test below also catches a write that fails at this
    // point.
    out.close();
    if (!out) {
        if (error) {
            *error = "'" + path + "' could not be written";
        }
        return false;
    }
    return true;
}

std::shared_ptr<Texture2D> Texture2D::Load(const std::string& path) {
    FileRead file = FileRead::Whole(path, kMaxFileBytes);
    if (!file.ok()) {
        Log::Error("texture '" + path +
                   "' could not be read: " + (file.missing() ? "not found" : file.error));
        return nullptr;
    }
    int w = 0, h = 0, n = 0;
    // Reads the size without decoding, so width and height are known at once. Damage further into
    // the file shows up only in DecodeFile.
    if (!stbi_info_from_memory(reinterpret_cast<const unsigned char*>(file.text.data()),
                               static_cast<int>(file.text.size()), &w, &h, &n) ||
        w <= 0 || h <= 0) {
        Log::Error("texture '" + path + "' could not be read: " + stbi_failure_reason());
        return nullptr;
    }
    std::shared_ptr<Texture2D> t(new Texture2D());
    t->width_ = w;
    t->height_ = h;
    // Shared and constant, so copies and the worker can use the bytes without duplicating them.
    t->encoded_ = std::make_shared<const std::string>(std::move(file.text));
    t->decoded_ = false;
    t->name = path;
    return t;
}

Texture2D::Decoded Texture2D::DecodePng(const std::string& bytes, bool onWorker) {
    Decoded d;
    int n = 0;
    // Rows bottom to top (the worker has its own setting: it never touches this one).
    if (!onWorker) {
        stbi_set_flip_vertically_on_load(1);
    }
    // The final 4 asks for RGBA whatever channels the file has, so the buffer is width * height *
    // 4 bytes: 24 for a 2x3 picture.
    unsigned char* data =
        stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                              static_cast<int>(bytes.size()), &d.width, &d.height, &n, 4);
    if (!data) {
        d.error = stbi_failure_reason();
        return d;
    }
    d.pixels.assign(data, data + static_cast<size_t>(d.width) * static_cast<size_t>(d.height) * 4);
    stbi_image_free(data);
    return d;
}

namespace {

// The one thread that decodes pictures ahead of their first use; joined before the next batch
// and when the program ends.
struct AheadWorker {
    std::thread thread;
    // Destroying a std::thread that is still joinable ends the program, hence the join.
    ~AheadWorker() {
        if (thread.joinable()) {
            thread.join();
        }
    }
};

AheadWorker& Worker() {
    static AheadWorker worker;
    return worker;
}

} // namespace

// Each job holds a share of the encoded bytes and a promise, never the texture itself, so a
// texture may be changed or destroyed while the worker runs. Its future stays in ahead_ until
// DecodeFile collects it.
void Texture2D::DecodeAhead(const std::vector<const Texture2D*>& pictures) {
    using Job = std::pair<std::shared_ptr<const std::string>, std::promise<Decoded>>;
    std::vector<Job> jobs;
    for (const Texture2D* t : pictures) {
        // A picture listed twice gets one job, because the first pass makes ahead_ valid.
        if (t && !t->decoded_ && t->encoded_ && !t->ahead_.valid()) {
            Job& job = jobs.emplace_back(t->encoded_, std::promise<Decoded>());
            t->ahead_ = job.second.get_future();
        }
    }
    if (jobs.empty()) {
        return;
    }
    AheadWorker& worker = Worker();
    // Blocks until the whole previous batch is done. Assigning over a joinable thread would end
    // the program.
    if (worker.thread.joinable()) {
        worker.thread.join();
    }
    worker.thread = std::thread([jobs = std::move(jobs)]() mutable {
        // This setting belongs to the thread, and each batch runs on a new one, so it is made each
        // time.
        stbi_set_flip_vertically_on_load_thread(1);
        for (Job& job : jobs) {
            job.second.set_value(DecodePng(*job.first, true));
        }
    });
}

// Sets decoded_ before trying, and leaves it set on failure, so a broken picture counts as decoded
// with no pixels.
void Texture2D::DecodeFile() const {
    decoded_ = true;
    if (!encoded_) {
        ahead_ = {};
        return;
    }
    // Waits if the worker has not finished this picture yet.
    Decoded d = ahead_.valid() ? ahead_.get() : DecodePng(*encoded_, false);
    ahead_ = {};
    // Texels are indexed by width_ and height_, so a buffer of another size must not be stored.
    if (!d.error.empty() || d.width != width_ || d.height != height_) {
        Log::Error("texture '" + name +
                   "' could not be read: " + (d.error.empty() ? "its size changed" : d.error));
        pixels_.clear(); // drawn blank
        return;
    }
    pixels_ = std::move(d.pixels);
}

// Gives the box around texels whose alpha is not 0, scanned once per version. The upper ends are
// exclusive: a single visible texel at (2, 5) gives x 2 to 3 and y 5 to 6. Returns false when this
// version has not been scanned and the pixels are not decoded.
bool Texture2D::VisibleBounds(Bounds& out) const {
    if (boundsVersion_ != version_) {
        if (!decoded_) {
            return false;
        }
        // Starts inside out, so the first visible texel sets all four sides; if there is none, the
        // box stays empty.
        Bounds b{width_, height_, 0, 0};
        const size_t need = static_cast<size_t>(std::max(width_, 0)) *
                            static_cast<size_t>(std::max(height_, 0)) * 4;
        if (pixels_.size() < need) {
            b = Bounds{}; // no pixels: nothing shows
        } else {
            for (int y = 0; y < height_; ++y) {
                const uint8_t* row = pixels_.data() + static_cast<size_t>(y) * width_ * 4;
                for (int x = 0; x < width_; ++x) {
                    if (row[x * 4 + 3] != 0) {
                        b.x0 = std::min(b.x0, x);
                        b.x1 = std::max(b.x1, x + 1);
                        b.y0 = std::min(b.y0, y);
                        b.y1 = std::max(b.y1, y + 1);
                    }
                }
            }
            if (b.empty()) {
                b = Bounds{};
            }
        }
        bounds_ = b;
        boundsVersion_ = version_;
    }
    out = bounds_;
    return true;
}

// Pixels without encoded bytes are kept, since nothing could bring them back.
void Texture2D::ReleasePixels() const {
    if (encoded_ && decoded_ && !pixels_.empty()) {
        // The scan must come before decoded_ is cleared. version_ does not change here, so the
        // cached bounds stay valid without pixels.
        Bounds keep;
        VisibleBounds(keep); // the drawing still asks for them

        // Swapping with an empty vector frees the memory, which clear() would not do.
        std::vector<uint8_t>().swap(pixels_);
        decoded_ = false;
    }
}

std::shared_ptr<Texture2D> Texture2D::FromColor(Color c, int size) {
    auto t = std::make_shared<Texture2D>(size, size, c);
    t->filterMode = FilterMode::Point;
    return t;
}

Color Texture2D::GetPixel(int x, int y) const {
    Decode();
    if (pixels_.empty()) {
        return Color(0.0f);
    }
    // Coordinates outside the picture read the nearest edge texel.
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
    // Decoding comes before the bytes are dropped, because the other texels come from them.
    // Dropping them then keeps ReleasePixels from discarding the edit.
    Decode();
    encoded_.reset();
    // After a failed decode, the edit starts from a fully clear picture.
    if (pixels_.empty()) {
        pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
    }
    // With width 4, texel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    pixels_[i] = ToByte(c.r);
    pixels_[i + 1] = ToByte(c.g);
    pixels_[i + 2] = ToByte(c.b);
    pixels_[i + 3] = ToByte(c.a);
    ++version_;
}

// Does not scale: the old contents are lost and all texels become clear. The encoded bytes and any
// pending decode go too, so the old picture can't replace the new buffer.
void Texture2D::Resize(int width, int height) {
    width_ = width;
    height_ = height;
    encoded_.reset();
    decoded_ = true;
    ahead_ = {};
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    ++version_;
}

} // namespace qv
