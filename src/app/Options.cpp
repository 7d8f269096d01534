/*
 * Turns the command line into an Options value, or into one message that names the argument at
 * fault. ParseOptions walks the arguments once, left to right, and hands numbers to small parsers
 * that accept a text only when all of it fits. Parsing stops at the first error, when fields from
 * earlier arguments are already filled in, so the result is to be used only after a return of
 * true.
 */
#include "app/Options.h"

#include "progression/EventTab.h"

#include <charconv>
#include <cstring>

namespace qv {

namespace {

// Succeeds only when the number runs to the end of the text: "12px" fails because reading stops at
// the p, and an empty text or a value too large for an int is refused by from_chars. A minus sign
// is accepted, so callers check the range themselves.
bool ParseInt(const std::string& s, int& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

bool ParseSize(const std::string& s, int& w, int& h) {
    // Splits at the first small x; in "800x600x2" the second part is "600x2", which ParseInt turns
    // down.
    const size_t x = s.find('x');
    if (x == std::string::npos) {
        return false;
    }
    return ParseInt(s.substr(0, x), w) && ParseInt(s.substr(x + 1), h) && w >= 64 && h >= 64 &&
           w <= 16384 && h <= 16384;
}

// "L,T,R,B": four whole numbers of pixels, none negative.
bool ParseInsets(const std::string& s, int (&out)[4]) {
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        // The fourth number takes the rest of the text, so a fifth one is caught: "0,0,0,0,5"
        // leaves "0,5" for the last round, which is no whole number. With too few, as in
        // "10,20,30", the third round finds no comma and stops.
        const size_t comma = i < 3 ? s.find(',', start) : s.size();
        if (comma == std::string::npos || !ParseInt(s.substr(start, comma - start), out[i]) ||
            out[i] < 0 || out[i] > 16384) {
            return false;
        }
        start = comma + 1;
    }
    return true;
}

} // namespace

// Kept in step by hand: a new option in ParseOptions or a changed default in Options has to be
// written here too.
const char* UsageText() {
    return "Usage: quillvane [options]\n"
           "\n"
           "  --help               show this text and exit\n"
           "  --version            print the version and exit\n"
           "  --windowed           play in a window (the default)\n"
           "  --fullscreen         play in a borderless full-screen window\n"
           "  --size WxH           window size in pixels (default 1280x720)\n"
           "  --level NAME         start in the scene NAME instead of the first level\n"
           "  --lang CODE          play in this language (en, nl, fr, de, it, pl, pt (br), es, "
           "tr)\n"
           "  --date YYYY-MM-DD    play as if today were this date (seasonal events)\n"
           "                       (also: environment variable QUILLVANE_DATE)\n"
           "  --data-dir DIR       keep saves and preferences in DIR\n"
           "                       (also: environment variable QUILLVANE_DATA_DIR)\n"
           "  --assets DIR         read the game's content from DIR\n"
           "  --headless           run without window or sound, at a fixed 1/60 s step\n"
           "  --frames N           stop after N frames\n"
           "  --screenshot FILE    write a PNG of the last frame (needs a window)\n"
           "  --script FILE        play input commands from FILE, one per line\n"
           "  --dump-state FILE    write the game state as JSON when the run ends\n"
           "  --selftest           run the scene self test\n"
           "  --mobile             behave as on a touch device\n"
           "  --safe-area L,T,R,B  pixels covered at the left, top, right and bottom edge,\n"
           "                       as by a notch (default 0,0,0,0)\n"
           "  --editor             behave as in the authoring environment\n";
}

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as the value and moves i past it, so the loop does not read it
        // as an option. It is taken as it stands, even when it begins with dashes.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = "option '" + a + "' needs a value";
                return false;
            }
            out = argv[++i];
            // An empty name would quietly mean "the default" (the real data folder, say).
            if (out.empty()) {
                error = "option '" + a + "' needs a value, not an empty one";
                return false;
            }
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--windowed") {
            // Both flags are written, here and for --fullscreen, so the later of the two options
            // wins and they are never both set.
            o.windowed = true;
            o.fullscreen = false;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
            o.windowed = false;
        } else if (a == "--mobile") {
            o.mobile = true;
        } else if (a == "--editor") {
            o.editor = true;
        } else if (a == "--selftest") {
            o.selftest = true;
        } else if (a == "--frames") {
            if (!value(v)) {
                return false;
            }
            // Negative counts are refused because -1 in frames already means that no count was
            // given. Zero is allowed; the runner's loop then ends before its first frame.
            if (!ParseInt(v, o.frames) || o.frames < 0) {
                error = "option '--frames' needs a whole number of frames, not '" + v + "'";
                return false;
            }
        } else if (a == "--size") {
            if (!value(v)) {
                return false;
            }
            if (!ParseSize(v, o.width, o.height)) {
                error = "option '--size' needs WIDTHxHEIGHT (64 to 16384), not '" + v + "'";
                return false;
            }
        } else if (a == "--safe-area") {
            if (!value(v)) {
                return false;
            }
            if (!ParseInsets(v, o.safeArea)) {
                error = "option '--safe-area' needs LEFT,TOP,RIGHT,BOTTOM in pixels (0 to 16384), "
                        "not '" +
                        v + "'";
                return false;
            }
        } else if (a == "--level") {
            if (!value(o.level)) {
                return false;
            }
        } else if (a == "--lang") {
            if (!value(o.lang)) {
                return false;
            }
        } else if (a == "--date") {
            if (!value(o.date)) {
                return false;
            }
            // Only tested here; the text itself is kept and parsed again when the runner pins the
            // date.
            if (!EventTab::ParseDate(o.date)) {
                error = "option '--date' needs a date as YYYY-MM-DD, not '" + o.date + "'";
                return false;
            }
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) {
                return false;
            }
        } else if (a == "--assets") {
            if (!value(o.assets)) {
                return false;
            }
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) {
                return false;
            }
        } else if (a == "--script") {
            if (!value(o.script)) {
                return false;
            }
        } else if (a == "--dump-state") {
            if (!value(o.dumpState)) {
                return false;
            }
        } else {
            // Words without dashes end up here too, as does "--frames=5", since a value has to be
            // an argument of its own.
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    return true;
}

} // namespace qv
