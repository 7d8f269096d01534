// levelcheck: loads every scene of the build list headless and, for each level, searches the
// shortest sequence of taps and camera steps that solves it, played by the game's own code.
// Exits non-zero when a level fails to load or has no solution, so CI catches broken levels.
#include "levelcheck/SceneSession.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Log.h"
#include "platform/scene/Assets.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/Storage.h"
#include "solver/HintTable.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace qv {
namespace {

const char* kUsage =
    "usage: levelcheck [--assets DIR] [--level NAME]... [--max-states N] [--replay]\n"
    "  --assets DIR     content folder (default: QV_ASSETS or the source tree's assets)\n"
    "  --level NAME     check only this scene of the build list (may be repeated)\n"
    "  --max-states N   give up on a level after N distinct positions (default 20000)\n"
    "  --replay         reach every position by replaying from the start, never by undo\n"
    "  --needs VERB     the levels must be unsolvable without actions of this kind\n"
    "                   (an ability such as 'teleport'); checked by a second search\n"
    "  --par FILE       write each solved level's shortest solution length (its par) to FILE\n"
    "                   as JSON; the exit status then says only whether FILE was written\n"
    "  --stats FILE     explore every position of each level and write per level its shortest\n"
    "                   solution, its length, the number of positions and of dead ends (from\n"
    "                   which the goal cannot be reached without undo) to FILE as JSON\n"
    "  --hints DIR      explore every position of each level and write DIR/NAME.json: each\n"
    "                   position's distance to the goal and the first action of a shortest way\n";

struct Args {
    std::string assets;
    std::vector<std::string> levels;
    std::vector<std::string> needs;
    std::string par;
    std::string stats;
    std::string hints;
    LevelSearch::Limits limits;
    bool help = false;
};

bool Parse(int argc, char** argv, Args& a, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        const auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = "option '" + opt + "' needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (opt == "--help" || opt == "-h") {
            a.help = true;
        } else if (opt == "--replay") {
            a.limits.replayOnly = true;
        } else if (opt == "--assets") {
            if (!value(a.assets)) {
                return false;
            }
        } else if (opt == "--level") {
            if (!value(v)) {
                return false;
            }
            a.levels.push_back(v);
        } else if (opt == "--par") {
            if (!value(a.par)) {
                return false;
            }
        } else if (opt == "--stats") {
            if (!value(a.stats)) {
                return false;
            }
            a.limits.wholeGraph = true;
        } else if (opt == "--hints") {
            if (!value(a.hints)) {
                return false;
            }
            a.limits.wholeGraph = true;
        } else if (opt == "--needs") {
            if (!value(v)) {
                return false;
            }
            a.needs.push_back(v);
        } else if (opt == "--max-states") {
            if (!value(v)) {
                return false;
            }
            int n = 0;
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (ec != std::errc() || end != v.data() + v.size() || n < 1) {
                error = "option '--max-states' needs a whole number above 0, not '" + v + "'";
                return false;
            }
            a.limits.maxStates = n;
        } else {
            error = "unknown option '" + opt + "'";
            return false;
        }
    }
    return true;
}

// The game writes progress when a level is won; the check keeps it out of the player's folder.
class ScratchDataFolder {
public:
    ScratchDataFolder() {
        std::error_code ec;
        path_ = std::filesystem::temp_directory_path(ec) /
                ("levelcheck-" + std::to_string(static_cast<long>(getpid())));
        std::filesystem::create_directories(path_, ec);
        Storage::SetDataPathOverride(path_.string());
    }
    ~ScratchDataFolder() {
        Storage::ResetDataPath();
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }

private:
    std::filesystem::path path_;
};

void PrintIndented(const std::string& text) {
    size_t from = 0;
    while (from <= text.size()) {
        const size_t nl = text.find('\n', from);
        const std::string line = text.substr(from, nl == std::string::npos ? nl : nl - from);
        std::printf("    %s\n", line.c_str());
        if (nl == std::string::npos) {
            break;
        }
        from = nl + 1;
    }
}

// Written whole or not at all: a temporary file beside it, renamed over it.
bool WriteWhole(const std::string& file, const std::string& text) {
    const std::filesystem::path target(file);
    std::error_code ec;
    if (target.has_parent_path()) {
        std::filesystem::create_directories(target.parent_path(), ec);
    }
    const std::filesystem::path temp = target.string() + ".tmp";
    {
        std::FILE* f = std::fopen(temp.c_str(), "wb");
        if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() ||
            std::fclose(f) != 0) {
            std::fprintf(stderr, "levelcheck: cannot write '%s'\n", temp.c_str());
            return false;
        }
    }
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::fprintf(stderr, "levelcheck: cannot write '%s': %s\n", file.c_str(),
                     ec.message().c_str());
        return false;
    }
    return true;
}

// The par file: {"Tut_1": 1, ...}.
bool WritePar(const std::string& file, const std::vector<std::pair<std::string, int>>& par) {
    std::string text = "{";
    for (size_t i = 0; i < par.size(); ++i) {
        text += (i ? ",\n \"" : "\n \"") + par[i].first + "\": " + std::to_string(par[i].second);
    }
    text += "\n}\n";
    return WriteWhole(file, text);
}

// What the whole-graph search found of one level, for the statistics file.
struct LevelStats {
    std::string name;
    std::vector<std::string> solution;
    int positions = 0;
    int deadEnds = 0;
    bool complete = false; // every position explored (the state cap did not cut it short)
};

// {"Tut_1": {"solution": [...], "length": 1, "positions": 3, "deadEnds": 0, "complete": true}}
bool WriteStats(const std::string& file, const std::vector<LevelStats>& levels) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const LevelStats& l : levels) {
        nlohmann::ordered_json entry;
        entry["solution"] = l.solution;
        entry["length"] = l.solution.size();
        entry["positions"] = l.positions;
        entry["deadEnds"] = l.deadEnds;
        entry["complete"] = l.complete;
        out[l.name] = std::move(entry);
    }
    return WriteWhole(file, out.dump(1) + "\n");
}

// Searches the level and prints the verdict; true when the level may ship.
bool CheckLevel(const LevelSearch& search, int index, const std::string& name,
                LevelSearch::Result& r) {
    SceneSession session([index](std::string&) { return SceneManager::LoadSceneNow(index); });
    r = search.Run(session);
    std::printf("%s\n", LevelSearch::Summary(name, r).c_str());
    if (r.verdict == LevelSearch::Verdict::LoadFailed) {
        PrintIndented(r.error);
    }
    for (const std::string& note : r.notes) {
        std::printf("    note: %s\n", note.c_str());
    }
    if (r.notesLeftOut > 0) {
        std::printf("    note: and %d more\n", r.notesLeftOut);
    }
    for (const std::string& e : session.gameErrors()) {
        std::printf("    the game logged: %s\n", e.c_str());
    }
    if (search.limits().wholeGraph && r.verdict == LevelSearch::Verdict::Solved) {
        std::printf("    %s %d positions, %d dead ends\n", r.complete ? "all" : "cut short at",
                    static_cast<int>(r.positions.size()), r.deadEnds());
    }
    std::fflush(stdout);
    return LevelSearch::Passes(r);
}

// Searches the level again without the actions of `needs`; it passes when that finds nothing.
bool NeededEverywhere(const LevelSearch& search, int index, const std::string& name,
                      const std::vector<std::string>& needs) {
    SceneSession session([index](std::string&) { return SceneManager::LoadSceneNow(index); });
    session.LeaveOut(needs);
    const LevelSearch::Result r = search.Run(session);
    std::string what;
    for (const std::string& n : needs) {
        what += (what.empty() ? "" : ", ") + n;
    }
    if (r.verdict == LevelSearch::Verdict::Unsolvable) {
        std::printf("%s: needs %s (unsolvable without, explored %d states)\n", name.c_str(),
                    what.c_str(), r.explored);
        return true;
    }
    std::printf("%s\n", LevelSearch::Summary(name + " without " + what, r).c_str());
    return false;
}

int Check(const Args& a) {
    if (!a.assets.empty()) {
        if (!std::filesystem::is_directory(a.assets)) {
            std::fprintf(stderr, "levelcheck: no content folder '%s'\n", a.assets.c_str());
            return 2;
        }
        Assets::SetRoot(a.assets);
    }
    // The game's own lines would drown the report; errors are gathered and printed per level.
    Log::SetEcho(false);
    LogCapture startup;
    ScratchDataFolder data;
    Mixer::Install(nullptr);
    if (!SceneManager::LoadBuildList()) {
        for (const std::string& e : startup.Texts(LogLevel::Error)) {
            std::fprintf(stderr, "levelcheck: %s\n", e.c_str());
        }
        return 1;
    }

    std::vector<int> indices;
    if (a.levels.empty()) {
        for (int i = 0; i < SceneManager::sceneCountInBuildSettings(); ++i) {
            indices.push_back(i);
        }
    }
    bool allPass = true;
    for (const std::string& name : a.levels) {
        const int index = SceneManager::BuildIndexOf(name);
        if (index < 0) {
            std::printf("%s: not in the build list\n", name.c_str());
            allPass = false;
        } else {
            indices.push_back(index);
        }
    }

    if (!a.hints.empty()) {
        // Tables of levels left out of this run, or cut short now, must not outlive it.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(a.hints, ec)) {
            if (entry.path().extension() == ".json") {
                std::filesystem::remove(entry.path(), ec);
            }
        }
    }
    const LevelSearch search(a.limits);
    // The second search needs no more than the plain verdict.
    LevelSearch::Limits needsLimits = a.limits;
    needsLimits.wholeGraph = false;
    const LevelSearch needsSearch(needsLimits);
    std::vector<std::pair<std::string, int>> par;
    std::vector<LevelStats> stats;
    bool written = true;
    for (const int index : indices) {
        const std::string name = SceneManager::buildList()[static_cast<size_t>(index)].name;
        LevelSearch::Result r;
        allPass = CheckLevel(search, index, name, r) && allPass;
        const bool solved = r.verdict == LevelSearch::Verdict::Solved;
        if (solved) {
            par.emplace_back(name, static_cast<int>(r.solution.size()));
            stats.push_back(
                {name, r.solution, static_cast<int>(r.positions.size()), r.deadEnds(), r.complete});
        }
        // Only a whole graph gives every position's way on; a cut one leaves the level without.
        if (solved && r.complete && !a.hints.empty() && !HintTable::FileFor(name).empty()) {
            written =
                WriteWhole(a.hints + "/" + name + ".json", HintTable::Text(name, r.positions)) &&
                written;
        }
        // A second session only once the first is gone: each owns the game's clock.
        if (solved && !a.needs.empty()) {
            allPass = NeededEverywhere(needsSearch, index, name, a.needs) && allPass;
        }
    }
    if (!a.stats.empty()) {
        written = WriteStats(a.stats, stats) && written;
    }
    if (!a.par.empty()) {
        written = WritePar(a.par, par) && written;
    }
    if (!a.par.empty() || !a.stats.empty() || !a.hints.empty()) {
        // At build time a level still being made must not stop the build; CI checks them all.
        return written ? 0 : 1;
    }
    return allPass ? 0 : 1;
}

} // namespace
} // namespace qv

int main(int argc, char** argv) {
    qv::Args a;
    std::string error;
    if (!qv::Parse(argc, argv, a, error)) {
        std::fprintf(stderr, "levelcheck: %s\n%s", error.c_str(), qv::kUsage);
        return 2;
    }
    if (a.help) {
        std::fputs(qv::kUsage, stdout);
        return 0;
    }
    return qv::Check(a);
}
