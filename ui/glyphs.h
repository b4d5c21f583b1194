// The twelve board glyphs, drawn built-in in exact 16 x 16 cells so that neighbouring
// cells join, whatever font stands in for the board's face.
#pragma once

#include <array>
#include <cstdint>

namespace qorvel::ui {

inline constexpr int kGlyphCell = 16;

// Coverage of one cell, row-major (index y * 16 + x), 0 = background, 255 = text colour.
using GlyphMask = std::array<uint8_t, kGlyphCell * kGlyphCell>;

// The mask of a board glyph (U+2554 ╔, U+2557 ╗, U+255A ╚, U+255D ╝, U+2566 ╦, U+2569 ╩,
// U+2560 ╠, U+2563 ╣, U+256C ╬, U+254B ╋, U+25CF ●, U+25CB ○), or nullptr for any other
// character, which the label draws with its font.
const GlyphMask* BoardGlyphMask(char32_t c);

}  // namespace qorvel::ui
