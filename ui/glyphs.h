// The twelve board glyphs, drawn built-in so that neighbouring cells join, whatever font
// stands in for the board's face. A cell is 16 x 16 pixels of the window; on a screen with
// a device pixel ratio r it is drawn for its 16r x 16r device pixels from the same
// geometry, never by stretching the 16-pixel picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qorvel::ui {

inline constexpr int kGlyphCell = 16;

// The side of a cell in device pixels at a device pixel ratio: 16r rounded, at least 1.
int GlyphCellPixels(double devicePixelRatio);

// A whole-pixel rectangle of a line glyph in cell pixels, bounds inclusive.
struct GlyphBox {
    int left, top, right, bottom;
    friend bool operator==(const GlyphBox&, const GlyphBox&) = default;
};

// Coverage of a square cell, row-major, 0 = background, 255 = text colour.
class GlyphMask {
public:
    explicit GlyphMask(int side = kGlyphCell)
        : side_(side), coverage_(static_cast<std::size_t>(side) * static_cast<std::size_t>(side)) {}
    int Side() const { return side_; }
    // x and y lie in 0 .. Side() - 1.
    uint8_t At(int x, int y) const { return coverage_[Index(x, y)]; }
    uint8_t& At(int x, int y) { return coverage_[Index(x, y)]; }
    const std::vector<uint8_t>& Coverage() const { return coverage_; }

private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(side_) + static_cast<std::size_t>(x);
    }
    int side_;
    std::vector<uint8_t> coverage_;
};

// Whether c is the code point of a board glyph (a row of services/board_glyphs.h); any other
// character the label draws with its font.
bool IsBoardGlyph(char32_t c);

// The mask of a board glyph for a cell of `side` device pixels (side >= 1), or nullptr for
// any other character. Masks are made once per glyph and side and live as long as the program.
const GlyphMask* BoardGlyphMask(char32_t c, int side = kGlyphCell);

// The rectangles a line glyph is made of, for a cell of `side` device pixels: what its mask
// fills, for a backend that draws them as rectangles of its own. Empty for the stones and
// for any other character.
std::vector<GlyphBox> BoardGlyphBoxes(char32_t c, int side = kGlyphCell);

}  // namespace qorvel::ui
