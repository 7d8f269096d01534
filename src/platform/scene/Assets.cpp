#include "platform/scene/Assets.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qv {

const std::string& Assets::Root() {
    if (root_.empty()) {
        const char* env = std::getenv("QV_ASSETS");
        root_ = (env && *env) ? env : QV_SOURCE_DIR "/assets";
    }
    return root_;
}

void Assets::SetRoot(std::string root) {
    root_ = std::move(root);
}

std::string Assets::Path(const std::string& relative) {
    return Root() + "/" + relative;
}

std::optional<std::string> Assets::ReadText(const std::string& relative) {
    std::ifstream in(Path(relative), std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const std::string& Assets::GeneratedRoot() {
    if (generated_.empty()) {
        const char* env = std::getenv("QV_GENERATED");
        generated_ = (env && *env) ? env : QV_GENERATED_DIR;
    }
    return generated_;
}

void Assets::SetGeneratedRoot(std::string root) {
    generated_ = std::move(root);
}

std::string Assets::Find(const std::string& relative) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::path(relative).is_absolute()) {
        return fs::is_regular_file(relative, ec) ? relative : std::string();
    }
    for (const std::string& root : {Root(), GeneratedRoot()}) {
        const std::string p = root + "/" + relative;
        if (fs::is_regular_file(p, ec)) {
            return p;
        }
    }
    return {};
}

} // namespace qv
