// The text and number primitives at the edges the handlers rely on, and at the ones they
// must survive: odd bytes, lone lead bytes, and positions at the ends of the 32-bit range.
#include "board/text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "board/board_text.h"
#include "services/board_glyphs.h"
#include "tests/gbk.h"

namespace qorvel::board {
namespace {

using qorvel::testing::Gbk;

// The two ends of the 32-bit range serve as starts, counts, decimals and values. A sum such as
// start + count, or a negated kMin, does not fit in 32 bits, so these inputs show whether a
// function clamps before it calculates.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Reduces a comparison result to -1, 0 or 1, so the tests fix its direction and not its size. The
// start and stop captions differ in their first GBK byte, 0xBF against 0xCD; the difference is
// -14, and Sign makes it -1.
int Sign(int v) { return (v > 0) - (v < 0); }

// ---------------------------------------------------------------------------------------
// CompareText

struct CompareCase {
    const char* name;
    // std::nullopt stands for no text at all, which must compare exactly like an empty string.
    std::optional<std::string> a;
    std::string b;
    // The expected sign of comparing a with b; the swapped call must give its negation.
    int sign;
};

TEST(CompareText, OrdersBytesAsUnsignedAndTreatsNoTextAsEmpty) {
    // The high-byte rows fail if bytes are compared as signed char: 0x80 would become -128 and
    // sort below "a" (0x61), and 0xFF would become -1 and sort below 0x7F. Length counts only when
    // one text is a prefix of the other: "ab" is longer than "b" but still smaller.
    const CompareCase cases[] = {
        {"absent equals empty", std::nullopt, "", 0},
        {"empty equals empty", std::string(), "", 0},
        {"absent is less than a text", std::nullopt, "1", -1},
        {"equal GBK captions", Gbk("开始"), Gbk("开始"), 0},
        {"start and stop differ", Gbk("开始"), Gbk("停止"), Sign(0xBF - 0xCD)},
        {"prefix is smaller", "1", "19", -1},
        {"longer is greater", "19", "1", 1},
        {"high byte above ASCII", "\x80", "a", 1},
        {"FF is the largest byte", "a\xFF", "a\x7F", 1},
        {"first difference decides", "ab", "b", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Sign(CompareText(c.a, c.b)), c.sign);
        // The other argument forms need a real string, so the rows without a text skip them;
        // dereferencing an empty optional is undefined. No text in the table holds a NUL byte, so
        // the c_str() form carries the same bytes as the string.
        if (c.a) {
            EXPECT_EQ(Sign(CompareText(std::string_view(*c.a), c.b)), c.sign);
            EXPECT_EQ(Sign(CompareText(std::string_view(c.b), std::string_view(*c.a))), -c.sign);
            EXPECT_EQ(Sign(CompareText(*c.a, c.b)), c.sign);          // a plain string
            EXPECT_EQ(Sign(CompareText(c.a->c_str(), c.b)), c.sign);  // a literal's form
        }
    }
}

// ---------------------------------------------------------------------------------------
// FindText

struct FindCase {
    const char* name;
    std::string text;
    std::string sought;
    // A byte position counted from 1, not a character index. Anything below 1 is taken as 1.
    int32_t start;
    // The 1-based byte position of the match in the whole text, not relative to start, or -1 when
    // there is none.
    int32_t expected;
};

// Overwrites the first glyph, two bytes wide, so the board keeps its 758 bytes and the later
// positions do not shift. A search from 1 finds the stone at 1, and one from 3 begins just past
// it.
std::string BoardWithBlackAtCorner() {
    std::string board(EmptyBoard());
    board.replace(0, 2, GbkOf(BoardGlyph::BlackStone));
    return board;
}

TEST(FindText, ScansCharacterByCharacterFromTheStart) {
    const std::string corner = BoardWithBlackAtCorner();
    const std::string black(GbkOf(BoardGlyph::BlackStone));
    // The scan steps over two bytes at a lead byte and one otherwise. In "a黑●" it visits positions
    // 1, 2 and 4, so the stone is found at 4. The literal "\xA1" "a" is written in two pieces
    // because "a" is a hex digit and would otherwise be read as part of the escape.
    const FindCase cases[] = {
        {"stone at the first byte", corner, black, 1, 1},
        {"start past the stone", corner, black, 3, -1},
        {"start 0 behaves like 1", corner, black, 0, 1},
        {"start -5 behaves like 1", corner, black, -5, 1},
        {"lowest start behaves like 1", corner, black, kMin, 1},
        {"start one past the end", corner, black, 759, -1},
        {"highest start", corner, black, kMax, -1},
        {"start on the last byte", "ab", "b", 2, 2},
        {"ASCII in the middle", "xxabc", "abc", 1, 3},
        {"match at the very end", "xyz", "yz", 1, 2},
        {"sought longer than the rest", "xyz", "yzw", 1, -1},
        {"sought longer than the text", "a", "ab", 1, -1},
        {"empty text", "", "a", 1, -1},
        {"case matters", "ABC", "b", 1, -1},
        {"width matters", Gbk("１"), "1", 1, -1},
        // "啊" is B0 A1: its trail byte is skipped as part of the character...
        {"trail byte is not a boundary", Gbk("啊"), "\xA1", 1, -1},
        // ...unless the scan starts on it.
        {"start on a trail byte", Gbk("啊"), "\xA1", 2, 2},
        {"trail byte then ASCII", Gbk("啊") + "a", "\xA1" "a", 1, -1},
        {"lone lead byte is itself compared", "ab\x81", "\x81", 1, 3},
        {"lone lead byte ends the scan", "ab\x81", "c", 1, -1},
        {"mixed widths", "a" + Gbk("黑●"), black, 1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindText(c.text, c.sought, c.start), c.expected);
    }
}

TEST(FindText, FindsNoStoneInTheEmptyBoardFromAnyStart) {
    // The range goes past both ends of the 758-byte board. It also includes starts inside a glyph,
    // such as 2, from where the scan pairs the bytes differently; such a pairing must not look
    // like a stone. ASSERT stops at the first bad start instead of reporting hundreds.
    for (int32_t start = -2; start <= 760; ++start) {
        ASSERT_EQ(FindText(EmptyBoard(), GbkOf(BoardGlyph::BlackStone), start), -1) << "start " << start;
        ASSERT_EQ(FindText(EmptyBoard(), GbkOf(BoardGlyph::WhiteStone), start), -1) << "start " << start;
    }
}

// ---------------------------------------------------------------------------------------
// ReplaceText

struct ReplaceCase {
    const char* name;
    std::string text;
    // A 1-based byte position. Values below 1 mean the first byte, and values past the end mean
    // appending.
    int32_t start;
    // The number of bytes to remove. Zero or less removes nothing, so the replacement is inserted,
    // and a count past the end removes what is left.
    int32_t count;
    std::string replacement;
    std::string expected;
};

TEST(ReplaceText, EditsBytesWithClampedStartAndCount) {
    // Start 3 and count 2 remove "cd" from "abcdef" and put "XY" in their place. With start 2 and
    // count kMax, five bytes remain to be removed; working out the end as start + count would
    // overflow. Unlike FindText, the edit ignores character boundaries: replacing byte 2 of "啊"
    // (B0 A1) leaves the lone lead byte B0.
    const ReplaceCase cases[] = {
        {"middle", "abcdef", 3, 2, "XY", "abXYef"},
        {"first bytes from start 1", "abcdef", 1, 2, "XY", "XYcdef"},
        {"start 0 is the first byte", "abcdef", 0, 2, "XY", "XYcdef"},
        {"lowest start is the first byte", "abcdef", kMin, 2, "XY", "XYcdef"},
        {"last two bytes", "abcdef", 5, 2, "XY", "abcdXY"},
        {"count runs past the end", "abcdef", 5, 10, "XY", "abcdXY"},
        {"highest count", "abcdef", 2, kMax, "", "a"},
        {"start just past the end appends", "abc", 4, 2, "XY", "abcXY"},
        {"start far past the end appends", "abc", 100, 2, "XY", "abcXY"},
        {"highest start appends", "abc", kMax, kMax, "XY", "abcXY"},
        {"count 0 inserts", "abc", 2, 0, "XY", "aXYbc"},
        {"negative count inserts", "abc", 2, -1, "XY", "aXYbc"},
        {"lowest count inserts", "abc", 2, kMin, "XY", "aXYbc"},
        {"empty replacement deletes", "abcdef", 2, 3, "", "aef"},
        {"empty text", "", 1, 2, "XY", "XY"},
        {"splits a double-byte character", Gbk("啊"), 2, 1, "z", "\xB0z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReplaceText(c.text, c.start, c.count, c.replacement), c.expected);
    }
}

TEST(ReplaceText, WritesTheLastGlyphOfTheBoard) {
    // Position 757 is offset 756, where the last two-byte glyph begins.
    const std::string board = ReplaceText(EmptyBoard(), 757, 2, GbkOf(BoardGlyph::BlackStone));
    // The size is asserted first because substr(756) throws on a string shorter than 756 bytes.
    ASSERT_EQ(board.size(), kBoardTextBytes);
    EXPECT_EQ(board.substr(756), GbkOf(BoardGlyph::BlackStone));
    EXPECT_EQ(board.substr(0, 756), EmptyBoard().substr(0, 756));
}

// ---------------------------------------------------------------------------------------
// FoldFullWidth

struct FoldCase {
    const char* name;
    std::string text;
    std::string expected;
};

TEST(FoldFullWidth, MapsFullWidthFormsToSingleBytes) {
    // Within A3 A1 to A3 FE the result is the trail byte minus 0x80: A1 gives 0x21, "!", and FE
    // gives 0x7E. The spaces, dash and stars lie outside that range and need mappings of their
    // own. A lead byte takes the next byte with it even when that is ASCII, so 81 35 stays whole,
    // while a lead byte at the end of the text is dropped.
    const FoldCase cases[] = {
        {"ASCII unchanged", "a1 -", "a1 -"},
        {"full-width digits", Gbk("０１２３４５６７８９"), "0123456789"},
        {"full-width signs", Gbk("＋－"), "+-"},
        {"full-width letters", Gbk("ＡＺａｚ"), "AZaz"},
        {"first of the range", "\xA3\xA1", "!"},
        {"last of the range", "\xA3\xFE", "\x7E"},
        {"ideographic space", Gbk("　"), " "},
        {"wave dash", Gbk("～"), "~"},
        {"white star", Gbk("☆"), "*"},
        {"black star", Gbk("★"), "*"},
        {"other double-byte kept", Gbk("黑●"), Gbk("黑●")},
        {"A3 below the range kept", "\xA3\xA0", "\xA3\xA0"},
        {"A3 FF kept", "\xA3\xFF", "\xA3\xFF"},
        {"lone lead byte dropped", "5\xA3", "5"},
        {"lead byte takes an ASCII trail", "\x81" "5", "\x81" "5"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FoldFullWidth(c.text), c.expected);
    }
}

// ---------------------------------------------------------------------------------------
// TextToInt

struct IntCase {
    const char* name;
    std::string text;
    // Zero also stands for a text without a number, so the result alone cannot tell "0" from "abc"
    // or an empty text.
    int32_t expected;
};

TEST(TextToInt, ParsesFoldedDecimalPrefix) {
    // Folding comes first, then leading blanks, one optional sign, and digits up to the first
    // other byte. The 5000-digit rows need saturation while digits are still being read, since no
    // integer type holds the full value. The run of zeros ending in 12 shows that a long text is
    // not by itself an overflow.
    const IntCase cases[] = {
        {"digit", "7", 7},
        {"leading blank", " 12", 12},
        {"leading tab and newline", "\t\n9", 9},
        {"plus sign", "+3", 3},
        {"minus sign", "-5", -5},
        {"minus zero", "-0", 0},
        {"leading zeros", "007", 7},
        {"full-width", Gbk("１９"), 19},
        {"full-width with leading zero", Gbk("０５"), 5},
        {"full-width minus", Gbk("－５"), -5},
        {"ideographic space first", Gbk("　7"), 7},
        {"mixed widths", "1" + Gbk("９"), 19},
        {"stops at the point", "3.9", 3},
        {"stops at a letter", "5x", 5},
        {"no exponent", "1e3", 1},
        {"stops at an inner blank", "1 2", 1},
        {"letters only", "abc", 0},
        {"single blank", " ", 0},
        {"empty", "", 0},
        {"sign alone", "-", 0},
        {"two signs", "+-3", 0},
        {"blank after the sign", "- 3", 0},
        {"double-byte first", Gbk("黑") + "3", 0},
        {"lone lead byte after digits", "19\xA3", 19},
        {"largest value", "2147483647", kMax},
        {"smallest value", "-2147483648", kMin},
        {"one too many saturates", "2147483648", kMax},
        {"one too few saturates", "-2147483649", kMin},
        {"long digit run saturates", std::string(5000, '9'), kMax},
        {"long negative run saturates", "-" + std::string(5000, '9'), kMin},
        {"long zero run", std::string(5000, '0') + "12", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextToInt(c.text), c.expected);
    }
}

TEST(TextToInt, ReadsEveryTwoByteBoxValue) {
    // The coordinate boxes hold at most two bytes; every one of them must parse as the C
    // library reads a decimal prefix (no locale digits are involved for bytes this short).
    for (int hi = 1; hi < 256; ++hi) {
        // Both loops start at 1 because strtol stops at a NUL byte, while the string passed to
        // TextToInt would still hold two bytes.
        for (int lo = 1; lo < 256; ++lo) {
            const std::string text{static_cast<char>(hi), static_cast<char>(lo)};
            // The text is folded before strtol sees it, so the reference shares FoldFullWidth with
            // the code under test and checks the parsing alone. For example, A3 B1 folds to "1"
            // and both sides give 1.
            const long expected = std::strtol(FoldFullWidth(text).c_str(), nullptr, 10);
            ASSERT_EQ(TextToInt(text), expected) << "bytes " << hi << " " << lo;
        }
    }
}

// ---------------------------------------------------------------------------------------
// RoundNumber

struct RoundCase {
    const char* name;
    double value;
    // The digits kept after the point; a negative count rounds to tens, hundreds and so on, as -2
    // turns 1234 into 1200.
    int32_t decimals;
    double expected;
};

TEST(RoundNumber, RoundsHalfAwayFromZeroWithNudge) {
    // The nudge makes up for decimals that binary stores slightly low: 1.005 * 100 comes out just
    // under 100.5, yet must round to 101 and give 1.01. The extreme rows guard the scaling: 1e300
    // with 10 decimals would overflow to infinity, and the highest and lowest decimals push a
    // power of ten to infinity or zero.
    const RoundCase cases[] = {
        {"zero", 0.0, 0, 0.0},
        {"half", 0.5, 0, 1.0},
        {"one and a half", 1.5, 0, 2.0},
        {"two and a half", 2.5, 0, 3.0},
        {"negative two and a half", -2.5, 0, -3.0},
        {"just under a half, nudged", 0.49999999999995, 0, 1.0},
        {"clearly under a half", 0.4999, 0, 0.0},
        {"pixel 15 plus 8 over 16", 1.4375, 0, 1.0},
        {"negative below half", -1.4, 0, -1.0},
        {"one decimal", 0.25, 1, 0.3},
        {"two decimals", 1.005, 2, 1.01},
        {"tens", 25.0, -1, 30.0},
        {"hundreds", 1234.0, -2, 1200.0},
        {"negative tens", -35.0, -1, -40.0},
        {"highest decimals leaves the value", 2.5, kMax, 2.5},
        {"lowest decimals gives zero", 2.5, kMin, 0.0},
        {"huge value with decimals", 1e300, 10, 1e300},
        {"infinity", INFINITY, 0, INFINITY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Results such as 1.01 have no exact binary form, so a difference of a few units in the
        // last place is accepted.
        EXPECT_DOUBLE_EQ(RoundNumber(c.value, c.decimals), c.expected);
    }
    // NaN equals nothing, itself included, so it cannot be a row of the table.
    EXPECT_TRUE(std::isnan(RoundNumber(NAN)));
    // -0.0 compares equal to 0.0, so only the sign bit shows that the sign survived.
    EXPECT_TRUE(std::signbit(RoundNumber(-0.0)));
}

TEST(RoundNumber, TurnsAPixelIntoItsPointNumber) {
    // What the pointing handler relies on: round((p + 8) / 16) is floor(p / 16) + 1.
    for (int32_t pixel = 0; pixel <= 4096; ++pixel) {
        // Pixel 15 gives 23 / 16 = 1.4375 and point 1; pixel 16 gives 1.5 and point 2. The divisor
        // 16.0 keeps the fraction, while pixel / 16 is an integer division, which equals the floor
        // because the pixels start at 0.
        ASSERT_EQ(RoundNumber((pixel + 8) / 16.0), pixel / 16 + 1) << "pixel " << pixel;
    }
}

// ---------------------------------------------------------------------------------------
// NumberToText

struct DoubleTextCase {
    const char* name;
    double value;
    const char* expected;
};

TEST(NumberToText, WritesDoublesInGeneralFormat) {
    // Thirteen significant digits are kept and trailing zeros dropped, so 0.1 + 0.2 prints as
    // "0.3". 1234567890123 just fits, while 1e15 needs sixteen digits and switches to an exponent.
    // 3e9 is whole but exceeds int32_t, so it must not pass through that type.
    const DoubleTextCase cases[] = {
        {"nineteen", 19.0, "19"},
        {"twenty", 20.0, "20"},
        {"one", 1.0, "1"},
        {"five", 5.0, "5"},
        {"zero", 0.0, "0"},
        {"negative whole", -3.0, "-3"},
        {"negative zero", -0.0, "-0"},
        {"whole beyond the int range", 3e9, "3000000000"},
        {"whole beyond thirteen digits", 1e15, "1e+15"},
        {"half", 0.5, "0.5"},
        {"quarters", 2.25, "2.25"},
        {"thirteen digits", 1234567890123.0, "1234567890123"},
        {"rounded to thirteen digits", 0.1 + 0.2, "0.3"},
        {"third", 1.0 / 3.0, "0.3333333333333"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NumberToText(c.value), c.expected);
    }
}

TEST(NumberToText, AgreesWithTheCFormatterOnSixteenths) {
    // The test process runs in the C locale, where "%.13g" is the reference.
    for (int32_t n = -4096; n <= 4096; ++n) {
        // Sixteenths are exact in binary and need at most four decimals, so within ±256 no value
        // is rounded at thirteen digits.
        const double value = n / 16.0;
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.13g", value);
        ASSERT_EQ(NumberToText(value), expected) << "value " << value;
    }
}

TEST(NumberToText, KeepsThePointUnderACommaLocale) {
    // A toolkit sets the process locale from the user's; German writes "2,5".
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    // setlocale returns null and changes nothing when the locale is not installed, so leaving the
    // test here needs no restoring.
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr)
        << "the de_DE.UTF-8 locale is missing: run scripts/install-deps test";
    // The small value is included because the exponent form has a point of its own in
    // "1.2345e-05".
    const std::string half = NumberToText(2.5);
    const std::string tiny = NumberToText(0.000012345);
    // The locale belongs to the whole process, so it is put back before the checks; the snprintf
    // reference in the sixteenths test depends on it. The old name was copied into a string
    // because a later setlocale call may overwrite the returned buffer.
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_EQ(half, "2.5");
    EXPECT_EQ(tiny, "1.2345e-05");
}

struct IntTextCase {
    const char* name;
    int32_t value;
    const char* expected;
};

TEST(NumberToText, WritesIntegersInDecimal) {
    // The smallest value has no positive counterpart in 32 bits, so writing a minus and then the
    // negated number would overflow.
    const IntTextCase cases[] = {
        {"zero", 0, "0"},
        {"point number", 19, "19"},
        {"negative", -3, "-3"},
        {"largest", kMax, "2147483647"},
        {"smallest", kMin, "-2147483648"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NumberToText(c.value), c.expected);
    }
}

}  // namespace
}  // namespace qorvel::board
