#include "host/render/PngFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstring>
#include <vector>

#define STB_IMAGE_WRITE_STATIC  // our own copy: no clash with any other user of the library
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace gm {

namespace {

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// All of `bytes` to `fd`, through short writes and interruptions.
bool writeAll(int fd, const std::vector<unsigned char>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ::ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;  // no progress and no reason given
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool canWritePngFile(const std::filesystem::path& file, std::string* error) {
    if (file.empty()) {
        *error = "no file name given for the picture";
        return false;
    }
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    struct ::stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        *error = file.string() + ": the folder " + folder.string() + " does not exist";
        return false;
    }
    if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        *error = file.string() + (S_ISDIR(st.st_mode) ? ": is a folder" : ": not a regular file");
        return false;
    }
    return true;
}

bool writePngFile(const std::filesystem::path& file, int width, int height, const unsigned char* rgba,
                  bool bottomUp, std::string* error) {
    assert(width > 0 && height > 0 && rgba && "writePngFile needs a picture of at least one pixel");
    if (width < 1 || height < 1 || !rgba) {
        *error = file.string() + ": there is no picture to save";
        return false;
    }
    if (!canWritePngFile(file, error)) return false;
    std::vector<unsigned char> png;
    stbi_flip_vertically_on_write(bottomUp ? 1 : 0);
    if (!stbi_write_png_to_func(appendBytes, &png, width, height, 4, rgba, width * 4) || png.empty()) {
        *error = file.string() + ": the picture could not be encoded";
        return false;
    }
    // Made by this process alone (the process id in the name, never an existing file followed).
    const std::filesystem::path partial = file.string() + ".partial-" + std::to_string(::getpid());
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        *error = partial.string() + ": cannot be created (" + std::strerror(errno) + ")";
        return false;
    }
    int problem = writeAll(fd, png) ? 0 : errno;
    // A network or delayed-allocation file system may report a full disk only at the close.
    if (::close(fd) != 0 && problem == 0) problem = errno;
    if (problem == 0 && ::rename(partial.c_str(), file.c_str()) == 0) return true;
    *error = file.string() + ": " + (problem ? "cannot be written (" : "cannot be replaced (") +
             std::strerror(problem ? problem : errno) + ")";
    ::unlink(partial.c_str());
    return false;
}

}  // namespace gm
