#include "ui/readable_colours.h"

#include <algorithm>
#include <cmath>

#include "services/board_glyphs.h"

namespace qorvel::ui {
namespace {

double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(Colour colour) {
    return 0.2126 * Linear(colour.Red()) + 0.7152 * Linear(colour.Green()) + 0.0722 * Linear(colour.Blue());
}

}  // namespace

double ContrastRatio(Colour a, Colour b) {
    const double first = Luminance(a);
    const double second = Luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

Colour ReadableInk(Colour formInk, Colour face, Colour systemText, bool highContrast) {
    if (highContrast || ContrastRatio(formInk, face) < kLeastInkContrast) return systemText;
    return formInk;
}

Colour InkWithContrast(Colour ink, Colour back, double least) {
    if (ContrastRatio(ink, back) >= least) return ink;
    const bool darken = Luminance(back) > 0.18;  // where black has the more contrast
    const Colour end = darken ? kBlack : kWhite;
    if (ContrastRatio(end, back) < least) return end;
    // The step from the ink toward black or white that first reaches `least`: 256 steps, so the
    // hue stays as near as 8-bit channels allow.
    const auto toward = [](int from, int to, int step) { return from + (to - from) * step / 256; };
    for (int step = 1; step <= 256; ++step) {
        const Colour mixed{static_cast<uint32_t>((toward(ink.Red(), end.Red(), step) << 16) |
                                                 (toward(ink.Green(), end.Green(), step) << 8) |
                                                 toward(ink.Blue(), end.Blue(), step))};
        if (ContrastRatio(mixed, back) >= least) return mixed;
    }
    return end;
}

char32_t StoneAsDrawn(char32_t glyph, Colour ink, Colour back) {
    if (Luminance(ink) <= Luminance(back)) return glyph;
    const char32_t black = RowOf(BoardGlyph::BlackStone).codePoint;
    const char32_t white = RowOf(BoardGlyph::WhiteStone).codePoint;
    if (glyph == black) return white;  // black stone: the ring, dark inside
    if (glyph == white) return black;  // white stone: the light disc
    return glyph;
}

}  // namespace qorvel::ui
