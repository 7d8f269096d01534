#pragma once
// Promotional pictures while the game runs in the authoring mode (--editor): P writes the main
// camera's view at `resolution` times `supersize`, O the same with a transparent background (the
// level alone, without its scenery), U the whole screen at `supersize` times its resolution.
// Outside the authoring mode the component switches itself off. Pictures go to the folder
// "screens" of the data folder, named by the UTC time; a second picture in the same second gets
// "-2", "-3", ... rather than replacing the first.
//   {"type": "Screenshotter", "resolution": [1920, 1080], "supersize": 1}
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <string>

namespace qv {

class Camera;

class Screenshotter : public Component {
    QV_COMPONENT(Screenshotter)
public:
    Vec2 resolution{1920.0f, 1080.0f}; // pixels
    int supersize = 1;

    // Objects on this layer are scenery: left out of transparent pictures.
    static constexpr int kSceneryLayer = 9;

    void Reflect(FieldVisitor& v) override;

    // A free file name for a new picture; creates the folder on first use. Empty (with an
    // error logged) when the folder cannot be made.
    static std::string GetPath();
    // Renders `cam` off screen at width x height and writes it as PNG to `path`; true when
    // written. The camera's clearing, target and culling are as before afterwards.
    static bool SimpleCaptureScreenshot(Camera* cam, int width, int height,
                                        const std::string& screengrabfile_path, bool transparent);
    // Writes the whole screen at `supersize` times its resolution to `path`; true when written.
    static bool CaptureScreen(const std::string& path, int supersize);

protected:
    void Start() override;
    void Update() override;
};

} // namespace qv
