#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Texture2D.h"
#include "platform/storage/Storage.h"
#include "support/EngineFixture.h"

#include <stb/stb_image.h>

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
