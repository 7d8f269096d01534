#pragma once
// The engine fixture with a real window and OpenGL renderer (under Xvfb with Mesa in CI). A test
// skips when no display can be opened. Pictures are read back through real PNG files, kept in
// the folder QV_RENDER_SHOTS names, to look at. Lives in its own library so that logic tests
// never link the GL backend.
#include "platform/render/RenderBackend.h"
#include "platform/render/Texture2D.h"
#include "support/EngineFixture.h"

#include <algorithm>
#include <memory>
#include <string>

namespace qv {
class Camera;
}

namespace qv::test {

// The largest difference of the red, green and blue channels.
inline float ColourDifference(const Color& a, const Color& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

class WindowTest : public EngineTest {
protected:
    // A window of `width` x `height` drawable pixels, titled to tell the tests apart.
    WindowTest(int width, int height, std::string title);

    // Derived fixtures that build more call this first and return when IsSkipped().
    void SetUp() override;
    // The engine (and everything that holds GL objects) goes before the window and context.
    void TearDown() override;

    // Runs `frames` frames as the main loop does (step, events, draw), then writes the last one
    // as `file` and loads it back.
    std::shared_ptr<Texture2D> Frame(const std::string& file = "frame.png", int frames = 1);
    // The pixel at a screen point, and at the screen point of a world point seen by `camera`.
    static Color ScreenPixel(const Texture2D& shot, const Vec3& screen);
    static Color WorldPixel(const Texture2D& shot, const Camera& camera, const Vec3& world);

    std::unique_ptr<RenderBackend> backend_;

private:
    WindowOptions options_;
};

} // namespace qv::test
