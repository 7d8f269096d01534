#include "progression/Savegame.h"

#include "platform/core/Log.h"
#include "platform/storage/Storage.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace qv {

using nlohmann::json;

namespace {

// Reads one save file. A missing file is empty progress; a damaged one is reported, renamed
// aside so nothing is lost, and read as empty.
std::optional<nlohmann::ordered_json> ReadObject(const std::string& file) {
    auto text = Storage::ReadTextFile(file);
    if (!text) {
        return std::nullopt;
    }
    auto doc = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (!doc.is_discarded() && doc.is_object()) {
        return doc;
    }
    const std::string kept = Storage::KeepAside(file);
    Log::Error("save file '" + file + "' is damaged; kept as '" + (kept.empty() ? file : kept) +
               "' and read as empty progress");
    return std::nullopt;
}

InsertionOrderedMap<std::string, bool> ReadFlags(const std::string& file) {
    InsertionOrderedMap<std::string, bool> out;
    if (auto doc = ReadObject(file)) {
        for (auto it = doc->begin(); it != doc->end(); ++it) {
            if (it->is_boolean()) {
                out.Set(it.key(), it->get<bool>());
            } else {
                Log::Warning("save file '" + file + "': entry '" + it.key() +
                             "' is not true or false; ignored");
            }
        }
    }
    return out;
}

InsertionOrderedMap<int, Panel::State> ReadPanels(const std::string& file) {
    InsertionOrderedMap<int, Panel::State> out;
    if (auto doc = ReadObject(file)) {
        for (auto it = doc->begin(); it != doc->end(); ++it) {
            int key = 0;
            const std::string& k = it.key();
            auto [p, ec] = std::from_chars(k.data(), k.data() + k.size(), key);
            const bool keyOk = ec == std::errc() && p == k.data() + k.size();
            if (keyOk && it->is_number_integer() && it->get<int>() >= 0 && it->get<int>() <= 4) {
                out.Set(key, static_cast<Panel::State>(it->get<int>()));
            } else {
                Log::Warning("save file '" + file + "': entry '" + k +
                             "' is not a panel state; ignored");
            }
        }
    }
    return out;
}

// One line, no spaces, members in insertion order.
template <class Map, class KeyFn, class ValFn>
std::string Serialize(const Map& m, KeyFn key, ValFn val) {
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    for (auto& [k, v] : m.entries()) {
        doc[key(k)] = val(v);
    }
    return doc.dump();
}

void Write(const std::string& file, const std::string& text) {
    std::string error;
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
    solvedStates = ReadFlags(dir + "/solved.sav");
    skippedStates = ReadFlags(dir + "/skipped.sav");
    panelStates = ReadPanels(dir + "/panels.sav");
}

void Savegame::WriteToDisk() {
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
        Write(dir + "/solved.sav", Serialize(*solvedStates, same, flag));
    }
    if (skippedStates) {
        Write(dir + "/skipped.sav", Serialize(*skippedStates, same, flag));
    }
    if (panelStates) {
        Write(dir + "/panels.sav", Serialize(
                                       *panelStates, [](int k) { return std::to_string(k); },
                                       [](Panel::State s) { return static_cast<int>(s); }));
    }
}

bool Savegame::IsSolved(const std::string& lvl) {
    MaybeLoad();
    const bool* v = solvedStates->Find(lvl);
    return v && *v;
}

bool Savegame::IsSkipped(const std::string& lvl) {
    MaybeLoad();
    const bool* v = skippedStates->Find(lvl);
    return v && *v;
}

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

const InsertionOrderedMap<int, Panel::State>& Savegame::GetPanelStates() {
    MaybeLoad();
    return *panelStates;
}

void Savegame::SetPanelStates(const std::vector<Panel>& panels) {
    MaybeLoad();
    for (size_t i = 0; i < panels.size(); ++i) {
        panelStates->Set(static_cast<int>(i), panels[i].state);
    }
    WriteToDisk();
}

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
    init = false;
    solvedStates.reset();
    skippedStates.reset();
    panelStates.reset();
}

} // namespace qv
