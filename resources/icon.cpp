/* icon.cpp: the icon QSHEET, a sheet of paper holding four small pages of text.
 *
 * Drawn as 32 rows of 32 characters, one per pixel: '.' transparent, '#' black
 * outline, 'w' white paper, '-' grey text lines, 'b' the blue fold line between pages.
 */
#include <array>

#include "resources/resources.h"

namespace {

// Turns a picture typed as text into 32-bit pixels while the program is compiled: make_pixels
// walks art, asks colour_of for the value of each character, and leaves a constant array for the
// icon to point at. The loops read columns 0 to 31 of each row, so a row must keep its 32
// characters.
constexpr const char *art[32] = {
    "................................",
    "..############################..",
    "..#wwwwwwwwwwwwwbwwwwwwwwwwww#..",
    "..#w----------wbw----------ww#..",
    "..#wwwwwwwwwwwwwbwwwwwwwwwwww#..",
    "..#w--------wwwbw---------www#..",
    "..#wwwwwwwwwwwwwbwwwwwwwwwwww#..",
    "..#w-----------wbw-------wwww#..",
    "..#wwwwwwwwwwwwwbwwwwwwwwwwww#..",
    "..#w---------wwwbw----------w#..",
    "..#wwwwwwwwwwwwwbwwwwwwwwwwww#..",
    "..#w------wwwwwwbw--------www#..",
    "..#wwwwwwwwwwwwwbwwwwwwwwwwww#..",
    "..#w----------wwbw---------ww#..",
    "..#wwwwwwwwwwwwwbwwwwwwwwwwww#..",
    "..#bbbbbbbbbbbbbbbbbbbbbbbbbb#..",
    "..#wwwwwwwwwwwwwbwwwwwwwwwwww#..",
    "..#w---------wwwbw----------w#..",
    "..#wwwwwwwwwwwwwbwwwwwwwwwwww#..",
    "..#w-----------wbw------wwwww#..",
    "..#wwwwwwwwwwwwwbwwwwwwwwwwww#..",
    "..#w--------wwwwbw---------ww#..",
    "..#wwwwwwwwwwwwwbwwwwwwwwwwww#..",
    "..#w----------wwbw-------wwww#..",
    "..#wwwwwwwwwwwwwbwwwwwwwwwwww#..",
    "..#w-------wwwwwbw----------w#..",
    "..#wwwwwwwwwwwwwbwwwwwwwwwwww#..",
    "..#w---------wwwbw--------www#..",
    "..#wwwwwwwwwwwwwbwwwwwwwwwwww#..",
    "..#wwwwwwwwwwwwwbwwwwwwwwwwww#..",
    "..############################..",
    "................................",
};

constexpr DWORD colour_of(char c)
{
    switch (c) {
    case '#':
        // The top byte is the opacity: black and transparent differ only there, 0xFF against 0x00.
        return 0xFF000000u;
    case 'w':
        return 0xFFFFFFFFu;
    case '-':
        return 0xFF808080u;
    case 'b':
        return 0xFF0000C0u;
    // Takes '.' and also a character not listed above, so a mistyped letter becomes a transparent
    // pixel, not an error.
    default:
        return 0x00000000u;
    }
}

constexpr std::array<DWORD, 32 * 32> make_pixels()
{
    // Rows follow one another from the top: row 1, column 2, the first '#', goes to index 1 * 32 +
    // 2 = 34.
    std::array<DWORD, 32 * 32> pixels{};
    for (int row = 0; row < 32; ++row)
        for (int column = 0; column < 32; ++column)
            pixels[static_cast<size_t>(row * 32 + column)] = colour_of(art[row][column]);
    return pixels;
}

// Lives at namespace scope because the icon keeps a pointer into it.
constexpr std::array<DWORD, 32 * 32> pixels = make_pixels();

} // namespace

const icon_template qsheet_icon = {"QSHEET", 32, 32, pixels.data()};
