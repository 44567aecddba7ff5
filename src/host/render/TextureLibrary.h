#pragma once
// Textures the host paints itself at start-up (no picture files): small tiling patterns, grey so the
// material colour tints them. Level data names them as { "texture": "Checker" }.
//   "Checker"  8 x 8 light and dark squares
//   "Stripes"  diagonal bands (hazard markings, scrolling signs)
//   "Bricks"   staggered bricks with dark mortar
//   "Noise"    fine speckle (ground, rough walls)

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace gm {

class LevelLibrary;

struct TexturePixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows from the bottom up, 4 bytes a pixel
};

class TextureLibrary {
public:
    static constexpr int kSize = 64;
    static constexpr std::array<std::string_view, 4> kNames = {"Checker", "Stripes", "Bricks", "Noise"};

    // 1..kNames.size() for a known name, 0 (no texture) for any other.
    static int idOf(std::string_view name);
    static TexturePixels paint(int id);
    // Makes the names known to level data, so a level that names another texture is refused on load.
    static void registerWith(LevelLibrary& library);
};

}  // namespace gm
