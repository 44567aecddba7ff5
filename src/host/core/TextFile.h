#pragma once
// Reading a file the player or a tool names (a level, an input script, settings to import) without
// trusting it: only a regular file is opened for reading (a folder, a device such as /dev/zero or
// /dev/urandom, or a FIFO is refused at once, never read or waited on), and only up to a size cap.

#include <cstddef>
#include <filesystem>
#include <string>

namespace gm {

// The whole content of `file` into `out`; false with *error set to one line "file: why" (cannot be
// read, not a regular file, larger than `maxBytes` naming the limit) and `out` left empty.
bool readTextFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out,
                  std::string* error);

// Opens `file` with `flags` (O_RDONLY, or O_WRONLY | O_APPEND | O_CREAT for a log) only if it is a
// regular file, never waiting on a FIFO: the descriptor (blocking again, close-on-exec), or -1 with
// *error set to "file: cannot be read/written (why)" or "file: not a regular file".
int openRegularFile(const std::filesystem::path& file, int flags, std::string* error);

// "12 MiB", "64 KiB", "300 bytes": how refusals name a size limit.
std::string sizeText(std::size_t bytes);

}  // namespace gm
