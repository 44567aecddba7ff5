#pragma once
// Writing a picture as a PNG file (screenshots) so that a failure is never mistaken for a saved file:
// every write and the close are checked, the bytes go to a temporary file next to the target that is
// renamed over it only once complete, and on any failure the temporary file is removed. A full disk
// therefore leaves no truncated PNG, and an older file at the target stays as it was.

#include <filesystem>
#include <string>

namespace gm {

// Whether a PNG can be written at `file`, checked before any work is done: a name is given, its folder
// exists, and the name is not a folder, a device (/dev/full) or a FIFO. False with *error set to one
// line "FILE: why".
bool canWritePngFile(const std::filesystem::path& file, std::string* error);

// Writes `width` x `height` RGBA pixels (4 bytes each, rows bottom-up as OpenGL reads them when
// `bottomUp`) to `file`. False with *error set to one line "FILE: why"; nothing is left behind then.
bool writePngFile(const std::filesystem::path& file, int width, int height, const unsigned char* rgba,
                  bool bottomUp, std::string* error);

}  // namespace gm
