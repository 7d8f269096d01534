/*
 * Keeps three lists (action kinds, busy probes, state parts) and answers a checker's questions by
 * walking them in registration order. That order shows in the action list, the position key and
 * the order of restores, so registering again replaces an entry where it stands. An entry whose
 * function is empty is skipped.
 */
#include "solver/SolverRegistry.h"

#include "world/World.h"

#include <sstream>

namespace qv {

namespace {

// Assigns over an entry of the same name in place, so the other entries keep their order and
// position keys keep their layout.
template <class T>
void Put(std::vector<std::pair<std::string, T>>& entries, const std::string& name, T value) {
    for (auto& [n, v] : entries) {
        if (n == name) {
            v = std::move(value);
            return;
        }
    }
    entries.emplace_back(name, std::move(value));
}

} // namespace

void SolverRegistry::AddActionKind(ActionKind kind) {
    for (ActionKind& k : actionKinds_) {
        if (k.verb == kind.verb) {
            k = std::move(kind);
            return;
        }
    }
    actionKinds_.push_back(std::move(kind));
}

void SolverRegistry::AddBusyProbe(const std::string& name, std::function<bool()> busy) {
    Put(busyProbes_, name, std::move(busy));
}

void SolverRegistry::AddStatePart(const std::string& name, StatePart part) {
    Put(stateParts_, name, std::move(part));
}

std::vector<std::string> SolverRegistry::Actions() {
    std::vector<std::string> out;
    for (const ActionKind& k : actionKinds_) {
        if (k.list) {
            std::vector<std::string> some = k.list();
            out.insert(out.end(), some.begin(), some.end());
        }
    }
    return out;
}

// The pointer goes into actionKinds_, so a later AddActionKind can leave it dangling; look the
// kind up again rather than keep it.
const SolverRegistry::ActionKind* SolverRegistry::FindActionKind(const std::string& verb) {
    for (const ActionKind& k : actionKinds_) {
        if (k.verb == verb) {
            return &k;
        }
    }
    return nullptr;
}

// Stops at the first busy probe, so a probe must not count on being called each time.
bool SolverRegistry::AnyBusy() {
    for (const auto& [name, busy] : busyProbes_) {
        if (busy && busy()) {
            return true;
        }
    }
    return false;
}

std::string SolverRegistry::PositionKey() {
    std::string key;
    const StateSnapshot snapshot = World::GetCurrentState();
    for (const StateSnapshot::Entry& e : snapshot.entries()) {
        if (!key.empty()) {
            key += " | ";
        }
        // A record without a state still takes a slot: records A, none and B with a camera part of
        // key 1 give "A | - | B | camera 1".
        key += e.state ? e.state->Key() : std::string("-");
    }
    for (const auto& [name, part] : stateParts_) {
        if (part.key) {
            key += " | " + name + " " + part.key();
        }
    }
    return key;
}

// Each save runs now and only the restores are kept. The returned function owns its copy of them,
// so it can be run more than once.
std::function<void()> SolverRegistry::SaveStateParts() {
    std::vector<std::function<void()>> restores;
    for (const auto& [name, part] : stateParts_) {
        if (part.save) {
            restores.push_back(part.save());
        }
    }
    return [restores] {
        for (const auto& r : restores) {
            if (r) {
                r();
            }
        }
    };
}

std::vector<std::string> SolverRegistry::Words(const std::string& action) {
    std::istringstream in(action);
    std::vector<std::string> out;
    for (std::string w; in >> w;) {
        out.push_back(w);
    }
    return out;
}

} // namespace qv
