#pragma once
// The shared object trees in "templates/NAME.json" ({"root": OBJECT}). Each file is read and
// parsed once and kept for the run, so a level that places a hundred tiles reads the tile
// template once.
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace qv {

class TemplateLibrary {
public:
    // The parsed template, or nullptr with `error` saying why (no such file, not valid JSON,
    // no "root" object, a name that leaves the templates folder).
    static const nlohmann::json* Find(const std::string& name, std::string& error);
    // Forgets every template read so far (the one reset point).
    static void Clear();

private:
    static std::map<std::string, nlohmann::json>& Cache();
};

} // namespace qv
