// The hint tables the build wrote for the levels of the build list, read for the hint tests.
#pragma once

#include "platform/scene/SceneManager.h"
#include "platform/storage/Storage.h"
#include "solver/HintTable.h"

#include <string>
#include <vector>

namespace qv::test {

struct LevelHints {
    int index; // in the build list
    std::string name;
    HintTable table;
};

// Every build-list level that has a hint file, in build-list order. A file that does not parse
// is left out and its error added to `errors`.
inline std::vector<LevelHints> ShippedHints(std::vector<std::string>& errors) {
    std::vector<LevelHints> out;
    for (int i = 0; i < SceneManager::sceneCountInBuildSettings(); ++i) {
        const std::string name = SceneManager::buildList()[static_cast<size_t>(i)].name;
        const auto text = Storage::ReadTextFile(HintTable::FileFor(name));
        if (!text) {
            continue;
        }
        LevelHints l{i, name, {}};
        std::string error;
        if (l.table.Parse(*text, name, error)) {
            out.push_back(std::move(l));
        } else {
            errors.push_back(error);
        }
    }
    return out;
}

} // namespace qv::test
