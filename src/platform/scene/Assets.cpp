#include "platform/scene/Assets.h"

#include <cstdlib>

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

bool Assets::IsContentPath(const std::string& relative) {
    if (relative.empty() || relative.front() == '/' || relative.find('\0') != std::string::npos) {
        return false;
    }
    size_t from = 0;
    while (from <= relative.size()) {
        size_t slash = relative.find_first_of("/\\", from);
        if (slash == std::string::npos) {
            slash = relative.size();
        }
        if (relative.compare(from, slash - from, "..") == 0 && slash - from == 2) {
            return false;
        }
        from = slash + 1;
    }
    return true;
}

FileRead Assets::Read(const std::string& relative) {
    if (!IsContentPath(relative)) {
        FileRead r;
        r.status = FileRead::Status::NotRegular;
        r.error = "is outside the assets folder";
        return r;
    }
    return FileRead::Whole(Path(relative), kMaxFileBytes);
}

std::optional<std::string> Assets::ReadText(const std::string& relative) {
    FileRead r = Read(relative);
    if (!r.ok()) {
        return std::nullopt;
    }
    return std::move(r.text);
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

} // namespace qv
