#pragma once
// Reading a whole file from outside (content, scripts, the player's files) without trusting
// it: only regular files are read, so a FIFO cannot hang the game and a link to a device
// cannot feed it forever, and a size cap keeps a huge file from exhausting memory.
#include <cstddef>
#include <string>

namespace qv {

struct FileRead {
    enum class Status { Ok, Missing, NotRegular, TooLarge, Unreadable };

    Status status = Status::Missing;
    std::string text;
    // Why it failed, for a message after the file's name: "is not a regular file",
    // "cannot be read (Permission denied)", "is larger than 16777216 bytes".
    std::string error;

    bool ok() const { return status == Status::Ok; }
    bool missing() const { return status == Status::Missing; }

    static constexpr size_t kDefaultLimit = 16u << 20;

    static FileRead Whole(const std::string& path, size_t maxBytes = kDefaultLimit);
    // For readers that open files themselves (pictures, fonts, sounds): true for a regular
    // file or a link to one.
    static bool IsRegularFile(const std::string& path);
};

} // namespace qv
