/*
 * Opens regular files without blocking and reads them whole into memory under a byte cap.
 * readTextFile gets its descriptor from openRegularFile, compares the size from fstat with the
 * cap, then gathers the data in a local string and hands it over only once end of file is reached.
 * On failure both write through error, which must not be null.
 */
#include "host/core/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace gm {

// A larger unit is used only when it divides exactly, so nothing is rounded: 65536 gives "64 KiB",
// 1536 stays "1536 bytes".
std::string sizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

int openRegularFile(const std::filesystem::path& file, int flags, std::string* error) {
    // Non-blocking, so that opening a FIFO with no writer (or no reader) returns at once.
    const int fd = ::open(file.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        const char* what = (flags & O_ACCMODE) == O_RDONLY ? "read" : "written";
        *error = file.string() + ": cannot be " + what + " (" + std::strerror(errno) + ")";
        return -1;
    }
    struct ::stat st {};
    // Asked of the open descriptor, not the path, so the answer holds for the very file the caller
    // will use.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *error = file.string() + ": not a regular file";
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool readTextFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out,
                  std::string* error) {
    out.clear();
    const int fd = openRegularFile(file, O_RDONLY, error);
    if (fd < 0) return false;
    struct ::stat st {};
    ::fstat(fd, &st);
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        ::close(fd);
        *error = file.string() + ": larger than " + sizeText(maxBytes) + ", the most that is read";
        return false;
    }
    // The size is checked again while reading: the file may grow after the check above.
    std::string text;
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[64 * 1024];
    while (true) {
        const ::ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *error = file.string() + ": cannot be read (" + std::strerror(errno) + ")";
            ::close(fd);
            return false;
        }
        // Tested before appending, so text never exceeds the cap: with maxBytes 100 and 80 held, a
        // read of 20 fits and one of 30 is refused.
        if (text.size() + static_cast<std::size_t>(n) > maxBytes) {
            *error = file.string() + ": larger than " + sizeText(maxBytes) + ", the most that is read";
            ::close(fd);
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    out = std::move(text);
    return true;
}

}  // namespace gm
