#pragma once
// The per-user data folder and file helpers. Every write of player data goes through
// WriteFileAtomic: a temporary file in the same folder, flushed to disk, then renamed over
// the old one, so a crash mid-write never leaves a torn file. Reads take regular files only,
// up to a size cap (see FileRead).
#include "platform/core/FileRead.h"

#include <optional>
#include <string>

namespace qv {

class Storage {
public:
    // --data-dir, else QUILLVANE_DATA_DIR, else the platform's per-user folder for the game.
    static const std::string& DataPath();
    static void SetDataPathOverride(std::string dir);
    static void ResetDataPath();

    static constexpr size_t kMaxFileBytes = 16u << 20;

    // Whether the data folder exists (it is created when missing) and can be written; false
    // with the reason ("is not a folder", "cannot be written (Permission denied)").
    static bool CheckDataPath(std::string& why);

    static bool FileExists(const std::string& path);
    static bool CreateFolder(const std::string& path); // with parents; true if it exists after
    // A player file: Missing when there is none, NotRegular/TooLarge/Unreadable when it is
    // there but cannot be taken in (the caller must then leave it alone).
    static FileRead ReadFile(const std::string& path);
    static std::optional<std::string> ReadTextFile(const std::string& path);
    // Replaces path with bytes atomically. On failure the old file is untouched, error says why.
    static bool WriteFileAtomic(const std::string& path, const std::string& bytes,
                                std::string* error = nullptr);
    static bool WriteAllText(const std::string& path, const std::string& text) {
        return WriteFileAtomic(path, text);
    }
    // Renames a damaged file aside ("name.corrupt", "name.corrupt.2", ...), never over an
    // earlier copy, and returns the new name; an empty string, with `error` saying why, when
    // that failed (the file is then still where it was).
    static std::string KeepAside(const std::string& path, std::string* error = nullptr);
    // Removes what interrupted atomic writes of `path` left behind (".name.tmp-XXXXXX" in the
    // same folder); returns how many were removed.
    static int RemoveStaleTemporaries(const std::string& path);

    // Test seam: the next atomic write fails after writing this many bytes (-1: never).
    static void FailNextWriteAfter(long bytes) { failAfter_ = bytes; }

private:
    static inline std::string dataPath_;
    static inline std::string override_;
    static inline long failAfter_ = -1;
};

} // namespace qv
