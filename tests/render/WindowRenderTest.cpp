// The real window and OpenGL renderer (under Xvfb with Mesa in CI): pictures are checked at the
// screen points of known geometry. Skips when no display can be opened.
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/render/Camera.h"
#include "platform/render/ImagePass.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderResources.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "platform/render/Sky.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/render/UiDrawList.h"
#include "platform/storage/Storage.h"
#include "support/WindowFixture.h"

#include <SDL.h>
#include <cstdlib>

namespace qv {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
const Color kBackground(0.10f, 0.20f, 0.30f, 1.0f);

// Channels within two steps of 255, as a driver may round differently.
::testing::AssertionResult Near(const Color& got, const Color& want, float tol = 2.5f / 255.0f) {
    for (int i = 0; i < 4; ++i) {
        if (std::abs(got[i] - want[i]) > tol) {
            return ::testing::AssertionFailure()
                   << "got (" << got.r << ", " << got.g << ", " << got.b << ", " << got.a
                   << ") want (" << want.r << ", " << want.g << ", " << want.b << ", " << want.a
                   << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

class WindowRenderTest : public test::WindowTest {
protected:
    WindowRenderTest() : WindowTest(kWidth, kHeight, "Quillvane render test") {}

    // The isometric camera: it looks along a cube diagonal at `target`.
    Camera* IsoCamera(Vec3 target = Vec3(0.0f), float size = 3.0f) {
        SceneObject* o = scene().CreateObject("Main Camera");
        o->tag = "MainCamera";
        o->transform().SetEulerAngles(Vec3(35.264f, 45.0f, 0.0f));
        o->transform().SetPosition(target - o->transform().forward() * 20.0f);
        auto* cam = o->AddComponent<Camera>();
        cam->orthographic = true;
        cam->orthographicSize = size;
        cam->backgroundColor = kBackground;
        return cam;
    }
    MeshRenderer* Cube(Vec3 at, Color c, const char* mesh = "cube") {
        SceneObject* o = scene().CreateObject("Cube");
        o->transform().SetPosition(at);
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetMesh(RenderResources::GetMesh(mesh));
        r->material()->SetColor(c);
        return r;
    }
};

TEST_F(WindowRenderTest, IsometricCubesShowThreeShadesOfTheirColour) {
    Camera* cam = IsoCamera();
    struct Tile {
        Vec3 at;
        Color color;
    };
    const Tile tiles[] = {{Vec3(0, 0, 0), Color(0.9f, 0.2f, 0.2f, 1)},
                          {Vec3(3, 0, 0), Color(0.2f, 0.8f, 0.3f, 1)},
                          {Vec3(0, 0, 3), Color(0.2f, 0.3f, 0.9f, 1)},
                          {Vec3(-3, 0, 0), Color(0.9f, 0.8f, 0.2f, 1)}};
    for (const Tile& t : tiles) {
        Cube(t.at, t.color);
    }
    auto shot = Frame("iso.png");
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width(), kWidth);
    ASSERT_EQ(shot->height(), kHeight);
    EXPECT_EQ(Device::screenWidth(), kWidth);

    // The camera sees the three faces whose normals point against its view.
    const Vec3 forward = cam->transform().forward();
    const Vec3 normals[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    int visible = 0;
    for (const Vec3& n : normals) {
        if (glm::dot(n, forward) >= 0.0f) {
            continue;
        }
        ++visible;
        const float shade = n.y != 0.0f ? 1.0f : (n.x != 0.0f ? 0.8f : 0.62f);
        for (const Tile& t : tiles) {
            const Vec3 p = cam->WorldToScreenPoint(t.at + n * 0.5f);
            SCOPED_TRACE(ToString(t.at) + " face " + ToString(n));
            EXPECT_TRUE(Near(ScreenPixel(*shot, p), Color(Vec3(t.color) * shade, 1.0f)));
        }
    }
    EXPECT_EQ(visible, 3);
    EXPECT_TRUE(Near(shot->GetPixel(3, 3), kBackground));
    EXPECT_TRUE(Near(shot->GetPixel(kWidth - 3, kHeight - 3), kBackground));
}

TEST_F(WindowRenderTest, NearerCubesHideFartherOnesAlongTheDiagonal) {
    Camera* cam = IsoCamera();
    // Both lie on one line of sight; the one towards the camera wins at the shared point.
    const Vec3 behind(1, -1, 1);
    Cube(behind, Color(0, 0, 1, 1));
    Cube(Vec3(0.0f), Color(1, 0, 0, 1));
    auto shot = Frame();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(Near(WorldPixel(*shot, *cam, Vec3(0, 0.5f, 0)), Color(1, 0, 0, 1)));
}

TEST_F(WindowRenderTest, StairsAndPlatesDraw) {
    Camera* cam = IsoCamera();
    Cube(Vec3(0.0f), Color(0.5f, 0.5f, 0.5f, 1), "stairs");
    Cube(Vec3(2, 0, -2), Color(0.8f, 0.4f, 0.1f, 1), "plate");
    auto shot = Frame();
    ASSERT_TRUE(shot);
    // The wedge's back face stands full height at +z; the slope reads as a top face.
    EXPECT_TRUE(Near(WorldPixel(*shot, *cam, Vec3(0, 0, 0)), Color(0.5f, 0.5f, 0.5f, 1)));
    EXPECT_TRUE(Near(WorldPixel(*shot, *cam, Vec3(2, 0.05f, -2)), Color(0.8f, 0.4f, 0.1f, 1)));
}

TEST_F(WindowRenderTest, ClipPlaneHidesTheSideItsNormalPointsTo) {
    Camera* cam = IsoCamera();
    MeshRenderer* r = Cube(Vec3(0.0f), Color(1, 1, 1, 1));
    // The plane x = 0 with its normal along -x hides the half of the cube at negative x.
    r->material()->SetVector("_Plane", Vec4(-1, 0, 0, 0));
    auto shot = Frame();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(Near(WorldPixel(*shot, *cam, Vec3(0.25f, 0.5f, 0)), Color(1.0f)));
    EXPECT_FALSE(Near(WorldPixel(*shot, *cam, Vec3(-0.25f, 0.5f, 0)), Color(1.0f)));
}

TEST_F(WindowRenderTest, CaptureThroughAnImagePassKeepsItsAlpha) {
    Camera* cam = IsoCamera();
    cam->backgroundColor = Color(0.2f, 0.4f, 0.6f, 1.0f);
    auto* pass = cam->gameObject()->AddComponent<ImagePass>();
    pass->material = std::make_shared<Material>(*RenderResources::GetMaterial("Blend"));
    pass->material->SetFloat("_blend", 0.5f);
    Texture2D pic(200, 100);
    std::string error;
    ASSERT_TRUE(backend_->Capture(*cam, pic, &error)) << error;
    EXPECT_EQ(cam->targetTexture, nullptr); // given back
    const Vec3 c(0.2f, 0.4f, 0.6f);
    const float grey = glm::dot(c, Vec3(0.299f, 0.587f, 0.114f));
    const Vec3 sepia = glm::mix(c, Vec3(grey * 1.07f, grey * 0.95f, grey * 0.78f), 0.6f);
    EXPECT_TRUE(Near(pic.GetPixel(10, 10), Color(sepia, 0.5f)));

    // A transparent capture: clear to nothing, the cube stays opaque.
    pass->SetEnabled(false);
    cam->backgroundColor = Color(0.0f);
    Cube(Vec3(0.0f), Color(1, 0, 0, 1));
    Texture2D clear(320, 240);
    ASSERT_TRUE(backend_->Capture(*cam, clear, &error)) << error;
    EXPECT_EQ(clear.GetPixel(2, 2).a, 0.0f);
    EXPECT_TRUE(Near(clear.GetPixel(160, 120), Color(1, 0, 0, 1)));
}

// Frames go straight to the window until a pass on its camera needs the screen picture; the
// screenshot shows the right frame either way, and switching back and forth keeps it right.
TEST_F(WindowRenderTest, FullScreenPassOnTheWindowCameraAndBack) {
    Camera* cam = IsoCamera();
    cam->backgroundColor = Color(0.2f, 0.4f, 0.6f, 1.0f);
    Cube(Vec3(0.0f), Color(1, 0, 0, 1));
    auto* pass = cam->gameObject()->AddComponent<ImagePass>();
    pass->material = std::make_shared<Material>(*RenderResources::GetMaterial("Blend"));
    pass->material->SetFloat("_blend", 1.0f);
    const Vec3 c(0.2f, 0.4f, 0.6f);
    const float grey = glm::dot(c, Vec3(0.299f, 0.587f, 0.114f));
    const Color sepia(glm::mix(c, Vec3(grey * 1.07f, grey * 0.95f, grey * 0.78f), 0.6f), 1.0f);
    const Vec3 corner(5, 5, 0);
    for (int round = 0; round < 2; ++round) {
        pass->SetEnabled(false);
        auto plain = Frame("plain.png");
        ASSERT_TRUE(plain);
        EXPECT_TRUE(Near(ScreenPixel(*plain, corner), Color(0.2f, 0.4f, 0.6f, 1.0f))) << round;
        EXPECT_TRUE(Near(WorldPixel(*plain, *cam, Vec3(0.0f, 0.5f, 0.0f)), Color(1, 0, 0, 1)));
        pass->SetEnabled(true);
        auto passed = Frame("pass.png");
        ASSERT_TRUE(passed);
        EXPECT_TRUE(Near(ScreenPixel(*passed, corner), sepia)) << round;
    }
}

TEST_F(WindowRenderTest, UiDrawsOverCamerasWithTexturesAndClipping) {
    IsoCamera();
    // A second camera draws a green cube into a render texture that the UI shows.
    RenderTexture target(64, 64);
    SceneObject* o = scene().CreateObject("Effect Camera");
    o->transform().SetPosition(Vec3(0, 0, -5));
    auto* effect = o->AddComponent<Camera>();
    effect->targetTexture = &target;
    effect->depth = -1;
    effect->backgroundColor = Color(0, 1, 0, 1);
    effect->cullingMask = 1 << 3; // sees nothing: its picture is its clear colour

    auto tex = std::make_shared<Texture2D>(2, 1);
    tex->filterMode = FilterMode::Point;
    tex->SetPixel(0, 0, Color(1, 0, 0, 1));
    tex->SetPixel(1, 0, Color(0, 0, 1, 1));
    auto quad = [](UiDrawList& l, Vec2 lo, Vec2 hi) {
        const auto base = static_cast<uint32_t>(l.vertices.size());
        l.vertices.push_back({lo, {0, 0}, Color(1.0f)});
        l.vertices.push_back({{hi.x, lo.y}, {1, 0}, Color(1.0f)});
        l.vertices.push_back({hi, {1, 1}, Color(1.0f)});
        l.vertices.push_back({{lo.x, hi.y}, {0, 1}, Color(1.0f)});
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
            l.indices.push_back(base + i);
        }
    };
    UiDrawList clipped, plain;
    quad(clipped, {100, 100}, {200, 200});
    clipped.commands.push_back({tex.get(), nullptr, 0, 6, true, Vec4(100, 100, 50, 100)});
    plain.sortOrder = 1;
    quad(plain, {300, 100}, {400, 200});
    quad(plain, {450, 100}, {500, 150});
    plain.commands.push_back({tex.get(), nullptr, 0, 6, false, Vec4(0.0f)});
    plain.commands.push_back({nullptr, &target, 6, 6, false, Vec4(0.0f)});
    plain.commands.push_back({nullptr, nullptr, 6, 600, false, Vec4(0.0f)}); // out of range
    UiDrawLists::Add(&plain);
    UiDrawLists::Add(&clipped);

    auto shot = Frame();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(Near(shot->GetPixel(125, 150), Color(1, 0, 0, 1)));
    EXPECT_TRUE(Near(shot->GetPixel(175, 150), kBackground)); // clipped away
    EXPECT_TRUE(Near(shot->GetPixel(325, 150), Color(1, 0, 0, 1)));
    EXPECT_TRUE(Near(shot->GetPixel(375, 150), Color(0, 0, 1, 1)));
    EXPECT_TRUE(Near(shot->GetPixel(475, 125), Color(0, 1, 0, 1)));

    // A changed picture is uploaded again.
    tex->SetPixel(0, 0, Color(1, 1, 0, 1));
    shot = Frame();
    UiDrawLists::Remove(&plain);
    UiDrawLists::Remove(&clipped);
    ASSERT_TRUE(shot);
    EXPECT_TRUE(Near(shot->GetPixel(325, 150), Color(1, 1, 0, 1)));
}

// A picture read from a file is held by the driver once drawn; its own copy is dropped and read
// again from the file's bytes when asked for, and a picture changed after that keeps its copy.
TEST_F(WindowRenderTest, PicturesFromFilesDropTheirPixelsOnceDrawn) {
    IsoCamera();
    Texture2D source(2, 1);
    source.SetPixel(0, 0, Color(1, 0, 0, 1));
    source.SetPixel(1, 0, Color(0, 0, 1, 1));
    const std::string file = Storage::DataPath() + "/two.png";
    std::string error;
    ASSERT_TRUE(source.WritePNG(file, &error)) << error;
    auto tex = Texture2D::Load(file);
    ASSERT_TRUE(tex);
    tex->filterMode = FilterMode::Point;
    UiDrawList list;
    const Vec2 lo(300, 100), hi(400, 200);
    list.vertices = {{lo, {0, 0}, Color(1.0f)},
                     {{hi.x, lo.y}, {1, 0}, Color(1.0f)},
                     {hi, {1, 1}, Color(1.0f)},
                     {{lo.x, hi.y}, {0, 1}, Color(1.0f)}};
    list.indices = {0, 1, 2, 0, 2, 3};
    list.commands.push_back({tex.get(), nullptr, 0, 6, false, Vec4(0.0f)});
    UiDrawLists::Add(&list);

    for (int frame = 0; frame < 2; ++frame) {
        auto shot = Frame();
        ASSERT_TRUE(shot);
        EXPECT_EQ(tex->pixelsHeld(), frame > 0) << "frame " << frame; // read below
        EXPECT_TRUE(Near(shot->GetPixel(325, 150), Color(1, 0, 0, 1))) << "frame " << frame;
        EXPECT_TRUE(Near(shot->GetPixel(375, 150), Color(0, 0, 1, 1))) << "frame " << frame;
        EXPECT_EQ(tex->pixels(), source.pixels()); // read again from the file's bytes
    }

    tex->SetPixel(0, 0, Color(1, 1, 0, 1));
    auto shot = Frame();
    UiDrawLists::Remove(&list);
    ASSERT_TRUE(shot);
    EXPECT_TRUE(tex->pixelsHeld());
    EXPECT_TRUE(Near(shot->GetPixel(325, 150), Color(1, 1, 0, 1)));
    EXPECT_EQ(tex->GetPixel(1, 0), Color(0, 0, 1, 1));
}

TEST_F(WindowRenderTest, SkyRunsFromBottomToTopColour) {
    SceneObject* o = scene().CreateObject("Camera");
    auto* cam = o->AddComponent<Camera>();
    cam->orthographic = false;
    cam->clearFlags = CameraClearFlags::Skybox;
    auto* sky = o->AddComponent<Sky>();
    sky->topColor = Color(0, 0, 1, 1);
    sky->horizonColor = Color(0, 1, 0, 1);
    sky->bottomColor = Color(1, 0, 0, 1);
    sky->Apply();
    auto shot = Frame();
    ASSERT_TRUE(shot);
    const Color top = shot->GetPixel(kWidth / 2, kHeight - 2);
    const Color mid = shot->GetPixel(kWidth / 2, kHeight / 2);
    const Color bottom = shot->GetPixel(kWidth / 2, 1);
    EXPECT_GT(top.b, top.r);
    EXPECT_GT(bottom.r, bottom.b);
    EXPECT_TRUE(Near(mid, Color(0, 1, 0, 1), 0.02f));

    // Without a sky the camera clears to its colour.
    sky->SetEnabled(false);
    cam->backgroundColor = kBackground;
    shot = Frame();
    EXPECT_TRUE(Near(shot->GetPixel(5, 5), kBackground));
}

TEST_F(WindowRenderTest, OrthographicSkyRunsUpTheScreenThroughTexelCentres) {
    // The level camera looks down at the tiles; its sky must still run bottom to top, with the
    // bottom and top pixel rows on the first and last texel's centres (a repeating picture
    // would otherwise blend its top into its bottom).
    Camera* cam = IsoCamera();
    cam->clearFlags = CameraClearFlags::Skybox;
    auto* sky = cam->gameObject()->AddComponent<Sky>();
    sky->bottomColor = Color(1, 0, 0, 1);
    sky->horizonColor = Color(0, 1, 0, 1);
    sky->topColor = Color(0, 0, 1, 1);
    sky->tint = Color(1.0f, 1.0f, 0.5f, 1.0f);
    sky->exposure = 0.8f;
    sky->Apply();
    sky->skyMaterial()->GetTexture("_MainTex")->wrapMode = WrapMode::Repeat;
    auto shot = Frame();
    ASSERT_TRUE(shot);
    const Color rows[] = {sky->bottomColor, sky->horizonColor, sky->topColor};
    for (int y : {0, 1, kHeight / 4, kHeight / 2 - 1, kHeight / 2 + 7, kHeight - 2, kHeight - 1}) {
        const float up = (static_cast<float>(y) + 0.5f) / kHeight;
        const float t = up * 2.0f; // texel centres 0, 1 and 2 along the screen's height
        const int i = std::min(static_cast<int>(t), 1);
        Color want = glm::mix(rows[i], rows[i + 1], t - static_cast<float>(i));
        want = Color(want.r * 0.8f, want.g * 0.8f, want.b * 0.4f, 1.0f);
        for (int x : {0, kWidth / 3, kWidth - 1}) {
            EXPECT_TRUE(Near(shot->GetPixel(x, y), want)) << "pixel " << x << ", " << y;
        }
    }
}

TEST_F(WindowRenderTest, SpritesCutToTheirVisibleTexelsLookTheSame) {
    // A soft disc in a clear frame, magnified so that bilinear filtering shows at its rim:
    // drawn clamped, the sprite's quad is cut to the disc; tiled, the whole quad is drawn (the
    // clear frame is wide enough that tiling adds nothing). Both pictures must be the same.
    auto disc = std::make_shared<Texture2D>(16, 16, Color(1, 1, 1, 0));
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const float d = glm::length(Vec2(static_cast<float>(x) - 7.5f, y - 6.5f));
            if (d < 5.0f) {
                disc->SetPixel(x, y, Color(0.9f, x / 16.0f, 0.2f, std::min(1.0f, 5.0f - d)));
            }
        }
    }
    SceneObject* c = scene().CreateObject("Camera");
    c->transform().SetPosition(Vec3(0, 0, -10)); // looking along +z at the sprite's face
    auto* cam = c->AddComponent<Camera>();
    cam->orthographicSize = 3.0f;
    cam->backgroundColor = kBackground;
    auto* sprite = scene().CreateObject("Sprite")->AddComponent<SpriteRenderer>();
    sprite->SetSprite(disc);
    sprite->size = Vec2(5.0f);

    std::vector<std::shared_ptr<Texture2D>> shots;
    for (WrapMode wrap : {WrapMode::Repeat, WrapMode::Clamp}) {
        disc->wrapMode = wrap;
        disc->MarkChanged();
        shots.push_back(Frame());
        ASSERT_TRUE(shots.back());
    }
    EXPECT_FALSE(Near(shots[1]->GetPixel(kWidth / 2, kHeight / 2), kBackground));
    int differ = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            differ += !Near(shots[1]->GetPixel(x, y), shots[0]->GetPixel(x, y), 1.5f / 255.0f);
        }
    }
    EXPECT_EQ(differ, 0);
}

TEST_F(WindowRenderTest, BrokenShadersAreReportedOnceAndDrawNothing) {
    Camera* cam = IsoCamera();
    auto broken =
        std::make_shared<Shader>("broken", RenderResources::GetShader("standard")->vertexSource,
                                 "#version 330 core\nvoid main() { this is not glsl }\n");
    MeshRenderer* bad = Cube(Vec3(0.0f), Color(1.0f));
    bad->SetSharedMaterial(std::make_shared<Material>(broken));
    Cube(Vec3(3, 0, 0), Color(0, 1, 0, 1));
    LogCapture log;
    auto shot = Frame();
    Frame();
    ASSERT_TRUE(shot);
    const auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("shader 'broken' failed to compile (fragment): ", 0), 0u)
        << errors[0];
    EXPECT_TRUE(Near(WorldPixel(*shot, *cam, Vec3(0, 0.5f, 0)), kBackground));
    EXPECT_TRUE(Near(WorldPixel(*shot, *cam, Vec3(3, 0.5f, 0)), Color(0, 1, 0, 1)));
}

TEST_F(WindowRenderTest, ScreenshotsSayWhyTheyFail) {
    std::string error;
    EXPECT_FALSE(backend_->Screenshot(Storage::DataPath() + "/early.png", &error));
    EXPECT_EQ(error, "no frame has been drawn yet");
    backend_->RenderFrame();
    EXPECT_FALSE(backend_->Screenshot("/nonexistent-dir/shot.png", &error));
    EXPECT_EQ(error, "'/nonexistent-dir/shot.png' could not be written");
}

TEST_F(WindowRenderTest, DeviceLearnsTheGraphicsAndTheScreen) {
    EXPECT_NE(Device::graphicsDeviceName(), "none");
    EXPECT_FALSE(Device::graphicsDeviceName().empty());
    EXPECT_GE(Device::maxTextureSize(), 2048);
    EXPECT_GE(Device::graphicsMemorySize(), 0);
    EXPECT_FALSE(Device::fullScreenModes().empty());
    EXPECT_GT(Device::nativeResolution().width, 0);
    EXPECT_EQ(Device::screenWidth(), kWidth);
    EXPECT_EQ(Device::screenHeight(), kHeight);
    EXPECT_FALSE(backend_->headless());
    EXPECT_FALSE(backend_->closeRequested());
}

// X applies window changes asynchronously; poll until the drawable follows.
bool WaitForScreen(RenderBackend& b, int w, int h) {
    for (int i = 0; i < 100; ++i) {
        b.PollEvents();
        if (Device::screenWidth() == w && Device::screenHeight() == h) {
            return true;
        }
        SDL_Delay(10);
    }
    return false;
}

TEST_F(WindowRenderTest, ResizesAndFullScreenReachTheDevice) {
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    ASSERT_TRUE(w);
    SDL_SetWindowSize(w, 400, 300);
    EXPECT_TRUE(WaitForScreen(*backend_, 400, 300));
    auto shot = Frame();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 400);

    const Resolution native = Device::nativeResolution();
    Application::SetFullScreen(true);
    EXPECT_TRUE(WaitForScreen(*backend_, native.width, native.height));
    Application::SetFullScreen(false);
    EXPECT_FALSE(Application::fullScreen());
}

TEST_F(WindowRenderTest, CloseRequestsAreNoted) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    backend_->PollEvents();
    EXPECT_TRUE(backend_->closeRequested());
}

} // namespace
} // namespace qv

namespace {

// SDL video stays up for the whole run, so the GL driver is not unloaded between windows; the
// leak checker can then name the driver's own one-time allocations, which we suppress.
class KeepVideo : public ::testing::Environment {
public:
    void SetUp() override { SDL_InitSubSystem(SDL_INIT_VIDEO); }
};
[[maybe_unused]] const auto* const kKeepVideo = ::testing::AddGlobalTestEnvironment(new KeepVideo);

} // namespace

// Read by the leak checker in sanitizer builds: SDL's D-Bus connection lives until exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
