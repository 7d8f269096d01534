// The whole game run against malformed content, build lists, scripts, options and player files,
// as a hostile tester would: each row is an input, the message the run must give and its exit
// code. Nothing may abort; where the game can go on, it plays on.
#include "app/Runner.h"
#include "localization/LocalizationManager.h"
#include "platform/core/Log.h"
#include "platform/scene/Assets.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/Storage.h"
#include "progression/Savegame.h"
#include "support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

namespace qv {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The scene a run without --level starts in, relative to the assets folder. The game's messages
// name the scene by this same path, so it serves for editing and for the expected texts.
const std::string kTut1 = "Scenes/Level Drafts/0_Tutorial/Tut_1.scene";

// The folders of one run: a copy of the shipped content, a data folder and a scratch folder.
class GameRun {
public:
    // Rows may edit or delete anything in the copy, while the shipped content stays as it is. The
    // folder data/0 is made ahead because rows put save files there before the game has run.
    GameRun() : original_(Assets::Root()) {
        fs::copy(original_, dir_.File("assets"), fs::copy_options::recursive);
        fs::create_directories(dir_.File("data/0"));
    }
    // Whatever root a run has left behind, the former one comes back, because the next GameRun
    // copies its content from Assets::Root(). The body runs before dir_ is destroyed, so the root
    // no longer points into that folder by then.
    ~GameRun() { Assets::SetRoot(original_); }

    std::string assets() const { return dir_.File("assets"); }
    std::string data() const { return dir_.File("data"); }
    std::string File(const std::string& name) const { return dir_.File(name); }

    void Write(const std::string& path, const std::string& text) const {
        // Binary mode writes the bytes just as the row gives them, which matters for text that is
        // not UTF-8; an existing file is replaced.
        std::ofstream(path, std::ios::binary) << text;
    }
    void WriteAsset(const std::string& rel, const std::string& text) const {
        Write(assets() + "/" + rel, text);
    }
    std::string ReadAsset(const std::string& rel) const {
        std::ifstream in(assets() + "/" + rel, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Edits the first level's objects.
    void EditLevel(const std::function<void(json& objects)>& edit) const {
        // The edit gets the array inside the document, not a copy, so it may change single fields
        // or replace the whole list. Only what a json value can hold can be written this way;
        // other faults go into the text itself.
        json doc = json::parse(ReadAsset(kTut1));
        edit(doc["objects"]);
        WriteAsset(kTut1, doc.dump(1));
    }
    // The object description whose "name" (or, for a template instance, "template") is `key`.
    static json& Find(json& objects, const std::string& key) {
        // The result refers into the document, so writing to it edits the level; adding to or
        // erasing from the array around it can make the reference invalid. The first match in file
        // order wins, and an object's children are searched before the next top-level object, one
        // level deep and by "name" alone.
        for (json& o : objects) {
            if (o.value("name", "") == key ||
                (!o.contains("name") && o.value("template", "") == key)) {
                return o;
            }
            if (o.contains("children")) {
                for (json& c : o["children"]) {
                    if (c.value("name", "") == key) {
                        return c;
                    }
                }
            }
        }
        // A key that is not there throws and so fails the test, instead of letting a row run on an
        // unedited level.
        throw std::runtime_error("no object " + key);
    }
    static void Remove(json& objects, const std::string& key) {
        json& gone = Find(objects, key);
        for (auto it = objects.begin(); it != objects.end(); ++it) {
            // Compares addresses, not names, so exactly the object that Find chose is erased. If
            // Find chose a child, no top-level element matches and the throw below reports it.
            if (&*it == &gone) {
                objects.erase(it);
                return;
            }
        }
        throw std::runtime_error("not at the top: " + key);
    }
    // A script file with `text`; returns its path.
    std::string Script(const std::string& text) const {
        // Each call writes the same file, so a run has one script, and the expected messages can
        // name it as {dir}/s.txt.
        Write(File("s.txt"), text);
        return File("s.txt");
    }

    // Runs quillvane with `args`; the exit code, and every error line and stderr line.
    int Start(std::vector<std::string> args, std::vector<std::string>& lines) const {
        // Settings, progress and language are state of the process, and many runs share one
        // process here. Clearing them first makes each run read its own data folder as a new start
        // would; clearing them again at the end leaves nothing for later tests.
        Preferences::Reset();
        Savegame::Reset();
        LocalizationManager::Reset();
        args.insert(args.begin(), "quillvane");
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        LogCapture log;
        ::testing::internal::CaptureStderr();
        const int rc = RunMain(static_cast<int>(argv.size()), argv.data());
        const std::string err = ::testing::internal::GetCapturedStderr();
        // Replaces whatever the caller's vector held. Errors from the log come first and the lines
        // from stderr follow, so a row need not say by which way its message arrives.
        lines = log.Texts(LogLevel::Error);
        // The first start of an installation greets in the error log; that is no fault.
        lines.erase(std::remove(lines.begin(), lines.end(), "hello"), lines.end());
        size_t from = 0;
        while (from < err.size()) {
            const size_t nl = err.find('\n', from);
            // With no newline left, npos as the length takes the rest of the text. "a\nb" and
            // "a\nb\n" both give "a" and "b", as a newline at the end adds no empty line.
            lines.push_back(err.substr(from, nl == std::string::npos ? nl : nl - from));
            from = nl == std::string::npos ? err.size() : nl + 1;
        }
        Preferences::Reset();
        Savegame::Reset();
        LocalizationManager::Reset();
        return rc;
    }

private:
    test::TempDir dir_;
    std::string original_;
};

struct BadInput {
    // Also becomes the test's name, with every character that is not a letter or digit turned into
    // '_', so labels must still differ after that change.
    const char* label;
    // Prepares the run and returns the command line after "quillvane".
    std::function<std::vector<std::string>(const GameRun&)> setup;
    // A line the run must report ("" for none); {assets}, {data} and {dir} name the folders.
    std::string message;
    // 0 where play goes on, 1 where the content or the level cannot be used, 2 where an option or
    // a script is refused, including a script command that fails during the run.
    int exitCode;
};

// GoogleTest finds this by the type of its argument and prints the label; without it a failing row
// would be shown as raw bytes.
void PrintTo(const BadInput& c, std::ostream* os) {
    *os << c.label;
}

// Three frames are enough to load the level and to reach the second line of a script that begins
// with "step 1". The extra arguments go at the end, and the order matters: one row overwrites the
// assets path by its index, 4.
std::vector<std::string> Headless(const GameRun& r, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--headless", "--frames",   "3",     "--assets",
                                     r.assets(),   "--data-dir", r.data()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

std::vector<std::string> EditedLevel(const GameRun& r, const std::function<void(json&)>& edit) {
    r.EditLevel(edit);
    return Headless(r);
}

// Built from kTut1, which stands above it in the same file and is therefore initialised first; the
// same holds for the table below.
const std::string kInTut1 = "scene file '" + kTut1 + "': ";

const BadInput kCases[] = {
    // Scenes.
    {"object id of the wrong type",
     [](const GameRun& r) {
         return EditedLevel(r, [](json& o) { GameRun::Find(o, "Level")["$oid"] = "x"; });
     },
     kInTut1 + "object 'Level': field '$oid': expected an integer", 1},
    {"template instance renamed to a number",
     [](const GameRun& r) {
         return EditedLevel(r, [](json& o) { GameRun::Find(o, "Player")["name"] = 5; });
     },
     kInTut1 + "object 'PlayerFigure': field 'name': expected a string", 1},
    {"typo on a template instance",
     [](const GameRun& r) {
         return EditedLevel(r, [](json& o) {
             json& goal = GameRun::Find(o, "Goal");
             // The right field stays beside the misspelt one, so the goal still has its position
             // and the unknown name is the only fault.
             goal["postion"] = goal["position"];
         });
     },
     kInTut1 + "object 'Level/Goal': unknown field 'postion'", 1},
    {"template children not an array",
     [](const GameRun& r) {
         return EditedLevel(r, [](json& o) { GameRun::Find(o, "Goal")["children"] = 3; });
     },
     kInTut1 + "object 'Level/Goal': field 'children': expected an array", 1},
    {"template name leaves the assets folder",
     [](const GameRun& r) {
         return EditedLevel(r, [](json& o) { GameRun::Find(o, "Goal")["template"] = "../build"; });
     },
     kInTut1 + "object 'Goal': template name '../build' is outside the templates folder", 1},
    {"number beyond a double",
     [](const GameRun& r) {
         std::string text = r.ReadAsset(kTut1);
         // Edited as text, because the JSON parser cannot read 1e400 into a double, whose largest
         // value is about 1.8e308. The level must contain "1.5"; if it did not, find would give
         // npos and replace would throw.
         text.replace(text.find("1.5"), 3, "1e400");
         r.WriteAsset(kTut1, text);
         return Headless(r);
     },
     "scene file '" + kTut1 + "' is not valid JSON (number overflow parsing '1e400')", 1},
    {"integer beyond 64 bits",
     [](const GameRun& r) {
         std::string text = r.ReadAsset(kTut1);
         const std::string from = "\"minRotation\": -1";
         // This is 2^64 - 1, which still fits an unsigned 64-bit integer. The file therefore
         // parses, and it is the reading of the field that has to refuse the value, naming object,
         // component and field.
         text.replace(text.find(from), from.size(), "\"minRotation\": 18446744073709551615");
         r.WriteAsset(kTut1, text);
         return Headless(r);
     },
     kInTut1 + "object 'CameraPivot': component 'CameraRotation': field 'minRotation': integer "
               "out of range",
     1},
    {"empty object list",
     [](const GameRun& r) { return EditedLevel(r, [](json& o) { o = json::array(); }); },
     kInTut1 + "field 'objects': the scene holds no objects", 1},
    {"level without a player",
     [](const GameRun& r) { return EditedLevel(r, [](json& o) { GameRun::Remove(o, "Player"); }); },
     kInTut1 + "a level needs a player (a Player); none found", 1},
    {"level without a goal",
     [](const GameRun& r) {
         return EditedLevel(r, [](json& o) {
             // The goal is a child of 'Level', and Remove takes only top-level objects, so it is
             // erased from its parent's list here.
             json& kids = GameRun::Find(o, "Level")["children"];
             for (auto it = kids.begin(); it != kids.end(); ++it) {
                 if (it->value("name", "") == "Goal") {
                     kids.erase(it);
                     // The erase has made the iterator invalid, so the loop must not go on.
                     break;
                 }
             }
         });
     },
     kInTut1 + "a level needs a goal (a WinTile); none found", 1},
    {"level without a camera rig",
     [](const GameRun& r) {
         return EditedLevel(r, [](json& o) { GameRun::Remove(o, "CameraRig"); });
     },
     kInTut1 + "a level needs a camera rig (a CameraRotation); none found", 1},
    {"level without its systems",
     [](const GameRun& r) {
         return EditedLevel(r, [](json& o) { GameRun::Remove(o, "LevelSystems"); });
     },
     kInTut1 + "a level needs the level systems (a World); none found", 1},
    {"two tiles in one cell",
     [](const GameRun& r) {
         return EditedLevel(r, [](json& o) {
             // A copy by value, so the original keeps its name when the copy gets another. Only
             // the cell is then shared, and the message can tell the two tiles apart.
             json copy = GameRun::Find(o, "Tile (1, 0, 0)");
             copy["name"] = "Tile (copy)";
             GameRun::Find(o, "Level")["children"].push_back(copy);
         });
     },
     kInTut1 + "objects 'Level/Tile (1, 0, 0)' and 'Level/Tile (copy)' both fill cell (1, 0, 0)",
     1},
    // Build lists.
    {"no build list",
     [](const GameRun& r) {
         fs::remove(r.assets() + "/build.json");
         return Headless(r);
     },
     "build list 'build.json' not found (looked for '{assets}/build.json')", 1},
    {"build list that is not JSON",
     [](const GameRun& r) {
         r.WriteAsset("build.json", "{\"scenes\": [");
         return Headless(r);
     },
     "build list 'build.json': expected {\"scenes\": [paths]}", 1},
    {"build list entry of the wrong type",
     [](const GameRun& r) {
         // The raw strings close around the path, giving {"scenes": ["<path>", 7]}. The index in
         // the message counts from 0, so the number is scenes[1].
         r.WriteAsset("build.json", R"({"scenes": [")" + kTut1 + R"(", 7]})");
         return Headless(r);
     },
     "build list 'build.json': field 'scenes[1]': expected a string", 1},
    {"build list entry listed twice",
     [](const GameRun& r) {
         // The two paths differ, yet they clash, because a scene goes by its file name without
         // folder and extension: both are 'Tut_1'.
         r.WriteAsset("build.json", R"({"scenes": [")" + kTut1 + R"(", "Other/Tut_1.scene"]})");
         return Headless(r);
     },
     "build list 'build.json': field 'scenes[1]': scene 'Tut_1' is listed twice ('" + kTut1 +
         "' and 'Other/Tut_1.scene')",
     1},
    {"build list entry outside the assets folder",
     [](const GameRun& r) {
         r.WriteAsset("build.json", R"({"scenes": ["../outside.scene"]})");
         return Headless(r);
     },
     "build list 'build.json': field 'scenes[0]': '../outside.scene' is outside the assets "
     "folder",
     1},
    {"build list entry without its file",
     [](const GameRun& r) {
         r.WriteAsset("build.json", R"({"scenes": ["Scenes/Gone.scene"]})");
         return Headless(r);
     },
     "scene file 'Scenes/Gone.scene' not found (looked for '{assets}/Scenes/Gone.scene')", 1},
    {"scene file that is a folder",
     [](const GameRun& r) {
         fs::remove(r.assets() + "/" + kTut1);
         // The file has to go first, since a folder cannot be created where a file of that name
         // exists.
         fs::create_directory(r.assets() + "/" + kTut1);
         return Headless(r);
     },
     "scene file '" + kTut1 + "' is a folder, not a file", 1},
    // Scripts: refused before the run starts, or played.
    {"wait shorter than a float holds",
     [](const GameRun& r) {
         // The smallest float above zero is about 1.4e-45: 1e-45 rounds to it, while 1e-50 becomes
         // 0. Both waits must load and play without a word.
         return Headless(r, {"--script", r.Script("wait 1e-45\nwait 1e-50\n")});
     },
     "", 0},
    {"drag shorter than a float holds",
     [](const GameRun& r) {
         return Headless(r, {"--script", r.Script("drag 0 0 1 1 1e-50\n")});
     },
     "", 0},
    {"step as long as an int",
     [](const GameRun& r) {
         // 2147483647 is the largest 32-bit int. The script has to be accepted as it is, and the
         // limit of three frames ends the run long before the step would.
         return Headless(r, {"--script", r.Script("step 2147483647\n")});
     },
     "", 0},
    {"wait longer than a day",
     [](const GameRun& r) {
         return Headless(r, {"--script", r.Script("wait 1e30\n")});
     },
     "quillvane: script {dir}/s.txt:1: a time cannot be longer than 86400 seconds: 'wait 1e30'", 2},
    {"negative time scale",
     [](const GameRun& r) {
         return Headless(r, {"--script", r.Script("timescale -2\n")});
     },
     "quillvane: script {dir}/s.txt:1: a time scale cannot be negative: 'timescale -2'", 2},
    {"push of a tile that is no block",
     [](const GameRun& r) {
         return Headless(
             r, {"--level", "Push_1", "--script", r.Script("step 1\npush 3 0 -1 0 0 1\n")});
     },
     "script {dir}/s.txt:2: no push block registered at (3, 0, -1): 'push 3 0 -1 0 0 1'", 2},
    {"push along no single axis",
     [](const GameRun& r) {
         // The direction (1, 1, 0) has two parts that are not zero, so it follows no single axis.
         return Headless(
             r, {"--level", "Push_1", "--script", r.Script("step 1\npush 3 1 -1 1 1 0\n")});
     },
     "script {dir}/s.txt:2: 'push' needs a cell X Y Z and a direction DX DY DZ along "
     "one axis: 'push 3 1 -1 1 1 0'",
     2},
    {"node that is not on the map",
     [](const GameRun& r) {
         return Headless(r, {"--script", r.Script("step 1\nnode Nowhere\n")});
     },
     "script {dir}/s.txt:2: the map has no node Nowhere: 'node Nowhere'", 2},
    {"node while the map is closed",
     [](const GameRun& r) {
         return Headless(r, {"--script", r.Script("step 1\nnode Tut_2\n")});
     },
     "script {dir}/s.txt:2: the map page of Tut_2 is not showing: 'node Tut_2'", 2},
    {"node with two names",
     [](const GameRun& r) {
         return Headless(r, {"--script", r.Script("step 1\nnode Tut_1 Tut_2\n")});
     },
     "script {dir}/s.txt:2: 'node' needs the scene name of one map node: 'node Tut_1 Tut_2'", 2},
    {"script that is a folder",
     [](const GameRun& r) {
         // The data folder serves as a path that exists but is no file, which gives another
         // message than a missing script.
         return Headless(r, {"--script", r.data()});
     },
     "quillvane: script '{data}' is a folder, not a file", 2},
    {"script that does not exist",
     [](const GameRun& r) {
         return Headless(r, {"--script", r.File("none.txt")});
     },
     "quillvane: script '{dir}/none.txt' cannot be read (does not exist)", 2},
    // Options.
    {"empty data folder name",
     [](const GameRun&) {
         // Rows about the options themselves do without Headless: the run has to end at the bad
         // option, before it needs content or a frame limit.
         return std::vector<std::string>{"--headless", "--data-dir", ""};
     },
     "quillvane: option '--data-dir' needs a value, not an empty one (see --help)", 2},
    {"data folder that is a file",
     [](const GameRun& r) {
         r.Write(r.File("plain"), "x");
         return std::vector<std::string>{"--headless", "--data-dir", r.File("plain")};
     },
     "quillvane: data folder '{dir}/plain' is not a folder", 2},
    {"data folder that is a device",
     [](const GameRun&) {
         return std::vector<std::string>{"--headless", "--data-dir", "/dev/null"};
     },
     "quillvane: data folder '/dev/null' is not a folder", 2},
    {"frames that are not a number",
     [](const GameRun&) {
         return std::vector<std::string>{"--headless", "--frames", "many"};
     },
     "quillvane: option '--frames' needs a whole number of frames, not 'many' (see --help)", 2},
    {"content folder without content",
     [](const GameRun& r) {
         std::vector<std::string> args = Headless(r);
         // Index 4 is the value after "--assets" in the list Headless builds. The data folder
         // exists but holds no build.json, so the message names {data} as the place searched.
         args[4] = r.data();
         return args;
     },
     "build list 'build.json' not found (looked for '{data}/build.json')", 1},
    {"level that is not in the build list",
     [](const GameRun& r) {
         return Headless(r, {"--level", "Tut_99"});
     },
     "Scene 'Tut_99' couldn't be loaded because it has not been added to the build list", 1},
    // Player files: reported, and play goes on.
    {"preferences that are not JSON",
     [](const GameRun& r) {
         r.Write(r.data() + "/prefs.json", "{\"LANGUAGE\": ");
         // Choosing a language makes the run store the preference 'LANGUAGE', so the damaged file
         // is met by a run that also has something to save.
         return Headless(r, {"--lang", "de"});
     },
     "preferences file '{data}/prefs.json' is not valid JSON; kept as '{data}/prefs.json.corrupt', "
     "starting with empty preferences",
     0},
    {"preferences with one bad entry",
     [](const GameRun& r) {
         // 99999999999 does not fit a 32-bit int, so only this entry is dropped; musicVolume is
         // the one other setting that the message counts as kept.
         r.Write(r.data() + "/prefs.json",
                 R"({"musicVolume": {"float": 0.5}, "skipEnabled": {"int": 99999999999}})");
         return Headless(r, {"--lang", "de"});
     },
     "preferences file '{data}/prefs.json' has a bad value for key 'skipEnabled'; kept as "
     "'{data}/prefs.json.corrupt', the other 1 settings were kept",
     0},
    {"preferences that are a folder",
     [](const GameRun& r) {
         fs::create_directory(r.data() + "/prefs.json");
         return Headless(r, {"--lang", "de"});
     },
     "preferences file '{data}/prefs.json' is a folder, not a file; playing with default "
     "settings, and the file is left as it is",
     0},
    {"preferences that are a FIFO",
     [](const GameRun& r) {
         // Opening a FIFO for reading normally blocks until something opens it for writing, and
         // nothing here does. The kind of file has to be checked before the open, or the test
         // would hang instead of failing.
         mkfifo((r.data() + "/prefs.json").c_str(), 0600);
         return Headless(r, {"--lang", "de"});
     },
     "preferences file '{data}/prefs.json' is not a regular file; playing with default "
     "settings, and the file is left as it is",
     0},
    {"preferences that lead to an endless device",
     [](const GameRun& r) {
         // Reading /dev/zero to its end would not finish. The path is a symbolic link, so the
         // check has to judge what the link leads to, not the link.
         fs::create_symlink("/dev/zero", r.data() + "/prefs.json");
         return Headless(r, {"--lang", "de"});
     },
     "preferences file '{data}/prefs.json' is not a regular file; playing with default "
     "settings, and the file is left as it is",
     0},
    {"language name that is not UTF-8",
     [](const GameRun& r) {
         // The byte 0xff does not occur in valid UTF-8. The table gets a column of that name, so
         // the language exists and the text is refused only when the preference is to be stored.
         r.WriteAsset("localization.csv", "key,en,\xff\nlanguage_name,English,X\n");
         return Headless(r, {"--lang", "\xff"});
     },
     "preference 'LANGUAGE' not stored: the text is not valid UTF-8", 0},
    {"save file that is damaged",
     [](const GameRun& r) {
         // Cut off in the middle of "true", as a write that was interrupted could leave it.
         r.Write(r.data() + "/0/solved.sav", "{\"Tut_1\":tr");
         return Headless(r);
     },
     "save file '{data}/0/solved.sav' is damaged; kept as '{data}/0/solved.sav.corrupt' and read "
     "as empty progress",
     0},
    {"save file that is a folder",
     [](const GameRun& r) {
         fs::create_directory(r.data() + "/0/skipped.sav");
         return Headless(r);
     },
     "save file '{data}/0/skipped.sav' is a folder, not a file; playing without the progress it "
     "holds, and the file is left as it is",
     0},
    {"panel state beyond 32 bits",
     [](const GameRun& r) {
         // 4294967297 is 2^32 + 1; cut down to 32 bits it would pass as a plain 1, so the range
         // must be checked before the value is narrowed. Entry "1" is good and is the one counted
         // as read.
         r.Write(r.data() + "/0/panels.sav", R"({"0":4294967297,"1":2})");
         return Headless(r);
     },
     "save file '{data}/0/panels.sav' has a bad entry '0'; kept as '{data}/0/panels.sav.corrupt' "
     "and the other 1 entries were read",
     0},
};

// Puts this run's folders into an expected message, since their paths are known only once the
// GameRun exists.
std::string Fill(std::string text, const GameRun& r) {
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"{assets}", r.assets()},
                                     {"{data}", r.data()},
                                     {"{dir}", r.File("")}}) {
        // Each search starts again at the front, so the loop ends only because no folder path
        // contains its own placeholder.
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key)) {
            // File("") ends in a slash, and the messages write one after {dir}; the last character
            // is cut so that "{dir}/s.txt" does not get two.
            text.replace(at, key.size(),
                         key == "{dir}" ? value.substr(0, value.size() - 1) : value);
        }
    }
    return text;
}

class BadInputs : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputs, EndInTheirMessageAndExitCode) {
    const BadInput& c = GetParam();
    // A new GameRun for each row: its edits go into its own copy and cannot reach the next row.
    GameRun run;
    const std::vector<std::string> args = c.setup(run);
    std::vector<std::string> lines;
    const int rc = run.Start(args, lines);
    EXPECT_EQ(rc, c.exitCode);
    std::string all;
    for (const std::string& l : lines) {
        all += "\n  " + l;
    }
    // An empty message demands silence: a single line on stderr or in the error log fails the row.
    // Otherwise one line must equal the expected text in full, and further lines beside it are
    // allowed.
    if (c.message.empty()) {
        EXPECT_TRUE(lines.empty()) << "reported:" << all;
    } else {
        const std::string expected = Fill(c.message, run);
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end())
            << "expected: " << expected << "\nreported:" << all;
    }
}

// Test names may hold only letters, digits and underscores, so "number beyond a double" becomes
// "number_beyond_a_double".
INSTANTIATE_TEST_SUITE_P(Table, BadInputs, ::testing::ValuesIn(kCases), [](const auto& param) {
    std::string n = param.param.label;
    for (char& ch : n) {
        // isalnum is undefined for negative values other than EOF, and a plain char can be
        // negative, hence the cast.
        if (!std::isalnum(static_cast<unsigned char>(ch))) {
            ch = '_';
        }
    }
    return n;
});

// Player files that could not be read are still there, unchanged, after the run, and the run
// wrote nothing beside them.
TEST(BadInputs, PlayerFilesThatCannotBeReadSurviveTheRun) {
    GameRun run;
    // Folders stand where the game expects files, one for the settings and one for the progress,
    // so both ways of saving meet a path they must leave alone. The language option gives the run
    // a setting to store.
    fs::create_directory(run.data() + "/prefs.json");
    fs::create_directory(run.data() + "/0/solved.sav");
    std::vector<std::string> lines;
    EXPECT_EQ(run.Start(Headless(run, {"--lang", "fr"}), lines), 0);
    EXPECT_TRUE(fs::is_directory(run.data() + "/prefs.json"));
    EXPECT_TRUE(fs::is_directory(run.data() + "/0/solved.sav"));
    // Still being a folder is not enough: a file written into it would also be a change.
    EXPECT_TRUE(fs::is_empty(run.data() + "/0/solved.sav"));
    std::vector<std::string> names;
    // Lists only the top of the data folder, where a ".corrupt" copy or a leftover temporary file
    // beside prefs.json would show up.
    for (auto& e : fs::directory_iterator(run.data())) {
        names.push_back(e.path().filename().string());
    }
    // A directory iterator gives its entries in no fixed order, so they are sorted before the
    // comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"0", "prefs.json"}));
}

} // namespace
} // namespace qv
