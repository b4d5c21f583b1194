#include "ui/glyphs.h"

#include <array>
#include <cstddef>
#include <initializer_list>

namespace qorvel::ui {
namespace {

// A double line is two 1-px strokes on rows (columns) 6 and 9, the gap on 7 and 8, so the
// pair is centred on the cell's midline (pixels 0-15 mirror as x <-> 15 - x). Every arm
// runs to the cell edge, so each edge a line crosses shows exactly rows (columns) 6 and 9
// and neighbouring cells join whatever glyphs they hold.
constexpr int kNear = 6;
constexpr int kFar = 9;
constexpr int kLast = kGlyphCell - 1;

// A filled rectangle of whole pixels, bounds inclusive.
struct Box {
    int left, top, right, bottom;
};

constexpr Box Row(int y, int from, int to) { return {from, y, to, y}; }
constexpr Box Column(int x, int from, int to) { return {x, from, x, to}; }

GlyphMask Fill(std::initializer_list<Box> boxes) {
    GlyphMask mask{};
    for (const Box& box : boxes) {
        for (int y = box.top; y <= box.bottom; ++y) {
            for (int x = box.left; x <= box.right; ++x) mask[static_cast<std::size_t>(y * kGlyphCell + x)] = 255;
        }
    }
    return mask;
}

// The corner pieces that a double-line glyph is made of: each runs from one edge to the
// stroke it turns on, including the corner pixel, and leaves the gap channel empty.
constexpr Box kUpperLeftAcross = Row(kNear, 0, kNear);
constexpr Box kUpperLeftDown = Column(kNear, 0, kNear);
constexpr Box kUpperRightAcross = Row(kNear, kFar, kLast);
constexpr Box kUpperRightDown = Column(kFar, 0, kNear);
constexpr Box kLowerLeftAcross = Row(kFar, 0, kNear);
constexpr Box kLowerLeftDown = Column(kNear, kFar, kLast);
constexpr Box kLowerRightAcross = Row(kFar, kFar, kLast);
constexpr Box kLowerRightDown = Column(kFar, kFar, kLast);

// Coverage of a pixel by the ring of radii inner..outer around the cell's centre (8, 8),
// from a 16 x 16 supersample. Sample coordinates are odd multiples of 1/32 pixel held as
// integers, so a pixel and its mirror image see mirrored samples exactly: the disc and
// the ring come out symmetric about both axes to the last bit.
GlyphMask Ring(int innerTwice, int outerTwice) {
    constexpr int kSamples = 16;
    constexpr int kScale = 2 * kSamples;  // units per pixel
    const long inner = static_cast<long>(innerTwice) * kSamples;
    const long outer = static_cast<long>(outerTwice) * kSamples;
    GlyphMask mask{};
    for (int y = 0; y < kGlyphCell; ++y) {
        for (int x = 0; x < kGlyphCell; ++x) {
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const long dx = static_cast<long>(x * kScale + 2 * sx + 1 - 8 * kScale);
                    const long dy = static_cast<long>(y * kScale + 2 * sy + 1 - 8 * kScale);
                    const long d2 = dx * dx + dy * dy;
                    if (d2 >= inner * inner && d2 <= outer * outer) ++covered;
                }
            }
            mask[static_cast<std::size_t>(y * kGlyphCell + x)] =
                static_cast<uint8_t>((covered * 255 + kSamples * kSamples / 2) / (kSamples * kSamples));
        }
    }
    return mask;
}

enum Glyph : std::size_t {
    kTopLeft, kTopRight, kBottomLeft, kBottomRight, kTopEdge, kBottomEdge, kLeftEdge, kRightEdge,
    kInterior, kStarPoint, kBlackStone, kWhiteStone, kGlyphCount
};

std::array<GlyphMask, kGlyphCount> BuildMasks() {
    std::array<GlyphMask, kGlyphCount> masks{};
    // Corners: an outer stroke round the corner pixel where both outer lines meet, and an
    // inner one round the corner pixel of the two inner lines.
    masks[kTopLeft] = Fill({Row(kNear, kNear, kLast), Column(kNear, kNear, kLast), kLowerRightAcross, kLowerRightDown});
    masks[kTopRight] = Fill({Row(kNear, 0, kFar), Column(kFar, kNear, kLast), kLowerLeftAcross, kLowerLeftDown});
    masks[kBottomLeft] = Fill({Row(kFar, kNear, kLast), Column(kNear, 0, kFar), kUpperRightAcross, kUpperRightDown});
    masks[kBottomRight] = Fill({Row(kFar, 0, kFar), Column(kFar, 0, kFar), kUpperLeftAcross, kUpperLeftDown});
    // Tees: the straight side is one unbroken stroke; the two arms opposite it turn away.
    masks[kTopEdge] = Fill({Row(kNear, 0, kLast), kLowerLeftAcross, kLowerLeftDown, kLowerRightAcross, kLowerRightDown});
    masks[kBottomEdge] = Fill({Row(kFar, 0, kLast), kUpperLeftAcross, kUpperLeftDown, kUpperRightAcross, kUpperRightDown});
    masks[kLeftEdge] = Fill({Column(kNear, 0, kLast), kUpperRightAcross, kUpperRightDown, kLowerRightAcross, kLowerRightDown});
    masks[kRightEdge] = Fill({Column(kFar, 0, kLast), kUpperLeftAcross, kUpperLeftDown, kLowerLeftAcross, kLowerLeftDown});
    masks[kInterior] = Fill({kUpperLeftAcross, kUpperLeftDown, kUpperRightAcross, kUpperRightDown,
                             kLowerLeftAcross, kLowerLeftDown, kLowerRightAcross, kLowerRightDown});
    // The heavy cross spans the same rows and columns as a double pair, so the star point
    // meets the double lines of its neighbours without a step.
    masks[kStarPoint] = Fill({{0, kNear, kLast, kFar}, {kNear, 0, kFar, kLast}});
    masks[kBlackStone] = Ring(0, 15);   // disc of radius 7.5
    masks[kWhiteStone] = Ring(12, 15);  // ring from radius 6 to 7.5
    return masks;
}

}  // namespace

const GlyphMask* BoardGlyphMask(char32_t c) {
    static const std::array<GlyphMask, kGlyphCount> masks = BuildMasks();
    switch (c) {
        case U'\u2554': return &masks[kTopLeft];
        case U'\u2557': return &masks[kTopRight];
        case U'\u255A': return &masks[kBottomLeft];
        case U'\u255D': return &masks[kBottomRight];
        case U'\u2566': return &masks[kTopEdge];
        case U'\u2569': return &masks[kBottomEdge];
        case U'\u2560': return &masks[kLeftEdge];
        case U'\u2563': return &masks[kRightEdge];
        case U'\u256C': return &masks[kInterior];
        case U'\u254B': return &masks[kStarPoint];
        case U'\u25CF': return &masks[kBlackStone];
        case U'\u25CB': return &masks[kWhiteStone];
        default: return nullptr;
    }
}

}  // namespace qorvel::ui
