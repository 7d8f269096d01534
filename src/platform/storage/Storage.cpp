#include "platform/storage/Storage.h"

#include <SDL.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace qv {

namespace fs = std::filesystem;

const std::string& Storage::DataPath() {
    if (dataPath_.empty()) {
        if (!override_.empty()) {
            dataPath_ = override_;
        } else if (const char* env = std::getenv("QUILLVANE_DATA_DIR"); env && *env) {
            dataPath_ = env;
        } else if (char* pref = SDL_GetPrefPath("Quillvane", "Quillvane")) {
            dataPath_ = pref;
            SDL_free(pref);
        } else {
            dataPath_ = ".";
        }
        while (dataPath_.size() > 1 && dataPath_.back() == '/') {
            dataPath_.pop_back();
        }
        CreateFolder(dataPath_);
    }
    return dataPath_;
}

void Storage::SetDataPathOverride(std::string dir) {
    override_ = std::move(dir);
    dataPath_.clear();
}

void Storage::ResetDataPath() {
    override_.clear();
    dataPath_.clear();
}

bool Storage::FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool Storage::CreateFolder(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

std::optional<std::string> Storage::ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool Storage::WriteFileAtomic(const std::string& path, const std::string& bytes,
                              std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) {
            *error = why;
        }
        return false;
    };
    const fs::path target(path);
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string tmpl = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = mkstemp(tmpl.data());
    if (fd < 0) {
        return fail("cannot create a temporary file in " + dir.string() + ": " +
                    std::strerror(errno));
    }
    const long limit = failAfter_;
    failAfter_ = -1;
    size_t toWrite = bytes.size();
    bool injected = false;
    if (limit >= 0 && static_cast<size_t>(limit) < toWrite) {
        toWrite = static_cast<size_t>(limit);
        injected = true;
    }
    size_t done = 0;
    while (done < toWrite) {
        const ssize_t n = ::write(fd, bytes.data() + done, toWrite - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const std::string why = std::strerror(errno);
            ::close(fd);
            ::unlink(tmpl.c_str());
            return fail("write to " + tmpl + " failed: " + why);
        }
        done += static_cast<size_t>(n);
    }
    if (injected) {
        ::close(fd);
        ::unlink(tmpl.c_str());
        return fail("write to " + tmpl + " failed: interrupted");
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const std::string why = std::strerror(errno);
        ::unlink(tmpl.c_str());
        return fail("flush of " + tmpl + " failed: " + why);
    }
    if (std::rename(tmpl.c_str(), path.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        ::unlink(tmpl.c_str());
        return fail("rename to " + path + " failed: " + why);
    }
    // The rename itself is durable once the folder is flushed.
    if (int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

std::string Storage::KeepAside(const std::string& path) {
    std::string target = path + ".corrupt";
    for (int i = 2; FileExists(target) && i < 1000; ++i) {
        target = path + ".corrupt." + std::to_string(i);
    }
    std::error_code ec;
    fs::rename(path, target, ec);
    return ec ? std::string() : target;
}

} // namespace qv
