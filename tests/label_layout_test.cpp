// Label layout with a font of fixed advances, so every expected position can be worked out
// by hand: ASCII 8 px, a space 4 px, any other character 14 px, line height as given.
#include "ui/label_layout.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "board/board_text.h"
#include "services/board_glyphs.h"
#include "ui/codepage.h"
#include "ui/form.h"
#include "ui/glyphs.h"
#include "ui/utf16.h"

namespace qorvel::ui {
namespace {

// Checks where LayOutLabel puts each run of text and each board glyph, by comparing its result
// with lists of runs worked out by hand. This measure stands in for a real font: it gives every
// character a fixed width, so a line's width is a simple sum, and the line height is chosen by
// each test. Text and Glyph build the expected runs, Settings the alignment and wrapping, and
// Describe prints the actual runs when a comparison fails. The tests go from the real board label
// to line heights, alignment, wrapping and finally labels with word wrap off.
class FixedMeasure : public TextMeasure {
public:
    explicit FixedMeasure(int lineHeight = 19) : lineHeight_(lineHeight) {}
    int LineHeight() const override { return lineHeight_; }
    int Width(std::u16string_view text) const override {
        int width = 0;
        // Steps by whole characters, so a surrogate pair is counted once, as 14 px, and not as two
        // units of 14.
        for (std::size_t i = 0; i < text.size(); i += Utf16CharacterAt(text, i).length) {
            const char16_t c = text[i];
            width += c == u' ' ? kSpace : c < 0x80 ? kAscii : kWide;
        }
        return width;
    }
    static constexpr int kAscii = 8;
    static constexpr int kSpace = 4;
    static constexpr int kWide = 14;

private:
    int lineHeight_;
};

// Sets only the three fields that these tests vary; any others keep their defaults.
LabelSettings Settings(HorizontalAlignment horizontal, VerticalAlignment vertical, bool wordWrap) {
    LabelSettings settings;
    settings.horizontal = horizontal;
    settings.vertical = vertical;
    settings.wordWrap = wordWrap;
    return settings;
}

const LabelSettings kWrapLeft = Settings(HorizontalAlignment::Left, VerticalAlignment::Top, true);

// A text run is as high as its line, so the expected height is the font's, or 16 when a board
// glyph shares the line with a smaller font.
LabelRun Text(int x, int y, int width, int height, std::u16string text) {
    return {x, y, width, height, false, std::move(text)};
}

// A board glyph fills a 16 by 16 cell whatever the font, so the size is fixed here.
LabelRun Glyph(int x, int y, std::u16string text) { return {x, y, 16, 16, true, std::move(text)}; }

// Gives the number of UTF-16 units instead of the characters, which keeps the output plain ASCII.
std::string Describe(const std::vector<LabelRun>& runs) {
    std::string out;
    for (const LabelRun& run : runs) {
        out += (run.boardGlyph ? "glyph" : "text") + std::string(" at ") + std::to_string(run.x) + "," +
               std::to_string(run.y) + " size " + std::to_string(run.width) + "x" + std::to_string(run.height) +
               ", " + std::to_string(run.text.size()) + " units\n";
    }
    return out;
}

// ---- The board label, with its own stored caption, size and settings.

const ControlRecord& BoardLabel() {
    const FormDescription& form = MainWindowForm();
    return form.controls[static_cast<std::size_t>(ControlIndex(form, 标签1))];
}

// Expects 19 runs per row, one for each glyph, as line breaks produce none.
void ExpectBoardGrid(const std::vector<LabelRun>& runs, const std::u16string& caption) {
    ASSERT_EQ(runs.size(), 361u) << Describe(runs);
    for (int r = 1; r <= 19; ++r) {
        for (int c = 1; c <= 19; ++c) {
            const LabelRun& run = runs[static_cast<std::size_t>((r - 1) * 19 + (c - 1))];
            // The caption has 21 units per row, 19 glyphs plus CR and LF, while the runs have 19.
            // Point (4, 4) is therefore unit 3 * 21 + 3 = 66 of the caption but run 3 * 19 + 3 =
            // 60, placed at x = 52, y = 48.
            const std::u16string glyph = caption.substr(static_cast<std::size_t>((r - 1) * 21 + (c - 1)), 1);
            EXPECT_EQ(run, Glyph(4 + 16 * (c - 1), 16 * (r - 1), glyph)) << "point " << c << "," << r;
        }
    }
}

TEST(LabelLayout, EmptyBoardIsA304PixelBlockAtFourZeroWhateverTheFontsLineHeight) {
    const ControlRecord& label = BoardLabel();
    ASSERT_TRUE(label.label.wordWrap);
    const std::u16string caption = GbkToUtf16(label.text);
    // Smaller than, equal to and larger than the 16-pixel cell: rows made of glyphs alone must
    // stay 16 apart in all three cases.
    for (const int lineHeight : {12, 16, 24}) {
        SCOPED_TRACE(lineHeight);
        ExpectBoardGrid(LayOutLabel(caption, label.rect.width, label.rect.height, label.label,
                                    FixedMeasure(lineHeight)),
                        caption);
    }
}

TEST(LabelLayout, StonesKeepEveryOtherGlyphInItsCell) {
    const ControlRecord& label = BoardLabel();
    std::string board(board::EmptyBoard());
    // PutGlyph returns the changed board, so each call has to start from the previous result to
    // keep the earlier stones.
    board = board::PutGlyph(board, board::PointPosition(4, 4), GbkOf(BoardGlyph::BlackStone));
    board = board::PutGlyph(board, board::PointPosition(19, 19), GbkOf(BoardGlyph::WhiteStone));
    board = board::PutGlyph(board, board::PointPosition(1, 1), GbkOf(BoardGlyph::WhiteStone));
    const std::u16string caption = GbkToUtf16(board);
    const std::vector<LabelRun> runs =
        LayOutLabel(caption, label.rect.width, label.rect.height, label.label, FixedMeasure(24));
    ExpectBoardGrid(runs, caption);
    // Needed again although ExpectBoardGrid has checked it: a fatal failure there leaves only that
    // helper, and the lines below index up to 360.
    ASSERT_EQ(runs.size(), 361u);
    // Run 60 is point (4, 4) and run 360 the last point, (19, 19), so a stone written to the wrong
    // place would be noticed even if caption and runs agree.
    EXPECT_EQ(runs[3 * 19 + 3].text, u"●");
    EXPECT_EQ(runs[360].text, u"○");
}

TEST(LabelLayout, EveryBoardGlyphIsARunOfItsOwnBetweenTextRuns) {
    const FixedMeasure measure(12);
    // Neighbouring letters share a run, but every glyph gets its own, even two in a row. The font
    // is 12 high, yet the text runs are 16 high because the line also holds glyphs.
    const std::vector<LabelRun> runs = LayOutLabel(u"ab●○cd╬", 200, 50, kWrapLeft, measure);
    const std::vector<LabelRun> expected = {
        Text(0, 0, 16, 16, u"ab"), Glyph(16, 0, u"●"), Glyph(32, 0, u"○"),
        Text(48, 0, 16, 16, u"cd"), Glyph(64, 0, u"╬"),
    };
    EXPECT_EQ(runs, expected) << Describe(runs);
}

// The "x" on the second line shows how high the first line was. Glyphs alone give 16 even with a
// 24-pixel font; a single space among them brings the font in, and the larger of the two heights
// counts, as with 20 over 16. A line without glyphs, even an empty one, has the font's height.
TEST(LabelLayout, LineHeightIsTheCellForGlyphsAloneAndTheFontOtherwise) {
    const struct {
        const char* name;
        int fontHeight;
        std::u16string caption;
        int secondLineY;
    } cases[] = {
        {"glyphs only, tall font", 24, u"╬╬\r\nx", 16},
        {"glyphs only, short font", 12, u"╬╬\r\nx", 16},
        {"glyph and text, tall font", 24, u"╬x\r\nx", 24},
        {"glyph and text, short font", 12, u"╬x\r\nx", 16},
        {"glyph and a space", 12, u"╬ ╬\r\nx", 16},
        {"glyph and a space, tall font", 20, u"╬ ╬\r\nx", 20},
        {"text only, short font", 12, u"ab\r\nx", 12},
        {"empty line", 13, u"\r\nx", 13},
    };
    for (const auto& c : cases) {
        const std::vector<LabelRun> runs = LayOutLabel(c.caption, 200, 100, kWrapLeft, FixedMeasure(c.fontHeight));
        ASSERT_FALSE(runs.empty()) << c.name;
        EXPECT_EQ(runs.back(), Text(0, c.secondLineY, 8, c.fontHeight, u"x")) << c.name << "\n" << Describe(runs);
    }
}

// ---- Alignment, line by line.

TEST(LabelLayout, EachLineIsAlignedByItself) {
    // With 100 px, "ab" leaves 84 spare and starts at 42, and "abcd" leaves 68 and starts at 34.
    // At 101 px the spare 85 and 69 are halved downwards, so both positions stay the same.
    const struct {
        const char* name;
        HorizontalAlignment alignment;
        int width;
        int firstX, secondX;  // "ab" is 16 px, "abcd" 32 px
    } cases[] = {
        {"left", HorizontalAlignment::Left, 100, 0, 0},
        {"centred", HorizontalAlignment::Centre, 100, 42, 34},
        {"centred, odd spare pixels round down", HorizontalAlignment::Centre, 101, 42, 34},
        {"right", HorizontalAlignment::Right, 100, 84, 68},
    };
    for (const auto& c : cases) {
        const LabelSettings settings = Settings(c.alignment, VerticalAlignment::Top, true);
        const std::vector<LabelRun> runs = LayOutLabel(u"ab\r\nabcd", c.width, 50, settings, FixedMeasure(19));
        const std::vector<LabelRun> expected = {Text(c.firstX, 0, 16, 19, u"ab"), Text(c.secondX, 19, 32, 19, u"abcd")};
        EXPECT_EQ(runs, expected) << c.name << "\n" << Describe(runs);
    }
}

// The spare width is 5 - 8 = -3. Rounding down gives -2, whereas plain integer division in C++
// would cut towards zero and give -1.
TEST(LabelLayout, CentringRoundsDownWhenALineIsWiderThanTheLabel) {
    const LabelSettings centred = Settings(HorizontalAlignment::Centre, VerticalAlignment::Top, true);
    const std::vector<LabelRun> runs = LayOutLabel(u"W", 5, 20, centred, FixedMeasure(19));
    EXPECT_EQ(runs, std::vector<LabelRun>{Text(-2, 0, 8, 19, u"W")}) << Describe(runs);
}

// ---- Breaking with word wrap on.

struct WrapCase {
    const char* name;
    std::u16string caption;
    int width;
    std::vector<std::u16string> lines;  // the text of each line's single text run
};

TEST(LabelLayout, WordWrapBreaksAtLineBreaksAndAtTheRightEdge) {
    // Widths to check by hand: "aaa bbb" is 24 + 4 + 24 = 52, so it fits at 52 and breaks at 51.
    // Spaces at the end are kept or dropped together: "aaa" with three spaces needs 36, and at 35
    // all three vanish. A word too long for any line still starts on a new one, as in "a",
    // "bcdef", "ghij", and does not fill the rest of the line before it.
    const WrapCase cases[] = {
        {"CR LF", u"ab\r\ncd", 100, {u"ab", u"cd"}},
        {"empty line between", u"ab\r\n\r\ncd", 100, {u"ab", u"", u"cd"}},
        {"LF alone", u"ab\ncd", 100, {u"ab", u"cd"}},
        {"CR alone", u"ab\rcd", 100, {u"ab", u"cd"}},
        {"fits exactly", u"aaa bbb", 52, {u"aaa bbb"}},
        {"one pixel short breaks at the space", u"aaa bbb", 51, {u"aaa", u"bbb"}},
        {"two words per line", u"aaa bbb ccc", 60, {u"aaa bbb", u"ccc"}},
        {"spaces at the break vanish", u"aaa   bbb", 30, {u"aaa", u"bbb"}},
        {"leading spaces of a line stay", u"  aaa", 100, {u"  aaa"}},
        {"trailing spaces that fit stay", u"aaa   ", 36, {u"aaa   "}},
        {"trailing spaces that do not fit vanish", u"aaa   ", 35, {u"aaa"}},
        {"a line that fits after one that does not", u"aaa bbb c", 51, {u"aaa", u"bbb c"}},
        {"a word too wide alone breaks between characters", u"abcdefgh", 30, {u"abc", u"def", u"gh"}},
        {"at least one character per line", u"ab", 5, {u"a", u"b"}},
        {"long word after a short one", u"a bcdefghij", 40, {u"a", u"bcdef", u"ghij"}},
        {"between hanzi without a space", u"开始停止", 30, {u"开始", u"停止"}},
        {"between a word and a hanzi", u"ab开始", 30, {u"ab开", u"始"}},
        {"a word after a hanzi moves whole", u"开abcd", 40, {u"开", u"abcd"}},
        {"each line of the text wraps by itself", u"aaa bbb\r\nccc ddd", 40, {u"aaa", u"bbb", u"ccc", u"ddd"}},
        {"surrogate pair is one character", u"a\U0001F600b", 1, {u"a", u"\U0001F600", u"b"}},
    };
    for (const WrapCase& c : cases) {
        const std::vector<LabelRun> runs = LayOutLabel(c.caption, c.width, 500, kWrapLeft, FixedMeasure(19));
        std::vector<LabelRun> expected;
        int y = 0;
        for (const std::u16string& line : c.lines) {
            // An empty line adds no run, but y still moves on by one line height, so the text
            // after it ends up lower.
            if (!line.empty()) expected.push_back(Text(0, y, FixedMeasure().Width(line), 19, line));
            y += 19;
        }
        EXPECT_EQ(runs, expected) << c.name << "\n" << Describe(runs);
    }
}

// Six glyphs take 96 of the 100 px and a seventh would need 112, so 19 glyphs give lines of 6, 6,
// 6 and 1. The lines stay 16 apart despite the 24-pixel font.
TEST(LabelLayout, GlyphLinesWrapBetweenGlyphsSixteenApart) {
    const std::u16string row(19, u'╬');
    const std::vector<LabelRun> runs = LayOutLabel(row, 100, 100, kWrapLeft, FixedMeasure(24));
    ASSERT_EQ(runs.size(), 19u) << Describe(runs);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const int column = static_cast<int>(i % 6);
        const int line = static_cast<int>(i / 6);
        EXPECT_EQ(runs[i], Glyph(16 * column, 16 * line, u"╬")) << "glyph " << i;
    }
}

// Two glyphs and "ab" need 32 + 16 = 48 px, more than 40. The word is not split, though "a" alone
// would still fit. Its new line starts below the 16-pixel glyph line and is itself only 12 high.
TEST(LabelLayout, AWordAfterGlyphsMovesWholeToTheNextLine) {
    const std::vector<LabelRun> runs = LayOutLabel(u"╬╬ab", 40, 100, kWrapLeft, FixedMeasure(12));
    const std::vector<LabelRun> expected = {Glyph(0, 0, u"╬"), Glyph(16, 0, u"╬"), Text(0, 16, 16, 12, u"ab")};
    EXPECT_EQ(runs, expected) << Describe(runs);
}

TEST(LabelLayout, WordWrapStartsAtTheTopWhateverTheVerticalAlignment) {
    // A 20-pixel line in a 60-pixel label would start at 20 if centred and at 40 at the bottom, so
    // y = 0 shows that the setting is ignored when wrapping.
    for (const VerticalAlignment vertical : {VerticalAlignment::Top, VerticalAlignment::Centre, VerticalAlignment::Bottom}) {
        const LabelSettings settings = Settings(HorizontalAlignment::Left, vertical, true);
        const std::vector<LabelRun> runs = LayOutLabel(u"ab", 100, 60, settings, FixedMeasure(20));
        EXPECT_EQ(runs, std::vector<LabelRun>{Text(0, 0, 16, 20, u"ab")}) << static_cast<int>(vertical);
    }
}

// ---- One line with word wrap off.

TEST(LabelLayout, WithoutWrapTheWholeTextIsOneLinePlacedVertically) {
    const struct {
        const char* name;
        VerticalAlignment vertical;
        int height;
        std::u16string caption;
        std::vector<LabelRun> expected;
    } cases[] = {
        {"top", VerticalAlignment::Top, 61, u"ab", {Text(0, 0, 16, 20, u"ab")}},
        {"centred", VerticalAlignment::Centre, 60, u"ab", {Text(0, 20, 16, 20, u"ab")}},
        {"centred, odd spare pixels round down", VerticalAlignment::Centre, 61, u"ab", {Text(0, 20, 16, 20, u"ab")}},
        {"bottom", VerticalAlignment::Bottom, 61, u"ab", {Text(0, 41, 16, 20, u"ab")}},
        {"CR LF takes no width and breaks nothing", VerticalAlignment::Top, 61, u"ab\r\ncd", {Text(0, 0, 32, 20, u"abcd")}},
        {"lone CR and LF take no width either", VerticalAlignment::Bottom, 61, u"a\rb\nc", {Text(0, 41, 24, 20, u"abc")}},
        {"never broken at the right edge", VerticalAlignment::Top, 61, u"aaa bbb ccc ddd",
         {Text(0, 0, 108, 20, u"aaa bbb ccc ddd")}},
        {"glyphs alone are one cell high", VerticalAlignment::Centre, 61, u"╬●", {Glyph(0, 22, u"╬"), Glyph(16, 22, u"●")}},
        {"only line breaks draw nothing", VerticalAlignment::Top, 61, u"\r\n\r\n", {}},
        {"empty", VerticalAlignment::Centre, 61, u"", {}},
    };
    for (const auto& c : cases) {
        const LabelSettings settings = Settings(HorizontalAlignment::Left, c.vertical, false);
        const std::vector<LabelRun> runs = LayOutLabel(c.caption, 50, c.height, settings, FixedMeasure(20));
        EXPECT_EQ(runs, c.expected) << c.name << "\n" << Describe(runs);
    }
}

// The text and the glyph are aligned as one line of 32 + 16 = 48 px, which starts at 100 - 48 = 52
// and puts the glyph at 84. The line break inside the text neither splits the run nor adds width.
TEST(LabelLayout, WithoutWrapTheLineIsAlignedHorizontallyByItsWholeWidth) {
    const LabelSettings settings = Settings(HorizontalAlignment::Right, VerticalAlignment::Top, false);
    const std::vector<LabelRun> runs = LayOutLabel(u"ab\r\ncd●", 100, 30, settings, FixedMeasure(20));
    const std::vector<LabelRun> expected = {Text(52, 0, 32, 20, u"abcd"), Glyph(84, 0, u"●")};
    EXPECT_EQ(runs, expected) << Describe(runs);
}

// With wrapping on, line breaks alone still make lines, but lines without characters yield no
// runs, so callers must accept an empty result.
TEST(LabelLayout, AnEmptyCaptionHasNoRuns) {
    EXPECT_TRUE(LayOutLabel(u"", 100, 100, kWrapLeft, FixedMeasure()).empty());
    EXPECT_TRUE(LayOutLabel(u"\r\n\r\n", 100, 100, kWrapLeft, FixedMeasure()).empty());
}

}  // namespace
}  // namespace qorvel::ui
