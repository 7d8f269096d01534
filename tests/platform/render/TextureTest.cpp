#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Texture2D.h"
#include "platform/storage/Storage.h"
#include "support/EngineFixture.h"

#include <fstream>
#include <stb/stb_image.h>
#include <tuple>

namespace qv {
namespace {

TEST(TextureTest, PngKeepsRowsTheRightWayUp) {
    Texture2D t(3, 2, Color(0, 0, 0, 1));
    t.SetPixel(0, 0, Color(1, 0, 0, 1));    // bottom left
    t.SetPixel(2, 1, Color(0, 0, 1, 0.5f)); // top right
    const auto png = t.EncodeToPNG();
    ASSERT_FALSE(png.empty());
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load(0);
    unsigned char* px =
        stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n, 4);
    ASSERT_TRUE(px);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    // A PNG's first row is the top one.
    EXPECT_EQ(px[(0 * 3 + 2) * 4 + 2], 255);
    EXPECT_EQ(px[(0 * 3 + 2) * 4 + 3], 128);
    EXPECT_EQ(px[(1 * 3 + 0) * 4 + 0], 255);
    stbi_image_free(px);
}

TEST(TextureTest, WritesAndReadsBackPngFiles) {
    const std::string path = Storage::DataPath() + "/pic.png";
    Texture2D t(4, 4, Color(0.2f, 0.4f, 0.6f, 1.0f));
    t.SetPixel(1, 3, Color(1.0f));
    std::string error;
    ASSERT_TRUE(t.WritePNG(path, &error)) << error;
    auto back = Texture2D::Load(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixels(), t.pixels());
}

// A picture read from a file knows its size at once and decodes its pixels when first asked;
// dropping them reads the same pixels again, a copy reads them too, and a changed picture keeps
// its own.
TEST(TextureTest, FilePicturesDecodeWhenFirstReadAndAgainWhenDropped) {
    const std::string path = Storage::DataPath() + "/lazy.png";
    Texture2D t(5, 3, Color(0.0f, 0.5f, 1.0f, 1.0f));
    t.SetPixel(4, 2, Color(1.0f, 0.0f, 0.0f, 0.5f));
    std::string error;
    ASSERT_TRUE(t.WritePNG(path, &error)) << error;

    auto back = Texture2D::Load(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 5);
    EXPECT_EQ(back->height(), 3);
    EXPECT_FALSE(back->pixelsHeld());
    const Texture2D copyBeforeDecoding(*back);
    EXPECT_EQ(back->GetPixel(4, 2), t.GetPixel(4, 2));
    EXPECT_TRUE(back->pixelsHeld());
    back->ReleasePixels();
    EXPECT_FALSE(back->pixelsHeld());
    EXPECT_EQ(back->pixels(), t.pixels());
    EXPECT_EQ(copyBeforeDecoding.pixels(), t.pixels());
    EXPECT_EQ(back->EncodeToPNG(), t.EncodeToPNG());

    back->SetPixel(0, 0, Color(1.0f));
    back->ReleasePixels(); // changed: the file no longer holds it
    EXPECT_TRUE(back->pixelsHeld());
    EXPECT_EQ(back->GetPixel(0, 0), Color(1.0f));

    Texture2D made(2, 2);
    made.ReleasePixels(); // not from a file: nothing to read it again from
    EXPECT_TRUE(made.pixelsHeld());
    EXPECT_EQ(made.pixels().size(), 16u);
}

TEST(TextureTest, VisibleBoundsHoldEveryTexelThatIsNotClear) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> shown; // texels given some alpha
        Texture2D::Bounds want;
    };
    const Case cases[] = {
        {"all clear", {}, {}},
        {"one texel", {{2, 1}}, {2, 1, 3, 2}},
        {"two corners", {{0, 3}, {4, 0}}, {0, 0, 5, 4}},
        {"a column", {{1, 0}, {1, 3}}, {1, 0, 2, 4}},
    };
    for (const Case& c : cases) {
        Texture2D t(5, 4, Color(1, 1, 1, 0));
        for (auto [x, y] : c.shown) {
            t.SetPixel(x, y, Color(1, 1, 1, 1.0f / 255.0f)); // the faintest alpha still shows
        }
        Texture2D::Bounds b;
        ASSERT_TRUE(t.VisibleBounds(b)) << c.what;
        EXPECT_EQ(std::tie(b.x0, b.y0, b.x1, b.y1),
                  std::tie(c.want.x0, c.want.y0, c.want.x1, c.want.y1))
            << c.what;
        EXPECT_EQ(b.empty(), c.shown.empty()) << c.what;
    }

    // A change is seen; a picture from a file knows them once decoded, also after it drops
    // its pixels.
    Texture2D t(4, 4, Color(1, 1, 1, 0));
    Texture2D::Bounds b;
    ASSERT_TRUE(t.VisibleBounds(b));
    EXPECT_TRUE(b.empty());
    t.SetPixel(3, 3, Color(1.0f));
    ASSERT_TRUE(t.VisibleBounds(b));
    EXPECT_EQ(std::tie(b.x0, b.y0, b.x1, b.y1), std::make_tuple(3, 3, 4, 4));

    const std::string path = Storage::DataPath() + "/bounds.png";
    std::string error;
    ASSERT_TRUE(t.WritePNG(path, &error)) << error;
    auto back = Texture2D::Load(path);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->VisibleBounds(b)); // not decoded: not known, and not decoded to know
    EXPECT_FALSE(back->pixelsHeld());
    back->pixels();
    back->ReleasePixels();
    EXPECT_FALSE(back->pixelsHeld());
    ASSERT_TRUE(back->VisibleBounds(b));
    EXPECT_EQ(std::tie(b.x0, b.y0, b.x1, b.y1), std::make_tuple(3, 3, 4, 4));
}

// A file that is no picture fails at once; one whose header is sound but whose pixels are not is
// reported, naming the file, once it is read, and then reads blank at its size.
TEST(TextureTest, BrokenPictureFilesAreReportedByName) {
    const std::string notPng = Storage::DataPath() + "/text.png";
    {
        std::ofstream out(notPng, std::ios::binary);
        out << "no picture here";
    }
    LogCapture log;
    EXPECT_FALSE(Texture2D::Load(notPng));
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_EQ(
        log.Texts(LogLevel::Error)[0].rfind("texture '" + notPng + "' could not be read: ", 0), 0u);

    Texture2D t(16, 16, Color(0.3f, 0.6f, 0.9f, 1.0f));
    std::vector<uint8_t> png = t.EncodeToPNG();
    ASSERT_GT(png.size(), 60u);
    png.resize(png.size() - 20); // the image data cut short
    const std::string cut = Storage::DataPath() + "/cut.png";
    {
        std::ofstream out(cut, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()),
                  static_cast<std::streamsize>(png.size()));
    }
    log.Clear();
    auto broken = Texture2D::Load(cut);
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->width(), 16);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
    EXPECT_EQ(broken->GetPixel(3, 3), Color(0.0f));
    EXPECT_TRUE(broken->pixels().empty());
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u); // once, however often it is read
    EXPECT_EQ(log.Texts(LogLevel::Error)[0].rfind("texture '" + cut + "' could not be read: ", 0),
              0u);
    broken->SetPixel(1, 1, Color(1.0f)); // drawing on it still works, at its size
    EXPECT_EQ(broken->pixels().size(), 16u * 16u * 4u);
    EXPECT_EQ(broken->GetPixel(1, 1), Color(1.0f));
}

TEST(TextureTest, PicturesDecodedAheadReadAsIfDecodedOnTheSpot) {
    // Pictures with rows that tell up from down, one of them broken, decoded on the worker.
    Texture2D drawn(7, 5, Color(0.2f, 0.4f, 0.6f, 1.0f));
    drawn.SetPixel(6, 4, Color(1, 0, 0, 0.5f));
    drawn.SetPixel(0, 0, Color(0, 1, 0, 1));
    const std::string good = Storage::DataPath() + "/ahead.png";
    std::string error;
    ASSERT_TRUE(drawn.WritePNG(good, &error)) << error;
    std::vector<uint8_t> png = drawn.EncodeToPNG();
    png.resize(png.size() - 20);
    const std::string cut = Storage::DataPath() + "/ahead-cut.png";
    {
        std::ofstream out(cut, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()),
                  static_cast<std::streamsize>(png.size()));
    }
    auto a = Texture2D::Load(good), b = Texture2D::Load(good), broken = Texture2D::Load(cut);
    auto resized = Texture2D::Load(good);
    ASSERT_TRUE(a && b && broken && resized);
    Texture2D made(2, 2, Color(1.0f));
    LogCapture log;
    Texture2D::DecodeAhead({a.get(), broken.get(), &made, nullptr, resized.get(), a.get()});
    const Texture2D copy(*a); // a copy decodes for itself
    resized->Resize(3, 3);    // the picture under way is dropped with the file's bytes
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty()); // reported when read, on this thread
    EXPECT_FALSE(a->pixelsHeld());
    EXPECT_EQ(a->pixels(), drawn.pixels());
    EXPECT_EQ(a->pixels(), b->pixels());
    EXPECT_EQ(copy.pixels(), drawn.pixels());
    EXPECT_EQ(made.GetPixel(1, 1), Color(1.0f));
    EXPECT_EQ(resized->GetPixel(2, 2), Color(0.0f));
    EXPECT_TRUE(broken->pixels().empty());
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_EQ(log.Texts(LogLevel::Error)[0].rfind("texture '" + cut + "' could not be read: ", 0),
              0u);

    // Dropped again, a picture is decoded ahead once more.
    a->ReleasePixels();
    Texture2D::DecodeAhead({a.get()});
    EXPECT_EQ(a->GetPixel(6, 4), drawn.GetPixel(6, 4));
}

TEST(TextureTest, FailedWritesSayWhy) {
    std::string error;
    EXPECT_FALSE(Texture2D(2, 2).WritePNG("/nonexistent-dir/x.png", &error));
    EXPECT_EQ(error, "'/nonexistent-dir/x.png' could not be written");
    EXPECT_FALSE(Texture2D(0, 0).WritePNG(Storage::DataPath() + "/e.png", &error));
    EXPECT_EQ(error, "'" + Storage::DataPath() + "/e.png': nothing to encode (empty picture)");
}

TEST(TextureTest, CopiesGetTheirOwnNativeTexture) {
    Texture2D a(2, 2, Color(1, 0, 0, 1));
    a.nativeHandle = 7;
    Texture2D b(a);
    EXPECT_EQ(b.nativeHandle, 0u);
    EXPECT_EQ(b.pixels(), a.pixels());
    const uint32_t v = b.version();
    b = Texture2D(1, 1);
    EXPECT_NE(b.version(), v); // reuploaded on the next draw
    a.nativeHandle = 0;
}

class NullCaptureTest : public test::EngineTest {};

TEST_F(NullCaptureTest, HeadlessCaptureHoldsWhatTheCameraClearsTo) {
    auto backend = CreateNullRenderBackend(WindowOptions{});
    EXPECT_EQ(RenderBackend::current(), backend.get());
    auto* cam = scene().CreateObject("Cam")->AddComponent<Camera>();
    cam->backgroundColor = Color(1.0f, 0.5f, 0.0f, 1.0f);
    struct Case {
        CameraClearFlags flags;
        Color bg;
        Color expected;
    };
    const Case cases[] = {
        {CameraClearFlags::SolidColor, Color(1, 0.5f, 0, 1), Color(1, 128 / 255.0f, 0, 1)},
        {CameraClearFlags::SolidColor, Color(0.0f), Color(0.0f)}, // a transparent capture
        {CameraClearFlags::Depth, Color(1.0f), Color(0.0f)},
    };
    for (const Case& c : cases) {
        cam->clearFlags = c.flags;
        cam->backgroundColor = c.bg;
        Texture2D pic(8, 4);
        std::string error;
        ASSERT_TRUE(backend->Capture(*cam, pic, &error));
        EXPECT_EQ(pic.width(), 8);
        EXPECT_EQ(pic.GetPixel(7, 3), c.expected);
    }
    backend.reset();
    EXPECT_EQ(RenderBackend::current(), nullptr);
}

} // namespace
} // namespace qv
