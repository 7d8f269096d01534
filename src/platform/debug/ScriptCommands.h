#pragma once
// Commands of the script player (--script FILE) beyond the built-in ones. A subsystem adds its
// own (for example tapping the tile at a cell). A handler gets the words after the command
// name; it returns false with a reason when the line is malformed, which stops the run.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qv {

class ScriptCommands {
public:
    using Handler = std::function<bool(const std::vector<std::string>& args, std::string& error)>;
    static void Add(const std::string& name, Handler h) { handlers_[name] = std::move(h); }
    static const Handler* Find(const std::string& name) {
        auto it = handlers_.find(name);
        return it == handlers_.end() ? nullptr : &it->second;
    }

private:
    static inline std::map<std::string, Handler> handlers_;
};

} // namespace qv
