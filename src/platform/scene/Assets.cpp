/*
 * Finds the authored and generated folders and reads content files below the first. Root and
 * GeneratedRoot work out their folder through Locate when first asked and keep it in a static
 * string, so a later change of the environment has no effect unless that string is emptied. Read
 * passes a name through IsContentPath before Path joins it to the root.
 */
#include "platform/scene/Assets.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

namespace qv {

namespace {

bool IsDir(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

// The folder of the running binary, with no trailing slash ("" when the system cannot say).
std::string BinaryDir() {
    // SDL hands this buffer over to the caller, so it is copied and then released with SDL_free.
    char* base = SDL_GetBasePath();
    if (!base) {
        return "";
    }
    std::string dir = base;
    SDL_free(base);
    // Stopping at one character keeps a bare "/" whole.
    while (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
    }
    return dir;
}

#ifdef QV_INSTALL_DATADIR
constexpr const char* kInstallDataDir = QV_INSTALL_DATADIR;
#else
constexpr const char* kInstallDataDir = "";
#endif

} // namespace

std::string Assets::Locate(const char* override, const std::string& sub,
                           const std::string& binaryDir, const std::string& buildTree,
                           const std::string& installDataDir) {
    // A set override is returned without a look at whether the folder exists. So is buildTree at
    // the end, which leaves callers a path to name in their errors.
    if (override && *override) {
        return override;
    }
    if (!binaryDir.empty()) {
        const std::string installed = binaryDir + "/../share/quillvane/" + sub;
        if (IsDir(installed)) {
            // Normalising removes the "..": /opt/x/bin/../share becomes /opt/x/share.
            return std::filesystem::path(installed).lexically_normal().string();
        }
    }
    if (IsDir(buildTree)) {
        return buildTree;
    }
    if (!installDataDir.empty() && IsDir(installDataDir + "/" + sub)) {
        return installDataDir + "/" + sub;
    }
    return buildTree;
}

const std::string& Assets::Root() {
    if (root_.empty()) {
        root_ = Locate(std::getenv("QV_ASSETS"), "assets", BinaryDir(), QV_SOURCE_DIR "/assets",
                       kInstallDataDir);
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
    // A zero byte would end the name early once it reaches a C file call.
    if (relative.empty() || relative.front() == '/' || relative.find('\0') != std::string::npos) {
        return false;
    }
    size_t from = 0;
    while (from <= relative.size()) {
        size_t slash = relative.find_first_of("/\\", from);
        if (slash == std::string::npos) {
            slash = relative.size();
        }
        // Only a whole step counts: "a/../b" is refused with from at 2 and slash at 4, while
        // "a/..b" passes.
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
    // text is a member of r, so returning it without std::move would copy it.
    return std::move(r.text);
}

const std::string& Assets::GeneratedRoot() {
    if (generated_.empty()) {
        generated_ = Locate(std::getenv("QV_GENERATED"), "generated", BinaryDir(), QV_GENERATED_DIR,
                            kInstallDataDir);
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
        // With ec passed, a failing query gives false instead of throwing, so it counts as not
        // found.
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
