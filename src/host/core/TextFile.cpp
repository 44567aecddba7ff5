#include "host/core/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace gm {

std::string sizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

bool readTextFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out,
                  std::string* error) {
    out.clear();
    // Non-blocking, so that opening a FIFO with no writer returns at once instead of waiting for one.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = file.string() + ": cannot be read (" + std::strerror(errno) + ")";
        return false;
    }
    struct ::stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *error = file.string() + ": not a regular file";
        return false;
    }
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
