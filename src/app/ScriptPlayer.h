#pragma once
// Plays input from a script, one command per line, as if a person played:
//
//   # a comment                     wait SECONDS          step N
//   key down|up|press NAME          move X Y              press X Y       release X Y
//   click X Y                       drag X1 Y1 X2 Y2 SECONDS
//   touch begin|move|end|cancel FINGER X Y                timescale S
//   scroll NOTCHES (mouse wheel, positive away from the player)
//   load SCENE                      dump FILE             screenshot FILE       quit
//
// plus the commands subsystems add (ScriptCommands), such as "tap X Y Z". Screen points are
// pixels from the bottom left. "click" and "key press" release on the next frame. A line is
// checked before the run starts; a malformed one stops the run with a message naming it.
#include "platform/core/Math.h"

#include <functional>
#include <string>
#include <vector>

namespace qv {

class ScriptPlayer {
public:
    struct Line {
        int number = 0;
        std::string text;
        std::vector<std::string> words;
    };
    struct Hooks {
        std::function<bool(const std::string& file, std::string& error)> dump;
        std::function<bool(const std::string& file, std::string& error)> screenshot;
        std::function<void()> quit;
    };

    // Reads and checks a script; false with the message "script FILE:LINE: why: 'text'".
    bool Load(const std::string& file, std::string& error);
    bool LoadText(const std::string& text, const std::string& name, std::string& error);
    void SetHooks(Hooks h) { hooks_ = std::move(h); }

    // Called once a frame, after input was rolled over and before the frame runs: injects this
    // frame's input. Returns false when a line failed (error() tells why).
    bool Tick();
    bool finished() const { return next_ >= lines_.size() && pending_.empty() && !waiting(); }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

private:
    bool waiting() const;
    bool Run(const Line& line, bool& endsFrame);
    bool Fail(const Line& line, const std::string& why);

    std::string name_;
    std::vector<Line> lines_;
    size_t next_ = 0;
    int waitFrames_ = 0;
    double waitUntil_ = -1.0;
    // Actions due on later frames (releases, drag steps).
    std::vector<std::function<void()>> pending_;
    struct Drag {
        Vec2 from, to;
        int frames = 0, done = 0;
    };
    std::vector<Drag> drags_;
    std::string error_;
    Hooks hooks_;
};

} // namespace qv
