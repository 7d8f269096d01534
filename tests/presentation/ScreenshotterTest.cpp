// Screenshots in the authoring mode, on the null renderer: names, sizes, folders, log lines and
// what the camera looks like afterwards.
#include "presentation/Screenshotter.h"
#include "platform/device/Device.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Texture2D.h"
#include "presentation/SceneryFixture.h"
#include "presentation/SceneryModule.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace qv {
namespace {

namespace fs = std::filesystem;

// Exercises the screenshot component by injected keys and by direct static calls, then judges it
// by the files in a temporary screens folder, the decoded picture sizes and the recorded log.
// Set-up gives the scene a small null backend and a tagged main camera. A test then wakes the
// component with the editor flag on or off, steps the engine around key presses and lists the
// pictures that appeared. The editor flag is static state, so it has to be set before the
// component wakes and cleared again in tear-down.
class ScreenshotterTest : public test::SceneryTest {
protected:
    void SetUp() override {
        SceneryTest::SetUp();
        // The window size is what the U and F12 pictures are measured from: 640x400 at supersize
        // 2, and 320x200 unscaled.
        WindowOptions o;
        o.width = 320;
        o.height = 200;
        backend_ = CreateNullRenderBackend(o);
        SceneObject* cam = scene().CreateObject("Main Camera");
        cam->tag = "MainCamera";
        camera_ = cam->AddComponent<Camera>();
        // Skybox clearing, a distinct opaque colour and a full mask make it visible whether a
        // capture has put all three back.
        camera_->clearFlags = CameraClearFlags::Skybox;
        camera_->backgroundColor = Color(0.2f, 0.4f, 0.6f, 1.0f);
        camera_->cullingMask = ~0;
    }
    void TearDown() override {
        // The flag would otherwise carry over into the next test. The backend is released last, so
        // it outlives everything the base class tears down.
        Device::SetEditor(false);
        SceneryTest::TearDown();
        backend_.reset();
    }
    // The flag and the fields are in place before the object wakes, and one step lets the
    // component start, so the caller can press keys at once. The defaults give pictures of
    // 320x180.
    Screenshotter* Shooter(bool editor, Vec2 resolution = Vec2(160, 90), int supersize = 2) {
        Device::SetEditor(editor);
        SceneObject* o = Make("Screenshots");
        auto* s = o->AddComponent<Screenshotter>();
        s->resolution = resolution;
        s->supersize = supersize;
        o->SetActive(true);
        Step();
        return s;
    }
    // One step sees the key down and the next sees it up. Input::BeginFrame after each opens a
    // fresh input frame, so a test can press several keys in turn.
    void Press(Key k) {
        Input::InjectKey(k, true);
        Step();
        Input::BeginFrame();
        Input::InjectKey(k, false);
        Step();
        Input::BeginFrame();
    }
    std::vector<std::string> Pictures() const {
        std::vector<std::string> out;
        const fs::path folder = dir_.path() + "/screens";
        // No folder counts as no pictures; directory_iterator would throw on a missing one.
        if (fs::exists(folder)) {
            for (const auto& e : fs::directory_iterator(folder)) {
                out.push_back(e.path().string());
            }
        }
        // Directory order is unspecified, so sorting makes the list the same on every run.
        std::sort(out.begin(), out.end());
        return out;
    }

    std::unique_ptr<RenderBackend> backend_;
    Camera* camera_ = nullptr;
};

TEST_F(ScreenshotterTest, PathsAreTheUtcTimeWithoutLeadingZerosInTheScreensFolder) {
    EXPECT_FALSE(fs::exists(dir_.path() + "/screens"));
    const DateTime now = Device::UtcNow();
    const std::string path = Screenshotter::GetPath();
    EXPECT_TRUE(fs::is_directory(dir_.path() + "/screens")) << "made on the first picture";
    const std::string folder = dir_.path() + "/screens/";
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    ASSERT_EQ(path.rfind(folder, 0), 0u) << path;
    // Guards the unsigned subtractions below: a path without a name between folder and extension
    // would make the length wrap round.
    ASSERT_GT(path.size(), folder.size() + 4);
    ASSERT_EQ(path.substr(path.size() - 4), ".png");
    // Six plain decimal numbers: year, month, day, hour, minute, second.
    std::vector<std::string> parts;
    std::stringstream name(path.substr(folder.size(), path.size() - folder.size() - 4));
    for (std::string part; std::getline(name, part, '-');) {
        parts.push_back(part);
    }
    ASSERT_EQ(parts.size(), 6u) << path;
    for (const std::string& part : parts) {
        ASSERT_FALSE(part.empty()) << path;
        EXPECT_EQ(part.find_first_not_of("0123456789"), std::string::npos) << path;
        EXPECT_TRUE(part == "0" || part[0] != '0') << "leading zero in " << path;
    }
    // Hour, minute and second are checked for form only, because the clock may move between
    // reading `now` and making the path.
    EXPECT_EQ(std::stoi(parts[0]), now.year);
    EXPECT_EQ(std::stoi(parts[1]), now.month);
}

TEST_F(ScreenshotterTest, ASecondPictureInTheSameSecondKeepsTheFirst) {
    // The three names share a stem only if all are asked for within one second, so the test gets
    // three tries at it.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::string first = Screenshotter::GetPath();
        // Each name becomes a real file before the next is asked for, so the next call finds it
        // taken.
        std::ofstream(first) << "first";
        const std::string second = Screenshotter::GetPath();
        std::ofstream(second) << "second";
        const std::string third = Screenshotter::GetPath();
        const std::string stem = first.substr(0, first.size() - 4);
        // Checking the third name covers the second too: if the first and third fall in the same
        // second, so does the one between.
        if (third.rfind(stem + "-", 0) != 0) {
            continue; // the clock moved on to the next second meanwhile; try again
        }
        EXPECT_EQ(second, stem + "-2.png");
        EXPECT_EQ(third, stem + "-3.png");
        std::ifstream in(first);
        std::string text;
        in >> text;
        EXPECT_EQ(text, "first");
        return;
    }
    FAIL() << "the clock never held still for a second";
}

TEST_F(ScreenshotterTest, OutsideTheAuthoringModeTheKeysDoNothing) {
    // Waking with the editor flag off leaves the component disabled, so the presses below find
    // nobody listening.
    Screenshotter* s = Shooter(false);
    EXPECT_FALSE(s->enabled());
    for (const Key k : {Key::P, Key::O, Key::U}) {
        Press(k);
    }
    EXPECT_TRUE(Pictures().empty());
    EXPECT_EQ(log_.Count(LogLevel::Info), 0);
}

TEST_F(ScreenshotterTest, PWritesTheViewAtTheResolutionTimesSupersize) {
    // A factor of 3 differs from the helper's default of 2: 160 x 3 = 480 and 90 x 3 = 270.
    Shooter(true, Vec2(160, 90), 3);
    Press(Key::P);
    const auto files = Pictures();
    ASSERT_EQ(files.size(), 1u);
    auto picture = Texture2D::Load(files[0]);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 480);
    EXPECT_EQ(picture->height(), 270);
    EXPECT_NEAR(picture->GetPixel(0, 0).a, 1.0f, 1e-3f); // the camera's own clearing
    EXPECT_TRUE(log_.Contains("Wrote Screenshot with resolution (480x270) to " + files[0]));
}

// The camera must clear and cull as before once a transparent picture is taken, its clear
// colour included.
TEST_F(ScreenshotterTest, OWritesATransparentBackgroundAndRestoresTheCamera) {
    Shooter(true);
    Press(Key::O);
    const auto files = Pictures();
    ASSERT_EQ(files.size(), 1u);
    auto picture = Texture2D::Load(files[0]);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 320);
    // The test puts nothing in front of the camera, so this pixel shows the cleared background:
    // alpha 0 here, where the P picture has 1.
    EXPECT_FLOAT_EQ(picture->GetPixel(5, 5).a, 0.0f);
    EXPECT_EQ(camera_->clearFlags, CameraClearFlags::Skybox);
    EXPECT_EQ(camera_->backgroundColor, Color(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_EQ(camera_->cullingMask, ~0);
    EXPECT_TRUE(log_.Contains("Wrote Screenshot with resolution (320x180) to " + files[0]));
}

TEST_F(ScreenshotterTest, UWritesTheScreenAtSupersizeTimesItsResolution) {
    Shooter(true, Vec2(160, 90), 2);
    Press(Key::U);
    const auto files = Pictures();
    ASSERT_EQ(files.size(), 1u);
    auto picture = Texture2D::Load(files[0]);
    ASSERT_TRUE(picture);
    // The size comes from the 320x200 window, not from the resolution field: 160x90 at supersize 2
    // would give only 320x180.
    EXPECT_EQ(picture->width(), 640);
    EXPECT_EQ(picture->height(), 400);
    EXPECT_TRUE(log_.Contains(
        "Took a screenshot with the specified gameview Resolution and supersize = 2 and saved it "
        "to " +
        files[0] + "."));
}

TEST_F(ScreenshotterTest, AllThreeKeysInOneFrameGiveThreePictures) {
    Shooter(true);
    // The keys are injected directly because Press would spend separate frames on each. Pictures
    // taken in one frame usually share a second, so this also relies on the numbered names to keep
    // them apart.
    for (const Key k : {Key::P, Key::O, Key::U}) {
        Input::InjectKey(k, true);
    }
    Step();
    EXPECT_EQ(Pictures().size(), 3u);
}

TEST_F(ScreenshotterTest, F12WritesAWindowPictureInEveryMode) {
    // The F12 key is installed on the engine, apart from the component, which is why it works
    // although Shooter(false) leaves the component disabled.
    InstallScreenshotKey(engine());
    Shooter(false);
    Press(Key::F12);
    const auto files = Pictures();
    ASSERT_EQ(files.size(), 1u);
    auto picture = Texture2D::Load(files[0]);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 320);
    EXPECT_EQ(picture->height(), 200);
}

TEST_F(ScreenshotterTest, FailedWritesAreLoggedAsErrorsNotAsPictures) {
    // Neither capture call creates missing parent folders, so writing to this path fails.
    const std::string nowhere = dir_.path() + "/no/such/folder/shot.png";
    EXPECT_FALSE(Screenshotter::SimpleCaptureScreenshot(camera_, 64, 32, nowhere, false));
    EXPECT_FALSE(Screenshotter::CaptureScreen(nowhere, 1));
    const auto errors = log_.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    for (const auto& e : errors) {
        // Only the beginning is compared; the reason after the colon is left open.
        EXPECT_EQ(e.rfind("Could not write screenshot " + nowhere + ": ", 0), 0u) << e;
    }
    EXPECT_EQ(log_.Count(LogLevel::Info), 0);
    // The camera is put back even when the picture is lost.
    EXPECT_EQ(camera_->clearFlags, CameraClearFlags::Skybox);

    // This folder does exist, so the failure can come only from the zero width.
    EXPECT_FALSE(Screenshotter::SimpleCaptureScreenshot(camera_, 0, 32, dir_.File("a.png"), true));
    EXPECT_TRUE(log_.Contains("Could not write screenshot " + dir_.File("a.png") +
                              ": the size 0x32 has no pixels"));
}

TEST_F(ScreenshotterTest, AScreensFolderThatCannotBeMadeIsReported) {
    // A plain file of that name blocks the directory even for a user with full permissions, whom a
    // read-only parent might not stop.
    std::ofstream(dir_.path() + "/screens") << "a file where the folder should be";
    EXPECT_EQ(Screenshotter::GetPath(), "");
    EXPECT_TRUE(
        log_.Contains("Could not create the screenshot folder " + dir_.path() + "/screens/"));
}

} // namespace
} // namespace qv
