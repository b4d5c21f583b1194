// The colours texts and the board are drawn in under the system's colour schemes: the form's
// own under the default scheme, the system's text colour where the form's ink would vanish.
#include "ui/readable_colours.h"

#include <gtest/gtest.h>

namespace qorvel::ui {
namespace {

constexpr Colour kWindowsFace{0xF0F0F0u};  // the face colour of a default Windows scheme

TEST(ContrastRatio, SpansOneToTwentyOne) {
    EXPECT_DOUBLE_EQ(ContrastRatio(kBlack, kWhite), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(kWhite, kBlack), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(kWindowsFace, kWindowsFace), 1.0);
    EXPECT_NEAR(ContrastRatio(kRed, kWindowsFace), 3.50, 0.01);
    EXPECT_NEAR(ContrastRatio(kRed, kBlack), 5.25, 0.01);
}

struct Scheme {
    const char* name;
    Colour face, systemText;
    bool highContrast;
    Colour blackInk, redInk;  // what the form's black and red come out as
};

class ReadableInkTest : public testing::TestWithParam<Scheme> {};

TEST_P(ReadableInkTest, FormInkOrSystemText) {
    const Scheme& scheme = GetParam();
    EXPECT_EQ(ReadableInk(kBlack, scheme.face, scheme.systemText, scheme.highContrast), scheme.blackInk);
    EXPECT_EQ(ReadableInk(kRed, scheme.face, scheme.systemText, scheme.highContrast), scheme.redInk);
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, ReadableInkTest,
    testing::Values(
        // Nothing changes: black on the light face, and the credits' red, which keeps 3.5:1.
        Scheme{"Default", kWindowsFace, kBlack, false, kBlack, kRed},
        // High contrast on: the user's text colour everywhere.
        Scheme{"HighContrastBlack", kBlack, kWhite, true, kWhite, kWhite},
        Scheme{"HighContrastWhite", kWhite, kBlack, true, kBlack, kBlack},
        // A black face without the high-contrast flag (Wine sets no flag): black ink would
        // vanish and takes the system's text colour; red stays, at 5.25:1.
        Scheme{"DarkFaceNoFlag", kBlack, kWhite, false, kWhite, kRed},
        // Red would all but vanish on a red face (below 3:1); black keeps 3.5:1 on it.
        Scheme{"RedFace", Colour{0xC80000u}, kWhite, false, kBlack, kWhite}),
    [](const testing::TestParamInfo<Scheme>& row) { return std::string(row.param.name); });

struct InkCase {
    const char* name;
    Colour ink, back;
    Colour expected;
};

class InkWithContrastTest : public testing::TestWithParam<InkCase> {};

TEST_P(InkWithContrastTest, JustEnoughContrast) {
    const InkCase& c = GetParam();
    const Colour made = InkWithContrast(c.ink, c.back, kLeastTextContrast);
    EXPECT_EQ(made, c.expected);
    EXPECT_GE(ContrastRatio(made, c.back), kLeastTextContrast);
}

INSTANTIATE_TEST_SUITE_P(
    Inks, InkWithContrastTest,
    testing::Values(
        // Black on the light face has 18:1 and stays.
        InkCase{"BlackStays", kBlack, kWindowsFace, kBlack},
        // The credits' red has 3.5:1 on the light face: pure red still, at 221 the deepest red
        // whose luminance keeps (0.871 + 0.05) / (L + 0.05) at 4.5 or more.
        InkCase{"RedDeepens", kRed, kWindowsFace, Colour{0xDD0000u}},
        // Red on black has 5.25:1 already.
        InkCase{"RedOnBlackStays", kRed, kBlack, kRed},
        // Dark blue on black: lighter toward white.
        InkCase{"BlueLightens", Colour{0x000080u}, kBlack, Colour{0x6D6DB6u}}),
    [](const testing::TestParamInfo<InkCase>& row) { return std::string(row.param.name); });

TEST(InkWithContrast, OneJustBelowTheNextStep) {
    // The step before the one returned would not reach the contrast: no deeper than needed.
    const Colour made = InkWithContrast(kRed, kWindowsFace, kLeastTextContrast);
    const Colour lighter{static_cast<uint32_t>((made.Red() + 1) << 16)};
    EXPECT_LT(ContrastRatio(lighter, kWindowsFace), kLeastTextContrast);
}

TEST(StoneAsDrawn, BlackStoneStaysTheDarker) {
    // Dark ink on a light ground: the glyphs are themselves.
    EXPECT_EQ(StoneAsDrawn(U'\u25CF', kBlack, kWindowsFace), U'\u25CF');
    EXPECT_EQ(StoneAsDrawn(U'\u25CB', kBlack, kWindowsFace), U'\u25CB');
    // Light ink on a dark ground: the black stone is the ring, the white one the disc.
    EXPECT_EQ(StoneAsDrawn(U'\u25CF', kWhite, kBlack), U'\u25CB');
    EXPECT_EQ(StoneAsDrawn(U'\u25CB', kWhite, kBlack), U'\u25CF');
    // Lines are lines whatever the colours.
    EXPECT_EQ(StoneAsDrawn(U'\u256C', kWhite, kBlack), U'\u256C');
    EXPECT_EQ(StoneAsDrawn(U'\u254B', kBlack, kWindowsFace), U'\u254B');
}

}  // namespace
}  // namespace qorvel::ui
