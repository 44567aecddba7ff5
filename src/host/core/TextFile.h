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

// "12 MiB", "64 KiB", "300 bytes": how refusals name a size limit.
std::string sizeText(std::size_t bytes);

}  // namespace gm
