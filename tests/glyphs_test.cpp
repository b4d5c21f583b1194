// The built-in board glyphs, checked by their pixels: the empty board is composed from the
// masks cell by cell, exactly as a label draws it, and every pair of neighbouring cells
// must join.
#include "ui/glyphs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "board/board_text.h"
#include "ui/codepage.h"

namespace qorvel::ui {
namespace {

constexpr int kLast = kGlyphCell - 1;

int At(const GlyphMask& mask, int x, int y) { return mask[static_cast<std::size_t>(y * kGlyphCell + x)]; }

std::string Name(char16_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

enum class Edge { Left, Right, Top, Bottom };

// The positions along one edge of the cell (rows for a side edge, columns for the top or
// bottom) where the glyph has any ink.
std::set<int> InkAlong(const GlyphMask& mask, Edge edge) {
    std::set<int> ink;
    for (int i = 0; i < kGlyphCell; ++i) {
        const int value = edge == Edge::Left    ? At(mask, 0, i)
                          : edge == Edge::Right ? At(mask, kLast, i)
                          : edge == Edge::Top   ? At(mask, i, 0)
                                                : At(mask, i, kLast);
        if (value != 0) ink.insert(i);
    }
    return ink;
}

const std::set<int> kDoublePair = {6, 9};
const std::set<int> kHeavySpan = {6, 7, 8, 9};

// Two facing edges join when they are the same pixels, or when the heavy cross meets a
// double line: its solid span 6-9 then covers both strokes, without a step on either side.
bool Joins(const std::set<int>& a, const std::set<int>& b) {
    if (a == b) return !a.empty();
    return (a == kHeavySpan && b == kDoublePair) || (a == kDoublePair && b == kHeavySpan);
}

// The empty board as code points: 19 rows of 19, from the real board text and converter.
std::vector<std::u16string> EmptyBoardRows() {
    const std::u16string text = GbkToUtf16(board::EmptyBoard());
    std::vector<std::u16string> rows;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(u"\r\n", start);
        rows.push_back(text.substr(start, end - start));
        if (end == std::u16string::npos) break;
        start = end + 2;
    }
    return rows;
}

TEST(BoardGlyphs, EveryCellOfTheEmptyBoardHasAMask) {
    const std::vector<std::u16string> rows = EmptyBoardRows();
    ASSERT_EQ(rows.size(), 19u);
    for (const std::u16string& row : rows) {
        ASSERT_EQ(row.size(), 19u);
        for (const char16_t c : row) EXPECT_NE(BoardGlyphMask(c), nullptr) << Name(c);
    }
}

TEST(BoardGlyphs, NeighbouringCellsOfTheEmptyBoardJoin) {
    const std::vector<std::u16string> rows = EmptyBoardRows();
    ASSERT_EQ(rows.size(), 19u);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ASSERT_EQ(rows[r].size(), 19u);
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const GlyphMask& cell = *BoardGlyphMask(rows[r][c]);
            if (c + 1 < rows[r].size()) {
                const GlyphMask& right = *BoardGlyphMask(rows[r][c + 1]);
                EXPECT_TRUE(Joins(InkAlong(cell, Edge::Right), InkAlong(right, Edge::Left)))
                    << "row " << r + 1 << ", columns " << c + 1 << " and " << c + 2;
            }
            if (r + 1 < rows.size()) {
                const GlyphMask& below = *BoardGlyphMask(rows[r + 1][c]);
                EXPECT_TRUE(Joins(InkAlong(cell, Edge::Bottom), InkAlong(below, Edge::Top)))
                    << "column " << c + 1 << ", rows " << r + 1 << " and " << r + 2;
            }
        }
    }
}

TEST(BoardGlyphs, NothingRunsOffTheOutsideOfTheBoard) {
    const std::vector<std::u16string> rows = EmptyBoardRows();
    ASSERT_EQ(rows.size(), 19u);
    for (std::size_t i = 0; i < 19; ++i) {
        EXPECT_TRUE(InkAlong(*BoardGlyphMask(rows.front()[i]), Edge::Top).empty()) << "top, column " << i + 1;
        EXPECT_TRUE(InkAlong(*BoardGlyphMask(rows.back()[i]), Edge::Bottom).empty()) << "bottom, column " << i + 1;
        EXPECT_TRUE(InkAlong(*BoardGlyphMask(rows[i].front()), Edge::Left).empty()) << "left, row " << i + 1;
        EXPECT_TRUE(InkAlong(*BoardGlyphMask(rows[i].back()), Edge::Right).empty()) << "right, row " << i + 1;
    }
}

struct LineGlyph {
    char16_t c;
    bool left, right, up, down;  // the arms, each running to its edge
};

struct Pixel {
    int x, y;
};

const LineGlyph kDoubleLineGlyphs[] = {
    {u'╔', false, true, false, true}, {u'╗', true, false, false, true},
    {u'╚', false, true, true, false}, {u'╝', true, false, true, false},
    {u'╦', true, true, false, true},  {u'╩', true, true, true, false},
    {u'╠', false, true, true, true},  {u'╣', true, false, true, true},
    {u'╬', true, true, true, true},
};

TEST(BoardGlyphs, EachEdgeShowsTheDoublePairExactlyWhereAnArmReachesIt) {
    for (const LineGlyph& g : kDoubleLineGlyphs) {
        const GlyphMask& mask = *BoardGlyphMask(g.c);
        const std::set<int> none;
        EXPECT_EQ(InkAlong(mask, Edge::Left), g.left ? kDoublePair : none) << Name(g.c);
        EXPECT_EQ(InkAlong(mask, Edge::Right), g.right ? kDoublePair : none) << Name(g.c);
        EXPECT_EQ(InkAlong(mask, Edge::Top), g.up ? kDoublePair : none) << Name(g.c);
        EXPECT_EQ(InkAlong(mask, Edge::Bottom), g.down ? kDoublePair : none) << Name(g.c);
    }
}

TEST(BoardGlyphs, DoubleLinesAreWholePixelStrokesOnRowsAndColumnsSixAndNine) {
    for (const LineGlyph& g : kDoubleLineGlyphs) {
        const GlyphMask& mask = *BoardGlyphMask(g.c);
        for (int y = 0; y < kGlyphCell; ++y) {
            for (int x = 0; x < kGlyphCell; ++x) {
                const int v = At(mask, x, y);
                EXPECT_TRUE(v == 0 || v == 255) << Name(g.c) << " at " << x << "," << y;
                const bool onStroke = x == 6 || x == 9 || y == 6 || y == 9;
                if (!onStroke) {
                    EXPECT_EQ(v, 0) << Name(g.c) << " off the strokes at " << x << "," << y;
                }
            }
        }
    }
}

// Around the centre each stroke passes a gap channel: the channel of an arm cuts the stroke
// facing it open, while on a side without an arm the stroke runs straight across.
TEST(BoardGlyphs, ChannelsOpenTowardsTheArmsAndStraightSidesStayClosed) {
    for (const LineGlyph& g : kDoubleLineGlyphs) {
        const GlyphMask& mask = *BoardGlyphMask(g.c);
        const struct {
            const char* side;
            bool arm;
            Pixel channel[2];
        } sides[] = {
            {"up", g.up, {{7, 6}, {8, 6}}},
            {"down", g.down, {{7, 9}, {8, 9}}},
            {"left", g.left, {{6, 7}, {6, 8}}},
            {"right", g.right, {{9, 7}, {9, 8}}},
        };
        for (const auto& side : sides) {
            for (const Pixel& p : side.channel) {
                EXPECT_EQ(At(mask, p.x, p.y), side.arm ? 0 : 255) << Name(g.c) << " towards " << side.side;
            }
        }
    }
}

TEST(BoardGlyphs, InteriorCrossLeavesBothChannelsEmptyAlongTheWholeCell) {
    const GlyphMask& mask = *BoardGlyphMask(u'╬');
    for (int i = 0; i < kGlyphCell; ++i) {
        for (int gap = 7; gap <= 8; ++gap) {
            EXPECT_EQ(At(mask, i, gap), 0) << "row " << gap << ", x " << i;
            EXPECT_EQ(At(mask, gap, i), 0) << "column " << gap << ", y " << i;
        }
    }
}

struct Stroke {
    const char* name;
    char16_t c;
    Pixel from, to;  // a straight run that must be inked without a break
};

TEST(BoardGlyphs, StraightSidesOfTeesAndCornerStrokesAreUnbroken) {
    const Stroke strokes[] = {
        {"top tee, upper line", u'╦', {0, 6}, {15, 6}},
        {"bottom tee, lower line", u'╩', {0, 9}, {15, 9}},
        {"left tee, left line", u'╠', {6, 0}, {6, 15}},
        {"right tee, right line", u'╣', {9, 0}, {9, 15}},
        {"top left, outer across", u'╔', {6, 6}, {15, 6}},
        {"top left, outer down", u'╔', {6, 6}, {6, 15}},
        {"top left, inner across", u'╔', {9, 9}, {15, 9}},
        {"top left, inner down", u'╔', {9, 9}, {9, 15}},
        {"top right, outer across", u'╗', {0, 6}, {9, 6}},
        {"top right, outer down", u'╗', {9, 6}, {9, 15}},
        {"top right, inner across", u'╗', {0, 9}, {6, 9}},
        {"top right, inner down", u'╗', {6, 9}, {6, 15}},
        {"bottom left, outer across", u'╚', {6, 9}, {15, 9}},
        {"bottom left, outer up", u'╚', {6, 0}, {6, 9}},
        {"bottom left, inner across", u'╚', {9, 6}, {15, 6}},
        {"bottom left, inner up", u'╚', {9, 0}, {9, 6}},
        {"bottom right, outer across", u'╝', {0, 9}, {9, 9}},
        {"bottom right, outer up", u'╝', {9, 0}, {9, 9}},
        {"bottom right, inner across", u'╝', {0, 6}, {6, 6}},
        {"bottom right, inner up", u'╝', {6, 0}, {6, 6}},
    };
    for (const Stroke& s : strokes) {
        const GlyphMask& mask = *BoardGlyphMask(s.c);
        for (int y = s.from.y; y <= s.to.y; ++y) {
            for (int x = s.from.x; x <= s.to.x; ++x) EXPECT_EQ(At(mask, x, y), 255) << s.name << " at " << x << "," << y;
        }
    }
}

TEST(BoardGlyphs, HeavyCrossFillsTheDoublePairSpanOverTheWholeCell) {
    const GlyphMask& mask = *BoardGlyphMask(u'╋');
    for (int y = 0; y < kGlyphCell; ++y) {
        for (int x = 0; x < kGlyphCell; ++x) {
            const bool inCross = (y >= 6 && y <= 9) || (x >= 6 && x <= 9);
            EXPECT_EQ(At(mask, x, y), inCross ? 255 : 0) << x << "," << y;
        }
    }
}

struct Stone {
    const char* name;
    char16_t c;
    double inner, outer;  // radii of the inked ring around the cell's centre (8, 8)
};

const Stone kStones[] = {
    {"black stone", u'●', 0.0, 7.5},
    {"white stone", u'○', 6.0, 7.5},
};

TEST(BoardGlyphs, StonesAreSymmetricAboutBothAxesAndTheDiagonal) {
    for (const Stone& s : kStones) {
        const GlyphMask& mask = *BoardGlyphMask(s.c);
        for (int y = 0; y < kGlyphCell; ++y) {
            for (int x = 0; x < kGlyphCell; ++x) {
                EXPECT_EQ(At(mask, x, y), At(mask, kLast - x, y)) << s.name << " at " << x << "," << y;
                EXPECT_EQ(At(mask, x, y), At(mask, x, kLast - y)) << s.name << " at " << x << "," << y;
                EXPECT_EQ(At(mask, x, y), At(mask, y, x)) << s.name << " at " << x << "," << y;
            }
        }
    }
}

TEST(BoardGlyphs, StonesCoverTheAreaOfTheirCircles) {
    const double pi = std::acos(-1.0);
    for (const Stone& s : kStones) {
        const GlyphMask& mask = *BoardGlyphMask(s.c);
        double area = 0;
        int partial = 0;
        for (const uint8_t v : mask) {
            area += v / 255.0;
            if (v != 0 && v != 255) ++partial;
        }
        EXPECT_NEAR(area, pi * (s.outer * s.outer - s.inner * s.inner), 1.0) << s.name;
        EXPECT_GT(partial, 0) << s.name << " has no anti-aliased edge";
        EXPECT_EQ(At(mask, 0, 0), 0) << s.name << " reaches the cell corner";
        EXPECT_GT(At(mask, 7, 0), 0) << s.name << " does not reach the top edge's middle";
    }
}

TEST(BoardGlyphs, BlackStoneIsFilledAndWhiteStoneHollow) {
    const GlyphMask& black = *BoardGlyphMask(u'●');
    const GlyphMask& white = *BoardGlyphMask(u'○');
    for (int y = 3; y <= 12; ++y) {
        for (int x = 3; x <= 12; ++x) {
            EXPECT_EQ(At(black, x, y), 255) << x << "," << y;
            const double dx = x + 0.5 - 8;
            const double dy = y + 0.5 - 8;
            // Pixels wholly inside radius 6 show the background through the ring.
            if (std::sqrt(dx * dx + dy * dy) + std::sqrt(0.5) <= 6.0) {
                EXPECT_EQ(At(white, x, y), 0) << x << "," << y;
            }
        }
    }
    // The ring itself is solid where it is widest inside a pixel: on the axes, 6.0 to 7.0.
    EXPECT_EQ(At(white, 14, 7), 255);
    EXPECT_EQ(At(white, 1, 8), 255);
    EXPECT_EQ(At(white, 7, 14), 255);
    EXPECT_EQ(At(white, 8, 1), 255);
}

TEST(BoardGlyphs, OtherCharactersHaveNoMask) {
    const char32_t others[] = {U'A', U' ', U'\r', U'\n', U'开', U'═', U'║', U'┼', U'◎', U'\U0001F600', 0};
    for (const char32_t c : others) EXPECT_EQ(BoardGlyphMask(c), nullptr) << static_cast<unsigned>(c);
}

}  // namespace
}  // namespace qorvel::ui
