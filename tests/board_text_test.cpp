// The board text: its layout, the empty board, the stone test and the glyph an emptied point
// gets back. Boards are written as pictures (UTF-8 here, GBK through iconv) so that a wrong
// glyph shows as a row and column.
#include "board/board_text.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <string>

#include "board/text.h"
#include "tests/gbk.h"

namespace qorvel::board {
namespace {

using qorvel::testing::Gbk;

// A board picture: 19 rows of UTF-8 glyphs, joined by CR LF and converted to GBK.
std::string Picture(std::initializer_list<const char*> rows) {
    // The break goes before each row but the first, so nothing follows the last one: 19 rows of 38
    // GBK bytes and 18 breaks of 2 make 758 bytes, the length of a board text.
    std::string utf8;
    for (const char* row : rows) {
        if (!utf8.empty()) utf8 += "\r\n";
        utf8 += row;
    }
    return Gbk(utf8);
}

// The expected empty board, drawn by hand so that EmptyBoard and BoardGlyphAt are checked against
// something they did not produce. It is converted once, at the first call, and shared by
// reference; a test that needs a changed board must take a copy.
const std::string& EmptyPicture() {
    static const std::string picture = Picture({
        "╔╦╦╦╦╦╦╦╦╦╦╦╦╦╦╦╦╦╗",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╋╬╬╬╬╬╋╬╬╬╬╬╋╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╋╬╬╬╬╬╋╬╬╬╬╬╋╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╋╬╬╬╬╬╋╬╬╬╬╬╋╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╚╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╝",
    });
    return picture;
}

// Compares two board texts and names the first point (or byte) where they differ.
::testing::AssertionResult SameBoard(std::string_view actual, std::string_view expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    // Must come before the byte loop, which reads both texts at the same index and could run past
    // the shorter one.
    if (actual.size() != expected.size()) {
        return ::testing::AssertionFailure()
               << "length " << actual.size() << ", expected " << expected.size();
    }
    // The loop needs no bound: the texts have the same length and are not equal, so a differing
    // byte is met before the end.
    std::size_t at = 0;
    while (actual[at] == expected[at]) ++at;
    // A row takes 40 bytes, 38 of glyphs and 2 of CR LF, and a glyph takes 2. Offset 126 gives row
    // 126 / 40 + 1 = 4 and column 6 / 2 + 1 = 4; a difference in the line break shows as column
    // 20.
    const std::size_t row = at / 40 + 1;
    const std::size_t column = at % 40 / 2 + 1;
    return ::testing::AssertionFailure() << "first difference at byte " << at + 1 << ": row "
                                       << row << ", column " << column;
}

// ---------------------------------------------------------------------------------------

struct PositionCase {
    const char* name;
    int32_t x;
    int32_t y;
    // Counted in bytes from 1, not from 0.
    int32_t position;
};

TEST(BoardText, PointPositionsAndLineBreaks) {
    // The position is 40 bytes for each row above, 2 for each point to the left, plus 1: for (19,
    // 19) that is 720 + 36 + 1 = 757.
    const PositionCase cases[] = {
        {"top left", 1, 1, 1},
        {"top right", 19, 1, 37},
        {"start of row 2", 1, 2, 41},
        {"bottom right", 19, 19, 757},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PointPosition(c.x, c.y), c.position);
    }
    const std::string_view board = EmptyBoard();
    // The indexing below relies on this length, so the test stops here if it is wrong.
    ASSERT_EQ(board.size(), kBoardTextBytes);
    for (std::size_t row = 1; row < 19; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(board[row * 40 - 2], '\r');  // bytes 39 and 40 of every row but the last
        EXPECT_EQ(board[row * 40 - 1], '\n');
    }
    // Taking the rest of the text also shows that no line break follows the last row.
    EXPECT_EQ(board.substr(756), Gbk("╝"));  // byte 758 is the second byte of the corner
}

TEST(BoardText, EmptyBoardIsThePicture) {
    EXPECT_TRUE(SameBoard(EmptyBoard(), EmptyPicture()));
}

struct GlyphCase {
    const char* name;
    int32_t x;
    int32_t y;
    const char* glyph;
};

TEST(BoardGlyphAt, PicksTheLineGlyphOfEveryKindOfPoint) {
    // The edge wins over the star: (1, 4) and (4, 1) lie on a star row or column but get the edge
    // glyph. Inside, a star needs both coordinates to be 4, 10 or 16, so (10, 3) and (3, 16) are
    // plain crossings.
    const GlyphCase cases[] = {
        {"top left corner", 1, 1, "╔"},      {"top right corner", 19, 1, "╗"},
        {"bottom left corner", 1, 19, "╚"},  {"bottom right corner", 19, 19, "╝"},
        {"top edge", 4, 1, "╦"},             {"bottom edge", 10, 19, "╩"},
        {"left edge on a star row", 1, 4, "╠"}, {"right edge", 19, 2, "╣"},
        {"star point", 4, 4, "╋"},           {"centre star", 10, 10, "╋"},
        {"last star", 16, 16, "╋"},          {"below a star", 4, 5, "╬"},
        {"star column only", 10, 3, "╬"},    {"star row only", 3, 16, "╬"},
        {"next to a corner", 2, 2, "╬"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoardGlyphAt(c.x, c.y), Gbk(c.glyph));
    }
}

TEST(BoardGlyphAt, MatchesTheEmptyBoardAtAllPoints) {
    for (int32_t y = 1; y <= kBoardSize; ++y) {
        for (int32_t x = 1; x <= kBoardSize; ++x) {
            // Positions count from 1 and substr from 0, hence the minus 1.
            const auto slot = EmptyPicture().substr(PointPosition(x, y) - 1, 2);
            ASSERT_EQ(BoardGlyphAt(x, y), slot) << "(" << x << ", " << y << ")";
        }
    }
}

// ---------------------------------------------------------------------------------------

TEST(HasStoneAt, IsFalseEverywhereOnTheEmptyBoard) {
    // Every byte position and a few outside, -1 (FindText's "none") included.
    for (int32_t position = -2; position <= 760; ++position) {
        ASSERT_FALSE(HasStoneAt(EmptyBoard(), position)) << "position " << position;
    }
}

struct StoneCase {
    const char* name;
    int32_t position;
    bool stone;
};

TEST(HasStoneAt, LooksOnlyAtTheGlyphAtThePosition) {
    // The stone in the first slot is there to catch a search that begins before the text and lands
    // on position 1.
    std::string board = PutGlyph(EmptyBoard(), PointPosition(1, 1), GbkOf(BoardGlyph::WhiteStone));
    board = PutGlyph(board, PointPosition(4, 4), GbkOf(BoardGlyph::BlackStone));
    ASSERT_TRUE(SameBoard(board, Picture({
        "○╦╦╦╦╦╦╦╦╦╦╦╦╦╦╦╦╦╗",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬●╬╬╬╬╬╋╬╬╬╬╬╋╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╋╬╬╬╬╬╋╬╬╬╬╬╋╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╋╬╬╬╬╬╋╬╬╬╬╬╋╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╚╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╝",
    })));
    // From (3, 4) the search does find the black stone, one glyph further on.
    ASSERT_EQ(FindText(board, GbkOf(BoardGlyph::BlackStone), PointPosition(3, 4)), PointPosition(4, 4));

    // A stone counts when it starts exactly at the position asked for. (3, 4) is position 125 and
    // the search above answers 127, so merely finding a stone further on must not be enough.
    // Starts outside the text must give false as well, up to the int32_t limits, where adding to
    // or subtracting from the position could overflow.
    const StoneCase cases[] = {
        {"black stone", PointPosition(4, 4), true},
        {"white stone", PointPosition(1, 1), true},
        {"point before the stone", PointPosition(3, 4), false},
        {"point after the stone", PointPosition(5, 4), false},
        {"point above the stone", PointPosition(4, 3), false},
        {"second byte of the stone", PointPosition(4, 4) + 1, false},
        {"start 0 finds the corner stone at 1", 0, false},
        {"minus one, the not-found value", -1, false},
        {"negative start", -5, false},
        {"lowest start", std::numeric_limits<int32_t>::min(), false},
        {"past the end", 759, false},
        {"highest start", std::numeric_limits<int32_t>::max(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HasStoneAt(board, c.position), c.stone);
    }
}

// ---------------------------------------------------------------------------------------

TEST(PutGlyph, WritesOneSlotAndTheLineGlyphRestoresIt) {
    for (int32_t y = 1; y <= kBoardSize; ++y) {
        for (int32_t x = 1; x <= kBoardSize; ++x) {
            SCOPED_TRACE(::testing::Message() << "(" << x << ", " << y << ")");
            const int32_t position = PointPosition(x, y);
            const std::string white = PutGlyph(EmptyBoard(), position, GbkOf(BoardGlyph::WhiteStone));
            ASSERT_EQ(white.size(), kBoardTextBytes);
            ASSERT_TRUE(HasStoneAt(white, position));
            // A copy, as the shared picture must stay empty for the other points and tests.
            std::string expected(EmptyPicture());
            expected.replace(static_cast<std::size_t>(position - 1), 2, Gbk("○"));
            ASSERT_TRUE(SameBoard(white, expected));
            // Putting back the line glyph of the same point must give the whole empty board again,
            // so a removal leaves no trace at any of the 361 points.
            ASSERT_TRUE(SameBoard(PutGlyph(white, position, BoardGlyphAt(x, y)), EmptyBoard()));
        }
    }
}

// ---------------------------------------------------------------------------------------

// What a screen reader reads for a board: every stone, in reading order, and nothing of the
// lines between them.
struct DescriptionCase {
    const char* name;
    std::string board;
    const char* words;
};

TEST(DescribeStones, ListsTheStonesRowByRowFromTheTopLeft) {
    std::string mixed = PutGlyph(EmptyBoard(), PointPosition(4, 4), GbkOf(BoardGlyph::BlackStone));
    mixed = PutGlyph(mixed, PointPosition(16, 16), GbkOf(BoardGlyph::WhiteStone));
    // White at bytes 37 and 38 and black at bytes 41 and 42 have just CR LF between them, while
    // (10, 10) and (11, 10) touch with nothing between, so each stone must be read from its own
    // 2-byte slot.
    const std::string full = Picture({
        "╔╦╦╦╦╦╦╦╦╦╦╦╦╦╦╦╦╦○",
        "●╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬●╬╬╬╬╬╋╬╬╬╬╬╋╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╋╬╬╬╬╬●○╬╬╬╬╋╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╋╬╬╬╬╬╋╬╬╬╬╬╋╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╠╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╬╣",
        "╚╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩●",
    });
    // The stone at (19, 1) fills bytes 37 and 38, the last two before the first line break.
    // Cutting the text to 38 bytes keeps it whole, while 37 leaves half a glyph, which must not be
    // read as a stone. In both cases the description has to stop at the end of the shortened text.
    const std::string corner = PutGlyph(EmptyBoard(), PointPosition(19, 1), GbkOf(BoardGlyph::WhiteStone));
    const DescriptionCase cases[] = {
        {"empty board", std::string(EmptyBoard()), "空棋盘"},
        {"one stone of each colour", mixed, "黑 4,4；白 16,16"},
        // Row 1 ends before row 2 begins, whatever the columns; neighbours in a row stay apart.
        {"reading order", full, "白 19,1；黑 1,2；黑 4,4；黑 10,10；白 11,10；黑 19,19"},
        {"text cut after the first row", corner.substr(0, 38), "白 19,1"},
        {"text cut inside the stone", corner.substr(0, 37), "空棋盘"},
        {"no text", "", "空棋盘"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DescribeStones(c.board), Gbk(c.words));
    }
}

}  // namespace
}  // namespace qorvel::board
