/*
 * Loads a file into memory in one call and reports the outcome as a status with a text. Whole
 * opens the path first and then examines the open descriptor, so the checks and the reads concern
 * the same file even if the path is replaced meanwhile. Kind and size are settled before the first
 * read, and the size is checked again as data arrives. A failure leaves the text empty, so callers
 * never see a partial file.
 */
#include "platform/core/FileRead.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

bool FileRead::IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

FileRead FileRead::Whole(const std::string& path, size_t maxBytes) {
    FileRead r;
    auto fail = [&](Status s, const std::string& why) {
        r.status = s;
        r.error = why;
        r.text.clear();
        return r;
    };
    if (path.empty()) {
        return fail(Status::Missing, "does not exist");
    }
    // Non-blocking, so opening a FIFO with no writer returns at once instead of hanging.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        if (e == ENOENT || e == ENOTDIR) {
            return fail(Status::Missing, "does not exist");
        }
        return fail(Status::Unreadable, std::string("cannot be read (") + std::strerror(e) + ")");
    }
    // Closes the descriptor on each return below, early failures included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return fail(Status::Unreadable,
                    std::string("cannot be read (") + std::strerror(errno) + ")");
    }
    if (S_ISDIR(st.st_mode)) {
        return fail(Status::NotRegular, "is a folder, not a file");
    }
    if (!S_ISREG(st.st_mode)) {
        return fail(Status::NotRegular, "is not a regular file");
    }
    const std::string tooLarge = "is larger than " + std::to_string(maxBytes) + " bytes";
    // A size equal to maxBytes passes: with a limit of 10, 10 bytes load and 11 fail.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        return fail(Status::TooLarge, tooLarge);
    }
    r.text.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            // A signal interrupted the call before any data arrived, so the read is simply
            // repeated.
            if (errno == EINTR) {
                continue;
            }
            return fail(Status::Unreadable,
                        std::string("cannot be read (") + std::strerror(errno) + ")");
        }
        if (n == 0) {
            break;
        }
        // The file may grow while it is read.
        if (r.text.size() + static_cast<size_t>(n) > maxBytes) {
            return fail(Status::TooLarge, tooLarge);
        }
        r.text.append(buf, static_cast<size_t>(n));
    }
    r.status = Status::Ok;
    return r;
}

} // namespace qv
