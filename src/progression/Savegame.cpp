/*
 * Keeps the solved levels, skipped levels and story panel states in memory, backed by three JSON
 * files in one folder per user id. The first query or change loads all three through MaybeLoad();
 * after that, queries are answered from memory, and each change writes the files again at once. A
 * file that could not be read, or could not be kept aside when damaged, is remembered in
 * leftAlone_, and Write() skips it so that its content is not replaced. Reset() forgets all of
 * this, and the next access loads afresh.
 */
#include "progression/Savegame.h"

#include "platform/core/Log.h"
#include "platform/storage/Storage.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <set>

namespace qv {

using nlohmann::json;

namespace {

// The separator depends on whether anything was written yet: the keys a and b become 'a', 'b', and
// an empty list gives an empty string.
std::string QuotedList(const std::vector<std::string>& keys) {
    std::string out;
    for (const std::string& k : keys) {
        out += (out.empty() ? "'" : ", '") + k + "'";
    }
    return out;
}

// Keeps a damaged file aside so nothing of it is lost; when even that fails, the file is left
// where it is and not written for the rest of the run.
void KeepDamaged(const std::string& file, const std::string& why, const std::string& outcome,
                 std::set<std::string>& leftAlone) {
    std::string error;
    const std::string kept = Storage::KeepAside(file, &error);
    if (kept.empty()) {
        // Without this entry the next save would write over the only copy of the damaged data.
        leftAlone.insert(file);
        Log::Error("save file '" + file + "' " + why + "; it could not be kept aside (" + error +
                   "), so it is left as it is and not written this run");
        return;
    }
    Log::Error("save file '" + file + "' " + why + "; kept as '" + kept + "' " + outcome);
}

// Reads one save file. A missing file is empty progress; a damaged one is reported, kept
// aside and read as empty; one that is there but cannot be read is left alone.
std::optional<nlohmann::ordered_json> ReadObject(const std::string& file,
                                                 std::set<std::string>& leftAlone) {
    Storage::RemoveStaleTemporaries(file);
    const FileRead r = Storage::ReadFile(file);
    // Missing and unreadable must stay apart: a missing file is not put in leftAlone, so the first
    // save can create it, while an unreadable one is barred from writing.
    if (r.missing()) {
        return std::nullopt;
    }
    if (!r.ok()) {
        leftAlone.insert(file);
        Log::Error("save file '" + file + "' " + r.error +
                   "; playing without the progress it holds, and the file is left as it is");
        return std::nullopt;
    }
    // The last argument turns parse exceptions off, so broken text comes back as a discarded
    // value. Valid JSON of another kind, such as [] or 3, also counts as damaged, because the
    // readers need named members.
    auto doc = nlohmann::ordered_json::parse(r.text, nullptr, false);
    if (!doc.is_discarded() && doc.is_object()) {
        return doc;
    }
    KeepDamaged(file, "is damaged", "and read as empty progress", leftAlone);
    return std::nullopt;
}

// The entries that could not be read cost only themselves; the file is kept as it was.
// `carriedOver` tells that good entries now live only in memory and must reach the disk again.
void ReportBadEntries(const std::string& file, const std::vector<std::string>& bad, size_t good,
                      std::set<std::string>& leftAlone, bool& carriedOver) {
    if (bad.empty()) {
        return;
    }
    KeepDamaged(file,
                std::string(bad.size() == 1 ? "has a bad entry " : "has bad entries ") +
                    QuotedList(bad),
                "and the other " + std::to_string(good) + " entries were read", leftAlone);
    // Only ever raised, so one file with bad entries is enough to make MaybeLoad() write again. If
    // that file could not be kept aside, Write() still skips it.
    carriedOver = true;
}

InsertionOrderedMap<std::string, bool>
ReadFlags(const std::string& file, std::set<std::string>& leftAlone, bool& carriedOver) {
    InsertionOrderedMap<std::string, bool> out;
    std::vector<std::string> bad;
    if (auto doc = ReadObject(file, leftAlone)) {
        for (auto it = doc->begin(); it != doc->end(); ++it) {
            // Nothing is converted: 1 or "true" in place of a JSON boolean makes the entry a bad
            // one.
            if (it->is_boolean()) {
                out.Set(it.key(), it->get<bool>());
            } else {
                bad.push_back(it.key());
            }
        }
    }
    ReportBadEntries(file, bad, out.size(), leftAlone, carriedOver);
    return out;
}

InsertionOrderedMap<int, Panel::State>
ReadPanels(const std::string& file, std::set<std::string>& leftAlone, bool& carriedOver) {
    InsertionOrderedMap<int, Panel::State> out;
    std::vector<std::string> bad;
    if (auto doc = ReadObject(file, leftAlone)) {
        for (auto it = doc->begin(); it != doc->end(); ++it) {
            int key = 0;
            const std::string& k = it.key();
            auto [p, ec] = std::from_chars(k.data(), k.data() + k.size(), key);
            // The whole key must be a number that fits an int and is not negative. "12" passes;
            // "12x" stops before the end, "" and "99999999999" give an error code, and "-1" parses
            // but fails the last test.
            const bool keyOk = ec == std::errc() && p == k.data() + k.size() && key >= 0;
            // Read wide, so that a value beyond 32 bits is not taken for a small one.
            const bool valueOk = it->is_number_integer() && !it->is_number_unsigned()
                                     ? it->get<long long>() >= 0 && it->get<long long>() <= 4
                                     : it->is_number_unsigned() && it->get<uint64_t>() <= 4;
            if (keyOk && valueOk) {
                // The range 0 to 4 matches the values of Panel::State. A new state needs the limit
                // above raised, or panels saved with it are reported as bad entries.
                out.Set(key, static_cast<Panel::State>(it->get<int>()));
            } else {
                bad.push_back(k);
            }
        }
    }
    ReportBadEntries(file, bad, out.size(), leftAlone, carriedOver);
    return out;
}

// One line, no spaces, members in insertion order.
template <class Map, class KeyFn, class ValFn>
std::string Serialize(const Map& m, KeyFn key, ValFn val) {
    // JSON member names are strings, so key() must return one; the panel map turns its int keys
    // into text for this, and ReadPanels() parses them back.
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    for (auto& [k, v] : m.entries()) {
        doc[key(k)] = val(v);
    }
    // With the replace handler, a name that is not valid UTF-8 gets replacement characters where
    // dump() would otherwise throw. Such a name no longer matches when it is read back.
    return doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void Write(const std::string& file, const std::string& text,
           const std::set<std::string>& leftAlone) {
    if (leftAlone.count(file)) {
        return; // reported when it was read
    }
    std::string error;
    // A failed write is logged and not passed on to the caller. The change stays in memory, and
    // the next save tries the whole file again.
    if (!Storage::WriteFileAtomic(file, text, &error)) {
        Log::Error("save file '" + file + "' could not be written: " + error);
    }
}

} // namespace

std::string Savegame::SavegamePath() {
    return Storage::DataPath() + "/" + userId;
}

void Savegame::MaybeLoad() {
    if (init) {
        return;
    }
    init = true; // before reading: a failed read is not tried again
    const std::string dir = SavegamePath();
    leftAlone_.clear();
    bool carriedOver = false;
    // leftAlone_ holds these full paths, and WriteToDisk() must build exactly the same strings for
    // the lookup in Write() to match.
    solvedStates = ReadFlags(dir + "/solved.sav", leftAlone_, carriedOver);
    skippedStates = ReadFlags(dir + "/skipped.sav", leftAlone_, carriedOver);
    panelStates = ReadPanels(dir + "/panels.sav", leftAlone_, carriedOver);
    // Waits until all three files are read, so a single write covers every map that was loaded.
    if (carriedOver) {
        WriteToDisk();
    }
}

void Savegame::WriteToDisk() {
    // Tests whether the maps exist, not whether they hold anything: a loaded map without entries
    // passes and is written as {}.
    if (!solvedStates && !skippedStates && !panelStates) {
        Log::Error("Savegame.WriteToDisk() called without ever loading the state stored on "
                   "disk?! Ignoring request.");
        return;
    }
    const std::string dir = SavegamePath();
    Storage::CreateFolder(dir);
    auto same = [](const std::string& s) { return s; };
    auto flag = [](bool b) { return b; };
    if (solvedStates) {
        Write(dir + "/solved.sav", Serialize(*solvedStates, same, flag), leftAlone_);
    }
    if (skippedStates) {
        Write(dir + "/skipped.sav", Serialize(*skippedStates, same, flag), leftAlone_);
    }
    if (panelStates) {
        Write(dir + "/panels.sav",
              Serialize(
                  *panelStates, [](int k) { return std::to_string(k); },
                  [](Panel::State s) { return static_cast<int>(s); }),
              leftAlone_);
    }
}

bool Savegame::IsSolved(const std::string& lvl) {
    MaybeLoad();
    const bool* v = solvedStates->Find(lvl);
    // A level that was never recorded and one stored as false give the same answer.
    return v && *v;
}

bool Savegame::IsSkipped(const std::string& lvl) {
    MaybeLoad();
    const bool* v = skippedStates->Find(lvl);
    return v && *v;
}

// Touches only the solved flag; a skipped flag of the same level stays as it was. WriteToDisk()
// then writes all three files, not just this one.
void Savegame::SetSolved(const std::string& lvl, bool solved) {
    MaybeLoad();
    solvedStates->Set(lvl, solved);
    WriteToDisk();
}

void Savegame::SetSkipped(const std::string& lvl, bool skipped) {
    MaybeLoad();
    skippedStates->Set(lvl, skipped);
    WriteToDisk();
}

// The reference points into the loaded state, so it must not be kept across Reset(), which
// destroys that map.
const InsertionOrderedMap<int, Panel::State>& Savegame::GetPanelStates() {
    MaybeLoad();
    return *panelStates;
}

void Savegame::SetPanelStates(const std::vector<Panel>& panels) {
    MaybeLoad();
    for (size_t i = 0; i < panels.size(); ++i) {
        // The key is the position in the vector, not Panel::index, so the order of the panels has
        // to stay the same between runs. Entries beyond the vector's size are kept: saving three
        // panels sets 0, 1 and 2 and leaves a stored 5 alone.
        panelStates->Set(static_cast<int>(i), panels[i].state);
    }
    WriteToDisk();
}

// Loads first so that every stored key is known, then sets the values back instead of removing the
// entries; names and order remain in the files. A file in leftAlone_ is cleared in memory only.
void Savegame::ClearAllData() {
    MaybeLoad();
    for (auto& [k, v] : solvedStates->entries()) {
        v = false;
    }
    for (auto& [k, v] : skippedStates->entries()) {
        v = false;
    }
    for (auto& [k, v] : panelStates->entries()) {
        v = Panel::State::LOCKED;
    }
    WriteToDisk();
}

void Savegame::Reset() {
    // Has to go together with the resets below: if init stayed true, MaybeLoad() would return
    // early and the accessors would dereference empty optionals.
    init = false;
    leftAlone_.clear();
    solvedStates.reset();
    skippedStates.reset();
    panelStates.reset();
}

} // namespace qv
