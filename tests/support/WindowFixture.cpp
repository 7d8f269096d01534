/*
 * Opens a GL window for each test, steps the engine and draws into it, and reads the picture back
 * from a PNG so a test can check pixels. Render resources and settings are shared by the whole
 * process, so they are reset before the backend is made and again after it is gone.
 */
#include "support/WindowFixture.h"

#include "platform/render/Camera.h"
#include "platform/render/RenderResources.h"
#include "platform/render/Sky.h"
#include "platform/storage/Storage.h"

#include <cstdlib>
#include <filesystem>

namespace qv::test {

WindowTest::WindowTest(int width, int height, std::string title) {
    options_.width = width;
    options_.height = height;
    options_.title = std::move(title);
    options_.vsync = false; // tests draw as fast as they step
}

void WindowTest::SetUp() {
    // Mesa's software renderer draws the same pictures on every machine.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    EngineTest::SetUp();
    RenderResources::Reset();
    RenderSettings::Reset();
    std::string why;
    backend_ = CreateGlRenderBackend(options_, &why);
    if (!backend_) {
        GTEST_SKIP() << "no window: " << why;
    }
}

void WindowTest::TearDown() {
    engine_.reset();
    // Null after a skipped SetUp, where TearDown still runs.
    backend_.reset();
    RenderResources::Reset();
    RenderSettings::Reset();
    EngineTest::TearDown();
}

std::shared_ptr<Texture2D> WindowTest::Frame(const std::string& file, int frames) {
    for (int i = 0; i < frames; ++i) {
        Step();
        backend_->PollEvents();
        backend_->RenderFrame();
    }
    const char* keep = std::getenv("QV_RENDER_SHOTS");
    const std::string dir = keep ? keep : Storage::DataPath();
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/" + file;
    std::string error;
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(backend_->Screenshot(path, &error)) << error;
    return Texture2D::Load(path);
}

Color WindowTest::ScreenPixel(const Texture2D& shot, const Vec3& screen) {
    // The cast drops the fraction, so x = 10.7 reads column 10.
    return shot.GetPixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
}

Color WindowTest::WorldPixel(const Texture2D& shot, const Camera& camera, const Vec3& world) {
    return ScreenPixel(shot, camera.WorldToScreenPoint(world));
}

} // namespace qv::test
