/*
 * Finds the data folder and does the file work behind the stores kept in it. DataPath picks the
 * folder once and caches it until an override or a reset clears the cache. WriteFileAtomic fills a
 * temporary file beside the target and renames it into place, so a reader finds the old contents
 * or the new, not a mixture; RemoveStaleTemporaries recognises leftovers by the same name prefix.
 * KeepAside moves a damaged file to a free name without replacing an earlier copy.
 */
#include "platform/storage/Storage.h"

#include <SDL.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace fs = std::filesystem;

// The first source that yields a path wins: the override, the environment variable, SDL's folder
// for the user, then the working directory. The returned reference is to the cached string, so its
// contents change when the override is set or reset.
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
        // Callers append "/" and a name, so "/data//" becomes "/data"; the size check keeps the
        // root "/" itself.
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

bool Storage::CheckDataPath(std::string& why) {
    const std::string& dir = DataPath();
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        why = fs::exists(dir, ec) ? "is not a folder" : "cannot be created";
        return false;
    }
    // Creating a file in a folder takes search permission as well as write permission.
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
        why = std::string("cannot be written (") + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

bool Storage::FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool Storage::CreateFolder(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // create_directories returns false for a folder that already exists, so the answer comes from
    // looking at the result.
    return fs::is_directory(path, ec);
}

FileRead Storage::ReadFile(const std::string& path) {
    return FileRead::Whole(path, kMaxFileBytes);
}

std::optional<std::string> Storage::ReadTextFile(const std::string& path) {
    FileRead r = ReadFile(path);
    if (!r.ok()) {
        return std::nullopt;
    }
    // r.text is a member and not a local of its own, so without the move it would be copied.
    return std::move(r.text);
}

namespace {

constexpr const char* kTempMark = ".tmp-";

// For "prefs.json" this gives ".prefs.json.tmp-". Writer and cleanup both use it, so they must
// change together.
std::string TempPrefix(const fs::path& target) {
    return "." + target.filename().string() + kTempMark;
}

} // namespace

int Storage::RemoveStaleTemporaries(const std::string& path) {
    const fs::path target(path);
    // A bare file name has no parent path and means the current folder.
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string prefix = TempPrefix(target);
    int removed = 0;
    std::error_code ec;
    // The error_code forms do not throw; a folder that cannot be opened ends the loop at once with
    // a count of 0.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Exactly our own pattern: the prefix and the six characters mkstemp adds.
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 &&
            it->is_regular_file(ec)) {
            std::error_code rm;
            if (fs::remove(it->path(), rm)) {
                ++removed;
            }
        }
    }
    return removed;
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
    // The temporary file shares the target's folder because rename cannot cross file systems.
    std::string tmpl = (dir / (TempPrefix(target) + "XXXXXX")).string();
    // mkstemp replaces the six X's in place, so from here on tmpl holds the real name.
    int fd = mkstemp(tmpl.data());
    if (fd < 0) {
        return fail("cannot create a temporary file in " + dir.string() + ": " +
                    std::strerror(errno));
    }
    // A one-shot limit that makes a write break off: with 10 set and 25 bytes to write, 10 go out
    // and the call fails, while a limit of 25 or more has no effect. It is cleared here, so the
    // next write is normal.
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
        // write may take fewer bytes than asked, so the loop continues from what was accepted.
        const ssize_t n = ::write(fd, bytes.data() + done, toWrite - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Saved first, since close and unlink may overwrite errno.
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
    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // on an incomplete file.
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

// Returns the new name, or an empty string on failure. Names tried for "prefs.json" are
// "prefs.json.corrupt", then "prefs.json.corrupt.2" and so on.
std::string Storage::KeepAside(const std::string& path, std::string* error) {
    // A hard link fails when the name is taken by anything (a file, a folder, a link), so an
    // earlier copy is never replaced; the original goes only once the copy exists.
    constexpr int kMaxCopies = 100000;
    int lastErrno = 0;
    for (int i = 1; i <= kMaxCopies; ++i) {
        const std::string target = path + ".corrupt" + (i == 1 ? "" : "." + std::to_string(i));
        if (::link(path.c_str(), target.c_str()) == 0) {
            // If the original cannot be removed, the new link is dropped again, so the file
            // remains under its own name only.
            if (::unlink(path.c_str()) != 0) {
                lastErrno = errno;
                ::unlink(target.c_str());
                break;
            }
            return target;
        }
        lastErrno = errno;
        if (lastErrno == EEXIST) {
            continue;
        }
        // Folders without hard links: a rename, once the name is seen to be free.
        struct stat st {};
        // lstat does not follow links, so even a dangling symbolic link counts as a taken name.
        if (::lstat(target.c_str(), &st) == 0) {
            continue;
        }
        if (std::rename(path.c_str(), target.c_str()) == 0) {
            return target;
        }
        lastErrno = errno;
        break;
    }
    if (error) {
        *error = lastErrno == EEXIST ? "every name for a copy is taken"
                                     : std::string(std::strerror(lastErrno));
    }
    return {};
}

} // namespace qv
