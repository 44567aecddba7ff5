/*
 * Turns a texture name into an id and paints the pattern for that id pixel by pixel into an opaque
 * RGBA buffer. The position in kNames, counted from 1, is the id that paint() switches on, so
 * reordering the names means reordering the cases.
 */
#include "host/render/TextureLibrary.h"

#include <string>

#include "host/level/LevelLibrary.h"

namespace gm {

int TextureLibrary::idOf(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<int>(i) + 1;
    return 0;
}

TexturePixels TextureLibrary::paint(int id) {
    TexturePixels t{kSize, kSize, std::vector<std::uint8_t>(kSize * kSize * 4, 255)};
    // A fixed start value gives the same picture on every call. It must not be 0, since the shifts
    // and xors below would then yield 0 for ever.
    std::uint32_t noise = 0x9e3779b9u;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            int v = 255;
            switch (id) {
                case 1:
                    v = ((x / 8 + y / 8) % 2) ? 255 : 110;
                    break;
                case 2:
                    v = (((x + y) / 8) % 2) ? 255 : 60;
                    break;
                case 3: {
                    const int row = y / 16;
                    // Odd rows shift by 16, half a 32-pixel brick: in row 1 the upright joint
                    // falls at x = 16 and 17.
                    const int bx = (x + (row % 2) * 16) % 32;
                    v = (y % 16 < 2 || bx < 2) ? 70 : 225 - static_cast<int>(noise % 30);
                    break;
                }
                case 4:
                    v = 170 + static_cast<int>(noise % 86);
                    break;
                default:
                    break;
            }
            std::uint8_t* p = &t.rgba[static_cast<std::size_t>((y * kSize + x) * 4)];
            p[0] = p[1] = p[2] = static_cast<std::uint8_t>(v);
        }
    }
    return t;
}

void TextureLibrary::registerWith(LevelLibrary& library) {
    for (std::string_view name : kNames) library.registerAsset("texture", std::string(name));
}

}  // namespace gm
