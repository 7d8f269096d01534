// levelcheck: loads every scene of the build list headless and, for each level, searches the
// shortest sequence of taps and camera steps that solves it, played by the game's own code.
// Exits non-zero when a level fails to load or has no solution, so CI catches broken levels;
// the report's last line says the same. Levels are checked side by side, one per processor.
#include "levelcheck/SceneSession.h"
#include "levelcheck/SideBySide.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Log.h"
#include "platform/scene/Assets.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/Storage.h"
#include "solver/HintTable.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace qv {
namespace {

const char* kUsage =
    "usage: levelcheck [--assets DIR] [--level NAME]... [--max-states N] [--replay] [--jobs N]\n"
    "  --assets DIR     content folder (default: QV_ASSETS or the source tree's assets)\n"
    "  --level NAME     check only this scene of the build list (may be repeated)\n"
    "  --level NAME:VERB  the same, and NAME must be unsolvable without VERB (as --needs,\n"
    "                   for this level alone; a level may be named with several verbs)\n"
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
    "                   position's distance to the goal and the first action of a shortest way\n"
    "  --known FILE     a statistics file of an earlier run (--stats): a level found there is\n"
    "                   proven solvable by replaying its solution, not searched (a solution\n"
    "                   that no longer wins is searched again; not with --stats or --hints)\n"
    "  --jobs N         check N levels side by side, each in a process of its own (default:\n"
    "                   one per processor); the report and the files do not depend on N\n";

// Empty file and folder names mean that the output or input was not asked for. `needs` applies to
// levels that do not bring a verb of their own.
struct Args {
    std::string assets;
    std::vector<std::string> levels;
    std::vector<std::string> needs;
    std::string par;
    std::string stats;
    std::string hints;
    std::string known;
    int jobs = 0; // 0: one per processor
    LevelSearch::Limits limits;
    bool help = false;
};

// Reads the options from left to right and stops at the first error. Repeating --level or --needs
// adds to the list, while a repeated single-value option keeps the last value. --help does not end
// the parsing, so a bad option after it is still an error.
bool Parse(int argc, char** argv, Args& a, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        const auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = "option '" + opt + "' needs a value";
                return false;
            }
            // Advances the outer loop's index, so the value is not read again as an option.
            out = argv[++i];
            return true;
        };
        const auto count = [&](int& out) {
            std::string v;
            if (!value(v)) {
                return false;
            }
            int n = 0;
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            // The number must use up the whole text: "12x" stops early and is refused, as are an
            // empty value, "0" and a number too large for an int.
            if (ec != std::errc() || end != v.data() + v.size() || n < 1) {
                error = "option '" + opt + "' needs a whole number above 0, not '" + v + "'";
                return false;
            }
            out = n;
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
            // Both --stats and --hints switch the search to the whole graph, since each describes
            // every position and not just one solution.
            a.limits.wholeGraph = true;
        } else if (opt == "--hints") {
            if (!value(a.hints)) {
                return false;
            }
            a.limits.wholeGraph = true;
        } else if (opt == "--known") {
            if (!value(a.known)) {
                return false;
            }
        } else if (opt == "--jobs") {
            if (!count(a.jobs)) {
                return false;
            }
        } else if (opt == "--needs") {
            if (!value(v)) {
                return false;
            }
            a.needs.push_back(v);
        } else if (opt == "--max-states") {
            if (!count(a.limits.maxStates)) {
                return false;
            }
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
        // The process id keeps two runs at the same time apart. Workers inherit this object but
        // leave through _exit, so their copy's destructor does not run and cannot remove the
        // folder under the others.
        path_ = std::filesystem::temp_directory_path(ec) /
                ("levelcheck-" + std::to_string(static_cast<long>(getpid())));
        std::filesystem::create_directories(path_, ec);
        Storage::SetDataPathOverride(path_.string());
    }
    const std::filesystem::path& path() const { return path_; }
    ~ScratchDataFolder() {
        // The game is pointed back to its usual folder before this one disappears.
        Storage::ResetDataPath();
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }

private:
    std::filesystem::path path_;
};

// Puts four spaces before each line and ends it with a newline: "a\nb" becomes two indented lines.
// An empty text still gives one line, made of the spaces alone.
std::string Indented(const std::string& text) {
    std::string out;
    size_t from = 0;
    while (from <= text.size()) {
        const size_t nl = text.find('\n', from);
        out += "    " + text.substr(from, nl == std::string::npos ? nl : nl - from) + "\n";
        if (nl == std::string::npos) {
            break;
        }
        from = nl + 1;
    }
    return out;
}

// Written whole or not at all: a temporary file beside it, renamed over it.
bool WriteWhole(const std::string& file, const std::string& text) {
    const std::filesystem::path target(file);
    std::error_code ec;
    if (target.has_parent_path()) {
        // The error code is not looked at here; a folder that could not be made shows up when the
        // temporary file cannot be opened.
        std::filesystem::create_directories(target.parent_path(), ec);
    }
    // Being in the same folder, the temporary file is on the same file system as the target, which
    // a plain rename needs.
    const std::filesystem::path temp = target.string() + ".tmp";
    {
        std::FILE* f = std::fopen(temp.c_str(), "wb");
        // The result of closing counts too: buffered bytes may reach the disk only then, and a
        // full disk would otherwise go unnoticed.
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
        // The comma goes before each entry but the first, so none trails at the end; without
        // levels the file is an empty object.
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
    // The ordered type keeps levels and keys in the order they are added, so equal runs give equal
    // files. A level checked twice, with different verbs, has one entry, holding the later result.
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

// What checking one level gives: the report's lines and what goes into the files.
struct LevelReport {
    std::string text;
    // Not the same as `solved`: a level that is solved fails all the same when it can also be
    // solved without a verb it is meant to need. Both stay false for a check that did not finish.
    bool passes = false;
    bool solved = false;
    LevelStats stats;
    std::string hints; // the level's hint table, when one is written
};

// Carries a report from the worker to the parent as text. A field added to LevelReport has to be
// added here and in FromJson, or it is lost on the way. The level's name is not sent, because the
// parent knows it from the job.
nlohmann::json ToJson(const LevelReport& r) {
    return {{"text", r.text},
            {"passes", r.passes},
            {"solved", r.solved},
            {"solution", r.stats.solution},
            {"positions", r.stats.positions},
            {"deadEnds", r.stats.deadEnds},
            {"complete", r.stats.complete},
            {"hints", r.hints}};
}

// A missing key or a wrong type throws, so call this only with what ToJson wrote; the caller has
// checked that the text parsed to an object.
LevelReport FromJson(const std::string& name, const nlohmann::json& j) {
    LevelReport r;
    r.text = j.at("text").get<std::string>();
    r.passes = j.at("passes").get<bool>();
    r.solved = j.at("solved").get<bool>();
    r.stats = {name, j.at("solution").get<std::vector<std::string>>(), j.at("positions").get<int>(),
               j.at("deadEnds").get<int>(), j.at("complete").get<bool>()};
    r.hints = j.at("hints").get<std::string>();
    return r;
}

// Searches the level (or replays its known solution) and reports the verdict.
LevelSearch::Result CheckLevel(const LevelSearch& search, int index, const std::string& name,
                               const std::vector<std::string>* known, LevelReport& report) {
    // The loader leaves its reason empty, so after a failed load the session builds the reason
    // from the errors logged meanwhile.
    SceneSession session([index](std::string&) { return SceneManager::LoadSceneNow(index); });
    const LevelSearch::Result r = known ? search.RunKnown(session, *known) : search.Run(session);
    std::string& out = report.text;
    out += LevelSearch::Summary(name, r) + "\n";
    if (r.verdict == LevelSearch::Verdict::LoadFailed) {
        out += Indented(r.error);
    }
    for (const std::string& note : r.notes) {
        out += "    note: " + note + "\n";
    }
    if (r.notesLeftOut > 0) {
        out += "    note: and " + std::to_string(r.notesLeftOut) + " more\n";
    }
    // These come from the whole search, not just from the solution: an error on any path tried is
    // listed once.
    for (const std::string& e : session.gameErrors()) {
        out += "    the game logged: " + e + "\n";
    }
    // Gives a line such as "all 12 positions, 3 dead ends", or "cut short at 20000 positions, ..."
    // when the state cap ended the search.
    if (search.limits().wholeGraph && r.verdict == LevelSearch::Verdict::Solved) {
        out += std::string("    ") + (r.complete ? "all" : "cut short at") + " " +
               std::to_string(r.positions.size()) + " positions, " + std::to_string(r.deadEnds()) +
               " dead ends\n";
    }
    report.passes = LevelSearch::Passes(r);
    return r;
}

// Searches the level again without the actions of `needs`; it passes when that finds nothing.
bool NeededEverywhere(const LevelSearch& search, int index, const std::string& name,
                      const std::vector<std::string>& needs, std::string& out) {
    SceneSession session([index](std::string&) { return SceneManager::LoadSceneNow(index); });
    // The verbs are left out together. With two of them the level passes if it is unsolvable
    // without both, which does not show that each one alone is needed.
    session.LeaveOut(needs);
    const LevelSearch::Result r = search.Run(session);
    std::string what;
    for (const std::string& n : needs) {
        what += (what.empty() ? "" : ", ") + n;
    }
    // Only a proven "unsolvable" counts. A solution, a failed load or a search that gave up at the
    // cap proves nothing, so its summary is printed and the level does not pass.
    if (r.verdict == LevelSearch::Verdict::Unsolvable) {
        out += name + ": needs " + what + " (unsolvable without, explored " +
               std::to_string(r.explored) + " states)\n";
        return true;
    }
    out += LevelSearch::Summary(name + " without " + what, r) + "\n";
    return false;
}

// The solutions of an earlier run's statistics file (--stats), by level.
bool ReadKnown(const std::string& file, std::map<std::string, std::vector<std::string>>& known,
               std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read '" + file + "'";
        return false;
    }
    // With exceptions turned off, broken JSON gives a discarded value; that is no object either,
    // so one test covers both cases.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) {
        error = "'" + file + "' is not a statistics file (no JSON object)";
        return false;
    }
    for (const auto& [name, entry] : j.items()) {
        // An entry that is no object is given the end iterator, so it fails the same test as one
        // without a solution. That test comes first below, before the iterator is followed.
        const auto solution = entry.is_object() ? entry.find("solution") : entry.end();
        if (solution == entry.end() || !solution->is_array() ||
            !std::all_of(solution->begin(), solution->end(),
                         [](const nlohmann::json& a) { return a.is_string(); })) {
            error = "'" + file + "': level '" + name + "' has no list of actions in 'solution'";
            return false;
        }
        // Only the actions are taken over; lengths and counts in the file are ignored.
        known[name] = solution->get<std::vector<std::string>>();
    }
    return true;
}

// Every level's check; runs in a worker process of its own when there are several.
// One level to check: its place in the build list and what it must not be solvable without.
struct Job {
    int index = 0;
    std::vector<std::string> needs;
};

LevelReport CheckOne(const Args& a, const std::map<std::string, std::vector<std::string>>& known,
                     const Job& job, int number, const std::filesystem::path& data) {
    const int index = job.index;
    // Winning records progress: each level gets an empty data folder of its own.
    const std::filesystem::path folder = data / std::to_string(number);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    Storage::SetDataPathOverride(folder.string());
    const LevelSearch search(a.limits);
    // The second search needs no more than the plain verdict.
    LevelSearch::Limits needsLimits = a.limits;
    needsLimits.wholeGraph = false;
    const LevelSearch needsSearch(needsLimits);

    const std::string name = SceneManager::buildList()[static_cast<size_t>(index)].name;
    // A level that is not in the statistics file gets a null pointer and is searched as usual.
    const auto k = known.find(name);
    LevelReport report;
    const LevelSearch::Result r =
        CheckLevel(search, index, name, k == known.end() ? nullptr : &k->second, report);
    report.solved = r.verdict == LevelSearch::Verdict::Solved;
    // Without a solution there is nothing to record, and asking whether a verb is needed would say
    // nothing, so the verdict of CheckLevel stands.
    if (report.solved) {
        report.stats = {name, r.solution, static_cast<int>(r.positions.size()), r.deadEnds(),
                        r.complete};
        // Only a whole graph gives every position's way on; a cut one leaves the level without.
        if (r.complete && !a.hints.empty() && !HintTable::FileFor(name).empty()) {
            report.hints = HintTable::Text(name, r.positions);
        }
        // A second session only once the first is gone: each owns the game's clock.
        if (!job.needs.empty()) {
            // The call stands left of && so that the second search runs and adds its lines to the
            // report even if the first check did not pass.
            report.passes =
                NeededEverywhere(needsSearch, index, name, job.needs, report.text) && report.passes;
        }
    }
    std::filesystem::remove_all(folder, ec);
    return report;
}

// Sets up the game's services, turns the options into jobs, runs them and writes the files. It
// returns 2 for unusable input, 1 for a failed check or write and 0 otherwise. The build list has
// to be loaded before any job starts, because jobs hold indices into it and workers inherit it
// when forked.
int Check(const Args& a) {
    if (!a.assets.empty()) {
        if (!std::filesystem::is_directory(a.assets)) {
            std::fprintf(stderr, "levelcheck: no content folder '%s'\n", a.assets.c_str());
            return 2;
        }
        Assets::SetRoot(a.assets);
    }
    std::map<std::string, std::vector<std::string>> known;
    if (!a.known.empty()) {
        std::string error;
        if (!ReadKnown(a.known, known, error)) {
            std::fprintf(stderr, "levelcheck: %s\n", error.c_str());
            return 2;
        }
    }
    // The game's own lines would drown the report; errors are gathered and printed per level.
    Log::SetEcho(false);
    LogCapture startup;
    // Lives until Check returns, so the folder outlasts all the jobs, which make their own folders
    // inside it.
    ScratchDataFolder data;
    Mixer::Install(nullptr);
    if (!SceneManager::LoadBuildList()) {
        for (const std::string& e : startup.Texts(LogLevel::Error)) {
            std::fprintf(stderr, "levelcheck: %s\n", e.c_str());
        }
        return 1;
    }

    std::vector<Job> jobs;
    // Without --level the whole build list is checked, each level with the common `needs`.
    if (a.levels.empty()) {
        for (int i = 0; i < SceneManager::sceneCountInBuildSettings(); ++i) {
            jobs.push_back({i, a.needs});
        }
    }
    std::vector<std::string> failed;
    for (const std::string& entry : a.levels) {
        // NAME or NAME:VERB, a level with a second search of its own.
        const size_t colon = entry.find(':');
        // "Tut_1:teleport" gives the level Tut_1 and the single verb teleport, which replaces the
        // --needs list for this entry. Without a colon the whole entry is the name.
        const std::string name = entry.substr(0, colon);
        const int index = SceneManager::BuildIndexOf(name);
        if (index < 0) {
            std::printf("%s: not in the build list\n", name.c_str());
            // An unknown name counts as a failure, but the other levels are still checked.
            failed.push_back(name);
        } else {
            jobs.push_back({index, colon == std::string::npos
                                       ? a.needs
                                       : std::vector<std::string>{entry.substr(colon + 1)}});
        }
    }

    if (!a.hints.empty()) {
        // Tables of levels left out of this run, or cut short now, must not outlive it.
        std::error_code ec;
        // If the folder does not exist yet, the error code is set and the loop has nothing to
        // visit. Files with other extensions stay.
        for (const auto& entry : std::filesystem::directory_iterator(a.hints, ec)) {
            if (entry.path().extension() == ".json") {
                std::filesystem::remove(entry.path(), ec);
            }
        }
    }
    std::vector<std::pair<std::string, int>> par;
    std::vector<LevelStats> stats;
    bool written = true;
    // More workers than jobs would be idle. A single job gives one worker, which means it runs in
    // this process without a fork; no jobs at all gives zero, and nothing runs.
    const int workers =
        std::min(a.jobs > 0 ? a.jobs : ProcessorsAvailable(), static_cast<int>(jobs.size()));
    RunSideBySide(
        static_cast<int>(jobs.size()), workers,
        [&](int job) {
            // This may run in a forked process, where changes to `failed`, `par` or `stats` would
            // be lost to the parent. Everything therefore travels in the returned text.
            return ToJson(CheckOne(a, known, jobs[static_cast<size_t>(job)], job, data.path()))
                .dump();
        },
        [&](int job, const JobResult& result) {
            // This part runs in the parent and in job order, so it may fill the shared lists, and
            // the report and files come out alike for any number of workers.
            const int index = jobs[static_cast<size_t>(job)].index;
            const std::string name = SceneManager::buildList()[static_cast<size_t>(index)].name;
            LevelReport r;
            // A job that died gives a null value and an unreadable text a discarded one; neither
            // is an object, so both end in the message below.
            const nlohmann::json j = result.finished
                                         ? nlohmann::json::parse(result.text, nullptr, false)
                                         : nlohmann::json();
            if (j.is_object()) {
                r = FromJson(name, j);
            } else {
                r.text = name + ": the check did not finish: " +
                         (result.finished ? "its report was unreadable" : result.text) + "\n";
            }
            std::fputs(r.text.c_str(), stdout);
            // Shows each level's lines as soon as they are due, instead of when the buffer fills.
            std::fflush(stdout);
            if (!r.passes) {
                failed.push_back(name);
            }
            // Independent of `passes`: a solved level that fails its --needs check still goes into
            // the par and statistics files.
            if (r.solved) {
                par.emplace_back(name, static_cast<int>(r.stats.solution.size()));
                stats.push_back(r.stats);
            }
            if (!r.hints.empty()) {
                // The write comes before `&& written`, so one failed file does not keep the later
                // ones from being written, yet the failure is remembered. The same order is used
                // for the two files below.
                written = WriteWhole(a.hints + "/" + name + ".json", r.hints) && written;
            }
        });
    if (!a.stats.empty()) {
        written = WriteStats(a.stats, stats) && written;
    }
    if (!a.par.empty()) {
        written = WritePar(a.par, par) && written;
    }
    // The last line says whether every level checked may ship, for whoever reads a saved report.
    if (failed.empty()) {
        std::printf("levelcheck: every level passes\n");
    } else {
        // Builds a last line such as "levelcheck: 2 levels do not pass: A, B". Names missing from
        // the build list come first, as they were added before the jobs ran.
        std::string names;
        for (const std::string& n : failed) {
            names += (names.empty() ? "" : ", ") + n;
        }
        std::printf("levelcheck: %d %s not pass: %s\n", static_cast<int>(failed.size()),
                    failed.size() == 1 ? "level does" : "levels do", names.c_str());
    }
    // When files were asked for, the status tells only whether they were written; failed levels
    // then appear in the report alone.
    if (!a.par.empty() || !a.stats.empty() || !a.hints.empty()) {
        // At build time a level still being made must not stop the build; CI reads the report.
        return written ? 0 : 1;
    }
    return failed.empty() ? 0 : 1;
}

} // namespace
} // namespace qv

int main(int argc, char** argv) {
    qv::Args a;
    std::string error;
    // Usage errors return 2, which keeps them apart from the 1 of a failed check. The usage text
    // goes to stderr here, but to stdout when it was asked for.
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
