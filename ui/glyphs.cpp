#include "ui/glyphs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

#include "services/board_glyphs.h"

namespace qorvel::ui {
namespace {

// A double line is two strokes of `stroke` device pixels with a gap between them, the pair
// centred on the cell (pixel i mirrors to side - 1 - i). In a 16-pixel cell the strokes lie
// on rows (columns) 6 and 9 with the gap on 7 and 8. Every arm runs to the cell edge, so each
// edge a line crosses shows the same two strokes and neighbouring cells join whatever glyphs
// they hold.
struct Band {
    int first, last;  // inclusive
};

struct Lines {
    int side;
    Band near, far;  // the stroke nearer to (0, 0) and the one further from it
};

Lines LinesFor(int side) {
    // About r pixels (r = side / 16, halves rounded up), and never less than one.
    const int stroke = std::max(1, (side + kGlyphCell / 2) / kGlyphCell);
    // The gap is twice the stroke, one more where that is needed to centre the pair.
    int gap = 2 * stroke;
    if ((side - 2 * stroke - gap) % 2 != 0) ++gap;
    const int near = std::max(0, (side - 2 * stroke - gap) / 2);
    return {side, {near, near + stroke - 1}, {side - near - stroke, side - 1 - near}};
}

GlyphBox Across(Band rows, int from, int to) { return {from, rows.first, to, rows.last}; }
GlyphBox Down(Band columns, int from, int to) { return {columns.first, from, columns.last, to}; }

std::vector<GlyphBox> LineBoxes(BoardGlyph glyph, const Lines& l) {
    const int last = l.side - 1;
    const Band n = l.near, f = l.far;
    // The corner pieces a double-line glyph is made of: each runs from one edge to the stroke
    // it turns on, including the corner, and leaves the gap channel empty.
    const GlyphBox upperLeftAcross = Across(n, 0, n.last), upperLeftDown = Down(n, 0, n.last);
    const GlyphBox upperRightAcross = Across(n, f.first, last), upperRightDown = Down(f, 0, n.last);
    const GlyphBox lowerLeftAcross = Across(f, 0, n.last), lowerLeftDown = Down(n, f.first, last);
    const GlyphBox lowerRightAcross = Across(f, f.first, last), lowerRightDown = Down(f, f.first, last);
    using enum BoardGlyph;
    switch (glyph) {
        // Corners: an outer stroke round the corner where both outer lines meet, and an inner
        // one round the corner of the two inner lines.
        case TopLeft: return {Across(n, n.first, last), Down(n, n.first, last), lowerRightAcross, lowerRightDown};
        case TopRight: return {Across(n, 0, f.last), Down(f, n.first, last), lowerLeftAcross, lowerLeftDown};
        case BottomLeft: return {Across(f, n.first, last), Down(n, 0, f.last), upperRightAcross, upperRightDown};
        case BottomRight: return {Across(f, 0, f.last), Down(f, 0, f.last), upperLeftAcross, upperLeftDown};
        // Tees: the straight side is one unbroken stroke; the two arms opposite it turn away.
        case TopEdge: return {Across(n, 0, last), lowerLeftAcross, lowerLeftDown, lowerRightAcross, lowerRightDown};
        case BottomEdge: return {Across(f, 0, last), upperLeftAcross, upperLeftDown, upperRightAcross, upperRightDown};
        case LeftEdge: return {Down(n, 0, last), upperRightAcross, upperRightDown, lowerRightAcross, lowerRightDown};
        case RightEdge: return {Down(f, 0, last), upperLeftAcross, upperLeftDown, lowerLeftAcross, lowerLeftDown};
        case Interior:
            return {upperLeftAcross, upperLeftDown, upperRightAcross, upperRightDown,
                    lowerLeftAcross, lowerLeftDown, lowerRightAcross, lowerRightDown};
        // The heavy cross spans the same rows and columns as a double pair, so the star point
        // meets the double lines of its neighbours without a step.
        case StarPoint: return {{0, n.first, last, f.last}, {n.first, 0, f.last, last}};
        default: return {};
    }
}

GlyphMask Fill(const std::vector<GlyphBox>& boxes, int side) {
    GlyphMask mask(side);
    for (const GlyphBox& box : boxes) {
        for (int y = std::max(box.top, 0); y <= std::min(box.bottom, side - 1); ++y) {
            for (int x = std::max(box.left, 0); x <= std::min(box.right, side - 1); ++x) mask.At(x, y) = 255;
        }
    }
    return mask;
}

// Coverage of each pixel by the ring of radii inner..outer (in 32nds of a 16-pixel cell's
// side, so they grow with the cell) around the cell's centre, from a 16 x 16 supersample.
// Sample coordinates are odd multiples of 1/32 pixel held as integers, so a pixel and its
// mirror image see mirrored samples exactly: the disc and the ring come out symmetric about
// both axes to the last bit, at every side.
GlyphMask Ring(int side, long inner32nds, long outer32nds) {
    constexpr int kSamples = 16;
    constexpr long kScale = 2 * kSamples;  // units per pixel
    // A radius of k/32 of a 16-pixel cell is k * side / 32 pixels of this cell: k * side units.
    const long inner = inner32nds * side, outer = outer32nds * side;
    const long centre = static_cast<long>(side) * kSamples;
    GlyphMask mask(side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const long dx = x * kScale + 2 * sx + 1 - centre;
                    const long dy = y * kScale + 2 * sy + 1 - centre;
                    const long d2 = dx * dx + dy * dy;
                    if (d2 >= inner * inner && d2 <= outer * outer) ++covered;
                }
            }
            mask.At(x, y) = static_cast<uint8_t>((covered * 255 + kSamples * kSamples / 2) / (kSamples * kSamples));
        }
    }
    return mask;
}

GlyphMask MakeMask(BoardGlyph glyph, int side) {
    // In a 16-pixel cell: a disc of radius 7.5, a ring from radius 6 to 7.5.
    if (glyph == BoardGlyph::BlackStone) return Ring(side, 0, 15);
    if (glyph == BoardGlyph::WhiteStone) return Ring(side, 12, 15);
    return Fill(LineBoxes(glyph, LinesFor(side)), side);
}

}  // namespace

int GlyphCellPixels(double devicePixelRatio) {
    const double side = std::round(kGlyphCell * devicePixelRatio);
    return side >= 1 && side < 4096 ? static_cast<int>(side) : kGlyphCell;
}

bool IsBoardGlyph(char32_t c) { return BoardGlyphOf(c).has_value(); }

const GlyphMask* BoardGlyphMask(char32_t c, int side) {
    const std::optional<BoardGlyph> glyph = BoardGlyphOf(c);
    if (!glyph || side < 1) return nullptr;
    using Masks = std::array<std::unique_ptr<const GlyphMask>, kBoardGlyphs.size()>;
    // By side; a window meets one or two. Only the one GUI thread paints, so no lock.
    static std::map<int, Masks> made;
    std::unique_ptr<const GlyphMask>& mask = made[side][static_cast<std::size_t>(*glyph)];
    if (!mask) mask = std::make_unique<const GlyphMask>(MakeMask(*glyph, side));
    return mask.get();
}

std::vector<GlyphBox> BoardGlyphBoxes(char32_t c, int side) {
    const std::optional<BoardGlyph> glyph = BoardGlyphOf(c);
    if (!glyph || side < 1) return {};
    return LineBoxes(*glyph, LinesFor(side));
}

}  // namespace qorvel::ui
