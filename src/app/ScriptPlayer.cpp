/*
 * Plays a text script of input and test commands against the running game. Loading splits the text
 * into lines and checks the arguments of the built-in commands, so a typing error shows before the
 * first frame. Tick is then called once a frame, in the input phase: it finishes what earlier
 * lines left over (releases, drags, waits) and runs further lines until one ends the frame. Run
 * carries out one line and counts on the checks made at load. After a failure the error text is
 * kept and Tick returns false.
 */
#include "app/ScriptPlayer.h"

#include "platform/core/FileRead.h"
#include "platform/core/Time.h"
#include "platform/debug/ScriptCommands.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace qv {

namespace {

constexpr float kMaxSeconds = 86400.0f;

bool ToFloat(const std::string& s, float& out) {
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    // strtof stops at the first character it cannot use, so end must be the end of the text; an
    // empty text would pass that test and is ruled out separately. isfinite turns down "inf",
    // "nan" and values too large for a float, such as "1e99".
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

bool ToInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

std::vector<std::string> Split(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    std::string w;
    while (in >> w) {
        words.push_back(w);
    }
    return words;
}

// How many arguments each built-in takes, and whether they are numbers from index `from`.
struct Shape {
    size_t args;
    // Counted from 0 without the command itself; 99 lies beyond every argument count in the table,
    // so nothing is checked as a number.
    size_t numbersFrom;
};

const Shape* BuiltIn(const std::string& name) {
    static const std::pair<const char*, Shape> table[] = {
        {"wait", {1, 0}},        {"step", {1, 0}},      {"key", {2, 99}},   {"move", {2, 0}},
        {"press", {2, 0}},       {"release", {2, 0}},   {"click", {2, 0}},  {"drag", {5, 0}},
        {"touch", {4, 2}},       {"timescale", {1, 0}}, {"load", {1, 99}},  {"dump", {1, 99}},
        {"screenshot", {1, 99}}, {"quit", {0, 99}},     {"scroll", {1, 0}},
    };
    for (auto& [n, s] : table) {
        if (name == n) {
            return &s;
        }
    }
    return nullptr;
}

} // namespace

bool ScriptPlayer::Load(const std::string& file, std::string& error) {
    const FileRead r = FileRead::Whole(file);
    if (!r.ok()) {
        error =
            "script '" + file + "' " + (r.missing() ? "cannot be read (does not exist)" : r.error);
        return false;
    }
    return LoadText(r.text, file, error);
}

bool ScriptPlayer::LoadText(const std::string& text, const std::string& name, std::string& error) {
    name_ = name;
    lines_.clear();
    next_ = 0;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        // getline removes the newline alone; this drops the carriage return of files with Windows
        // line ends.
        if (!raw.empty() && raw.back() == '\r') {
            raw.pop_back();
        }
        // A # starts a comment anywhere in the line, so no argument can contain one. The full line
        // is kept for error messages.
        const size_t hash = raw.find('#');
        const std::string body = hash == std::string::npos ? raw : raw.substr(0, hash);
        Line line{number, raw, Split(body)};
        if (line.words.empty()) {
            continue;
        }
        const std::string& cmd = line.words[0];
        const auto fail = [&](const std::string& why) {
            error =
                "script " + name + ":" + std::to_string(number) + ": " + why + ": '" + raw + "'";
            return false;
        };
        if (const Shape* s = BuiltIn(cmd)) {
            if (line.words.size() - 1 != s->args) {
                return fail("'" + cmd + "' takes " + std::to_string(s->args) + " argument" +
                            (s->args == 1 ? "" : "s"));
            }
            // For "touch begin 0 100 200" numbersFrom is 2, so the check starts at words[3] and
            // covers 100 and 200; the finger is checked below as a whole number.
            for (size_t i = 1 + s->numbersFrom; i < line.words.size(); ++i) {
                float f;
                if (!ToFloat(line.words[i], f)) {
                    return fail("'" + line.words[i] + "' is not a number");
                }
            }
            if (cmd == "key") {
                const std::string& how = line.words[1];
                if (how != "down" && how != "up" && how != "press") {
                    return fail("'key' needs down, up or press");
                }
                if (KeyFromName(line.words[2]) == Key::None) {
                    return fail("unknown key '" + line.words[2] + "'");
                }
            }
            if (cmd == "touch") {
                const std::string& how = line.words[1];
                int finger;
                if (how != "begin" && how != "move" && how != "end" && how != "cancel") {
                    return fail("'touch' needs begin, move, end or cancel");
                }
                if (!ToInt(line.words[2], finger)) {
                    return fail("finger '" + line.words[2] + "' is not a whole number");
                }
            }
            if (cmd == "step") {
                int n;
                if (!ToInt(line.words[1], n) || n < 0) {
                    return fail("'step' needs a whole number of frames");
                }
            }
            if (cmd == "wait" || cmd == "drag") {
                float seconds = 0;
                ToFloat(line.words.back(), seconds);
                if (seconds < 0) {
                    return fail("a time cannot be negative");
                }
                // Frame counts of longer times would not fit the counters.
                if (seconds > kMaxSeconds) {
                    return fail("a time cannot be longer than " +
                                std::to_string(static_cast<int>(kMaxSeconds)) + " seconds");
                }
            }
            if (cmd == "timescale") {
                float scale = 0;
                ToFloat(line.words[1], scale);
                if (scale < 0) {
                    return fail("a time scale cannot be negative");
                }
            }
        } else if (!ScriptCommands::Find(cmd)) {
            // Other commands must be registered before the script is loaded, or they are refused
            // here. Their arguments are left to the handler when the line runs.
            return fail("unknown command '" + cmd + "'");
        }
        lines_.push_back(std::move(line));
    }
    return true;
}

bool ScriptPlayer::waiting() const {
    // A negative waitUntil_ means that no wait is set. The small tolerance matches the one in
    // Tick, so both agree on the frame in which a wait ends.
    return waitFrames_ > 0 ||
           (waitUntil_ >= 0 && Time::realtimeSinceStartup() < waitUntil_ - 1e-6) || !drags_.empty();
}

bool ScriptPlayer::Fail(const Line& line, const std::string& why) {
    error_ = "script " + name_ + ":" + std::to_string(line.number) + ": " + why + ": '" +
             line.text + "'";
    return false;
}

bool ScriptPlayer::Tick() {
    if (failed()) {
        return false;
    }
    // The releases are moved out first, so one added while they run waits for the next frame. The
    // list also tells the test further down that this frame had releases: "click 5 5" presses in
    // one frame, releases in the next, and the following line runs in the third.
    auto due = std::move(pending_);
    pending_.clear();
    for (auto& fn : due) {
        fn();
    }
    for (auto it = drags_.begin(); it != drags_.end();) {
        ++it->done;
        // A drag of 3 frames puts the pointer at 1/3, 2/3 and the end of the way, and lets go in
        // the same frame in which it arrives.
        const float t = static_cast<float>(it->done) / static_cast<float>(it->frames);
        const Vec2 p = it->from + (it->to - it->from) * std::min(t, 1.0f);
        Input::InjectMouseMove(p);
        if (it->done >= it->frames) {
            Input::InjectMouseButton(false);
            it = drags_.erase(it);
        } else {
            ++it;
        }
    }
    if (waitFrames_ > 0) {
        // For "step 3" Run ends its own frame with 2 left here, so the next line runs 3 frames
        // after the step.
        --waitFrames_;
        return true;
    }
    if (waitUntil_ >= 0) {
        if (Time::realtimeSinceStartup() < waitUntil_ - 1e-6) {
            return true;
        }
        waitUntil_ = -1.0;
    }
    if (!drags_.empty() || !due.empty()) {
        return true; // a frame of its own for releases and drags
    }
    // Lines such as move, timescale and dump do not end the frame, so they share it with the line
    // after them. next_ moves on before the line runs, which lets quit set it to the end.
    while (next_ < lines_.size()) {
        const Line& line = lines_[next_++];
        bool endsFrame = false;
        if (!Run(line, endsFrame)) {
            return false;
        }
        if (endsFrame) {
            break;
        }
    }
    return true;
}

bool ScriptPlayer::Run(const Line& line, bool& endsFrame) {
    const auto& w = line.words;
    const std::string& cmd = w[0];
    auto num = [&](size_t i) {
        float f = 0;
        ToFloat(w[i], f);
        return f;
    };
    if (cmd == "wait") {
        // The frame that starts the wait counts: a wait of one frame's length is one frame.
        waitUntil_ = Time::realtimeSinceStartup() + num(1);
        endsFrame = true;
    } else if (cmd == "step") {
        int frames = 0;
        ToInt(w[1], frames);
        waitFrames_ = std::max(0, frames - 1);
        endsFrame = true;
    } else if (cmd == "key") {
        const Key k = KeyFromName(w[2]);
        if (w[1] == "down") {
            Input::InjectKey(k, true);
        } else if (w[1] == "up") {
            Input::InjectKey(k, false);
        } else {
            Input::InjectKey(k, true);
            // The release waits for the next Tick, so the game gets a frame with the key down. k
            // is captured by value because this call has returned by then.
            pending_.push_back([k] { Input::InjectKey(k, false); });
            endsFrame = true;
        }
    } else if (cmd == "move") {
        Input::InjectMouseMove(Vec2(num(1), num(2)));
    } else if (cmd == "press") {
        Input::InjectMouseMove(Vec2(num(1), num(2)));
        Input::InjectMouseButton(true);
        endsFrame = true;
    } else if (cmd == "release") {
        Input::InjectMouseMove(Vec2(num(1), num(2)));
        Input::InjectMouseButton(false);
        endsFrame = true;
    } else if (cmd == "click") {
        Input::InjectMouseMove(Vec2(num(1), num(2)));
        Input::InjectMouseButton(true);
        pending_.push_back([] { Input::InjectMouseButton(false); });
        endsFrame = true;
    } else if (cmd == "drag") {
        const Vec2 from(num(1), num(2)), to(num(3), num(4));
        // 0.5 seconds give 30 frames and 0.51 give 31. The small amount taken off keeps float
        // rounding just above a whole number from adding a frame, and the lower limit of 1 keeps
        // Tick from dividing by zero for a drag of 0 seconds.
        const int frames = std::max(1, static_cast<int>(std::ceil(num(5) * 60.0f - 1e-4f)));
        Input::InjectMouseMove(from);
        Input::InjectMouseButton(true);
        drags_.push_back({from, to, frames, 0});
        endsFrame = true;
    } else if (cmd == "touch") {
        int finger = 0;
        ToInt(w[2], finger);
        // The last case stands for cancel, which holds because loading lets only the four words
        // through.
        const TouchPhase phase = w[1] == "begin"  ? TouchPhase::Began
                                 : w[1] == "move" ? TouchPhase::Moved
                                 : w[1] == "end"  ? TouchPhase::Ended
                                                  : TouchPhase::Canceled;
        Input::InjectTouch(finger, phase, Vec2(num(3), num(4)));
        endsFrame = true;
    } else if (cmd == "timescale") {
        Time::SetTimeScale(num(1));
    } else if (cmd == "scroll") {
        Input::InjectScroll(num(1));
        endsFrame = true;
    } else if (cmd == "load") {
        // Checked when the line runs and not at load, as the runner reads the build list after the
        // script.
        if (SceneManager::BuildIndexOf(w[1]) < 0) {
            return Fail(line, "no scene '" + w[1] + "' in the build list");
        }
        SceneManager::LoadScene(w[1]);
        endsFrame = true;
    } else if (cmd == "dump" || cmd == "screenshot") {
        auto& hook = cmd == "dump" ? hooks_.dump : hooks_.screenshot;
        std::string why = "not available in this run";
        if (!hook || !hook(w[1], why)) {
            return Fail(line, why);
        }
    } else if (cmd == "quit") {
        if (hooks_.quit) {
            hooks_.quit();
        }
        next_ = lines_.size();
        endsFrame = true;
    } else if (const ScriptCommands::Handler* h = ScriptCommands::Find(cmd)) {
        std::string why;
        // The handler gets the arguments without the command's name and may leave why empty, hence
        // the fallback text.
        if (!(*h)(std::vector<std::string>(w.begin() + 1, w.end()), why)) {
            return Fail(line, why.empty() ? "failed" : why);
        }
        endsFrame = true;
    }
    return true;
}

} // namespace qv
