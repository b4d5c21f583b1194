// Which colours a control's text and board glyphs are drawn in, given the system's. The form
// stores its own ink (black, the credits red) over the system's face colour; a high-contrast
// scheme can make that face black, and the form's black ink then vanishes. Decided here once
// for every backend.
#pragma once

#include "ui/form.h"

namespace qorvel::ui {

// The contrast of two colours as the accessibility guidelines measure it: 1 (the same
// lightness) to 21 (black on white).
double ContrastRatio(Colour a, Colour b);

// Below this the form's ink all but vanishes on the system's face.
inline constexpr double kLeastInkContrast = 3.0;

// The colour a text or the board's lines are drawn in over the face colour `face`: the
// form's ink, unless high contrast is on or that ink would vanish on this face, where the
// system's text colour stands in. Under the default scheme the form's ink stays.
Colour ReadableInk(Colour formInk, Colour face, Colour systemText, bool highContrast);

// The least contrast of a text to its background that the accessibility guidelines ask of
// ordinary text (level AA), which a page's checkers hold every text to.
inline constexpr double kLeastTextContrast = 4.5;

// `ink` made darker, or lighter over a dark `back`, in the same hue, just enough that it reaches
// `least` against `back`; ink that reaches it already stays. Where even black or white cannot,
// the one of them with the more contrast.
Colour InkWithContrast(Colour ink, Colour back, double least);

// The glyph that shows a stone of the board with ink over a background. A black stone is
// the filled disc and a white one the ring while the ink is the darker; with light ink on a
// dark ground the two change places, so that the black stone still looks the darker. Every
// other glyph is itself.
char32_t StoneAsDrawn(char32_t glyph, Colour ink, Colour back);

}  // namespace qorvel::ui
