// The built-in board glyphs, checked by their pixels at every common device pixel ratio: the
// empty board is composed from the masks cell by cell, exactly as a label draws it, and
// every pair of neighbouring cells must join. The double-line geometry is read from the
// pixels of one glyph and every other glyph is held to it.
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
    const int last = mask.Side() - 1;
    for (int i = 0; i <= last; ++i) {
        const int value = edge == Edge::Left    ? mask.At(0, i)
                          : edge == Edge::Right ? mask.At(last, i)
                          : edge == Edge::Top   ? mask.At(i, 0)
                                                : mask.At(i, last);
        if (value != 0) ink.insert(i);
    }
    return ink;
}

std::set<int> Span(int first, int last) {
    std::set<int> span;
    for (int i = first; i <= last; ++i) span.insert(i);
    return span;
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

struct LineGlyph {
    char16_t c;
    bool left, right, up, down;  // the arms, each running to its edge
};

const LineGlyph kDoubleLineGlyphs[] = {
    {u'╔', false, true, false, true}, {u'╗', true, false, false, true},
    {u'╚', false, true, true, false}, {u'╝', true, false, true, false},
    {u'╦', true, true, false, true},  {u'╩', true, true, true, false},
    {u'╠', false, true, true, true},  {u'╣', true, false, true, true},
    {u'╬', true, true, true, true},
};

const char16_t kAllGlyphs[] = {u'╔', u'╗', u'╚', u'╝', u'╦', u'╩', u'╠', u'╣', u'╬', u'╋', u'●', u'○'};

// The two strokes of a double line as the interior cross shows them on its left edge.
struct Pair {
    int nearFirst = 0, nearLast = 0, farFirst = 0, farLast = 0;
    std::set<int> Strokes() const {
        std::set<int> strokes = Span(nearFirst, nearLast);
        strokes.merge(Span(farFirst, farLast));
        return strokes;
    }
    std::set<int> Heavy() const { return Span(nearFirst, farLast); }
    bool OnStroke(int i) const { return (i >= nearFirst && i <= nearLast) || (i >= farFirst && i <= farLast); }
    bool InGap(int i) const { return i > nearLast && i < farFirst; }
};

class BoardGlyphs : public ::testing::TestWithParam<double> {
protected:
    int Side() const { return GlyphCellPixels(GetParam()); }
    int Last() const { return Side() - 1; }
    const GlyphMask& Mask(char32_t c) const { return *BoardGlyphMask(c, Side()); }

    // Reads the pair off the pixels: the first two runs of ink down the left edge of ╬.
    Pair ReadPair() const {
        const GlyphMask& mask = Mask(U'╬');
        std::vector<int> edges;  // where ink starts and ends
        for (int y = 0; y <= Last(); ++y) {
            const bool ink = mask.At(0, y) != 0, before = y > 0 && mask.At(0, y - 1) != 0;
            if (ink && !before) edges.push_back(y);
            if (!ink && before) edges.push_back(y - 1);
        }
        if (edges.size() != 4) return {};
        return {edges[0], edges[1], edges[2], edges[3]};
    }

    // Two facing edges join when they are the same pixels, or when the heavy cross meets a
    // double line: its solid span then covers both strokes, without a step on either side.
    bool Joins(const std::set<int>& a, const std::set<int>& b) const {
        const Pair pair = ReadPair();
        if (a == b) return !a.empty();
        return (a == pair.Heavy() && b == pair.Strokes()) || (a == pair.Strokes() && b == pair.Heavy());
    }
};

INSTANTIATE_TEST_SUITE_P(Ratios, BoardGlyphs, ::testing::Values(1.0, 1.25, 1.5, 1.75, 2.0),
                         [](const ::testing::TestParamInfo<double>& param) {
                             return "x" + std::to_string(static_cast<int>(std::lround(param.param * 100)));
                         });

TEST(GlyphCellPixels, IsSixteenDevicePixelsTimesTheRatio) {
    const struct {
        double ratio;
        int side;
    } cases[] = {{1.0, 16}, {1.25, 20}, {1.5, 24}, {1.75, 28}, {2.0, 32}, {3.0, 48}, {0.0, 16}, {-1.0, 16}};
    for (const auto& c : cases) EXPECT_EQ(GlyphCellPixels(c.ratio), c.side) << c.ratio;
}

TEST_P(BoardGlyphs, EveryGlyphHasAMaskOfTheDeviceCell) {
    for (const char16_t c : kAllGlyphs) {
        const GlyphMask* mask = BoardGlyphMask(c, Side());
        ASSERT_NE(mask, nullptr) << Name(c);
        EXPECT_EQ(mask->Side(), Side()) << Name(c);
        EXPECT_EQ(mask->Coverage().size(), static_cast<std::size_t>(Side() * Side())) << Name(c);
        EXPECT_TRUE(IsBoardGlyph(c)) << Name(c);
    }
}

// Every stroke is the same whole number of device pixels, about the ratio and at least one;
// the gap between the two is even on both sides of the centre line.
TEST_P(BoardGlyphs, DoubleLineStrokesAreEvenAndThePairCentred) {
    const Pair pair = ReadPair();
    const int stroke = pair.nearLast - pair.nearFirst + 1;
    EXPECT_EQ(pair.farLast - pair.farFirst + 1, stroke);
    EXPECT_EQ(stroke, std::max(1L, std::lround(GetParam())));
    EXPECT_EQ(pair.nearFirst + pair.farLast, Last()) << "the pair is off the cell's centre";
    EXPECT_EQ(pair.nearLast + pair.farFirst, Last());
    EXPECT_GE(pair.farFirst - pair.nearLast - 1, stroke) << "the gap is narrower than a stroke";
}

TEST(BoardGlyphsAtOne, StrokesLieOnRowsSixAndNine) {
    const GlyphMask& mask = *BoardGlyphMask(U'╬');
    EXPECT_EQ(InkAlong(mask, Edge::Left), (std::set<int>{6, 9}));
    EXPECT_EQ(InkAlong(*BoardGlyphMask(U'╋'), Edge::Top), (std::set<int>{6, 7, 8, 9}));
}

TEST(BoardGlyphsAtOne, WhiteStoneRingIsSolidWhereItIsWidestInAPixel) {
    // On the axes the ring covers radius 6.0 to 7.0 of a pixel's width.
    const GlyphMask& white = *BoardGlyphMask(U'○');
    EXPECT_EQ(white.At(14, 7), 255);
    EXPECT_EQ(white.At(1, 8), 255);
    EXPECT_EQ(white.At(7, 14), 255);
    EXPECT_EQ(white.At(8, 1), 255);
}

TEST(BoardGlyphsAtTwo, AreTheOnePixelGeometryDoubled) {
    for (const char16_t c : {u'╔', u'╗', u'╚', u'╝', u'╦', u'╩', u'╠', u'╣', u'╬', u'╋'}) {
        const GlyphMask& one = *BoardGlyphMask(c, 16);
        const GlyphMask& two = *BoardGlyphMask(c, 32);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) ASSERT_EQ(two.At(x, y), one.At(x / 2, y / 2)) << Name(c) << " at " << x << "," << y;
        }
    }
}

TEST_P(BoardGlyphs, NeighbouringCellsOfTheEmptyBoardJoin) {
    const std::vector<std::u16string> rows = EmptyBoardRows();
    ASSERT_EQ(rows.size(), 19u);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ASSERT_EQ(rows[r].size(), 19u);
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            ASSERT_TRUE(IsBoardGlyph(rows[r][c])) << Name(rows[r][c]);
            const GlyphMask& cell = Mask(rows[r][c]);
            if (c + 1 < rows[r].size()) {
                EXPECT_TRUE(Joins(InkAlong(cell, Edge::Right), InkAlong(Mask(rows[r][c + 1]), Edge::Left)))
                    << "row " << r + 1 << ", columns " << c + 1 << " and " << c + 2;
            }
            if (r + 1 < rows.size()) {
                EXPECT_TRUE(Joins(InkAlong(cell, Edge::Bottom), InkAlong(Mask(rows[r + 1][c]), Edge::Top)))
                    << "column " << c + 1 << ", rows " << r + 1 << " and " << r + 2;
            }
        }
    }
}

TEST_P(BoardGlyphs, NothingRunsOffTheOutsideOfTheBoard) {
    const std::vector<std::u16string> rows = EmptyBoardRows();
    ASSERT_EQ(rows.size(), 19u);
    for (std::size_t i = 0; i < 19; ++i) {
        EXPECT_TRUE(InkAlong(Mask(rows.front()[i]), Edge::Top).empty()) << "top, column " << i + 1;
        EXPECT_TRUE(InkAlong(Mask(rows.back()[i]), Edge::Bottom).empty()) << "bottom, column " << i + 1;
        EXPECT_TRUE(InkAlong(Mask(rows[i].front()), Edge::Left).empty()) << "left, row " << i + 1;
        EXPECT_TRUE(InkAlong(Mask(rows[i].back()), Edge::Right).empty()) << "right, row " << i + 1;
    }
}

TEST_P(BoardGlyphs, EachEdgeShowsThePairExactlyWhereAnArmReachesIt) {
    const std::set<int> pair = ReadPair().Strokes(), none;
    for (const LineGlyph& g : kDoubleLineGlyphs) {
        const GlyphMask& mask = Mask(g.c);
        EXPECT_EQ(InkAlong(mask, Edge::Left), g.left ? pair : none) << Name(g.c);
        EXPECT_EQ(InkAlong(mask, Edge::Right), g.right ? pair : none) << Name(g.c);
        EXPECT_EQ(InkAlong(mask, Edge::Top), g.up ? pair : none) << Name(g.c);
        EXPECT_EQ(InkAlong(mask, Edge::Bottom), g.down ? pair : none) << Name(g.c);
    }
}

TEST_P(BoardGlyphs, DoubleLinesAreWholePixelsOnTheStrokesOnly) {
    const Pair pair = ReadPair();
    for (const LineGlyph& g : kDoubleLineGlyphs) {
        const GlyphMask& mask = Mask(g.c);
        for (int y = 0; y <= Last(); ++y) {
            for (int x = 0; x <= Last(); ++x) {
                const int v = mask.At(x, y);
                ASSERT_TRUE(v == 0 || v == 255) << Name(g.c) << " at " << x << "," << y;
                if (!pair.OnStroke(x) && !pair.OnStroke(y)) {
                    ASSERT_EQ(v, 0) << Name(g.c) << " off the strokes at " << x << "," << y;
                }
            }
        }
    }
}

// Around the centre each stroke passes a gap channel: the channel of an arm cuts the stroke
// facing it open, while on a side without an arm the stroke runs straight across.
TEST_P(BoardGlyphs, ChannelsOpenTowardsTheArmsAndStraightSidesStayClosed) {
    const Pair p = ReadPair();
    for (const LineGlyph& g : kDoubleLineGlyphs) {
        const GlyphMask& mask = Mask(g.c);
        for (int along = p.nearLast + 1; along < p.farFirst; ++along) {
            for (int stroke = p.nearFirst; stroke <= p.nearLast; ++stroke) {
                const int far = Last() - stroke;
                EXPECT_EQ(mask.At(along, stroke), g.up ? 0 : 255) << Name(g.c) << " towards up";
                EXPECT_EQ(mask.At(along, far), g.down ? 0 : 255) << Name(g.c) << " towards down";
                EXPECT_EQ(mask.At(stroke, along), g.left ? 0 : 255) << Name(g.c) << " towards left";
                EXPECT_EQ(mask.At(far, along), g.right ? 0 : 255) << Name(g.c) << " towards right";
            }
        }
    }
}

TEST_P(BoardGlyphs, InteriorCrossLeavesBothChannelsEmptyAlongTheWholeCell) {
    const Pair pair = ReadPair();
    const GlyphMask& mask = Mask(U'╬');
    for (int i = 0; i <= Last(); ++i) {
        for (int gap = pair.nearLast + 1; gap < pair.farFirst; ++gap) {
            EXPECT_EQ(mask.At(i, gap), 0) << "row " << gap << ", x " << i;
            EXPECT_EQ(mask.At(gap, i), 0) << "column " << gap << ", y " << i;
        }
    }
}

// Positions in a cell named by the pair, so one table holds at every size.
enum class At { Zero, NearFirst, NearLast, FarFirst, FarLast, Last };

struct Stroke {
    const char* name;
    char16_t c;
    bool across;       // a horizontal run, else a vertical one
    bool nearStroke;   // on the near stroke's rows (columns), else the far one's
    At from, to;       // along the run
};

TEST_P(BoardGlyphs, StraightSidesOfTeesAndCornerStrokesAreUnbroken) {
    using enum At;
    const Stroke strokes[] = {
        {"top tee, upper line", u'╦', true, true, Zero, Last},
        {"bottom tee, lower line", u'╩', true, false, Zero, Last},
        {"left tee, left line", u'╠', false, true, Zero, Last},
        {"right tee, right line", u'╣', false, false, Zero, Last},
        {"top left, outer across", u'╔', true, true, NearFirst, Last},
        {"top left, outer down", u'╔', false, true, NearFirst, Last},
        {"top left, inner across", u'╔', true, false, FarFirst, Last},
        {"top left, inner down", u'╔', false, false, FarFirst, Last},
        {"top right, outer across", u'╗', true, true, Zero, FarLast},
        {"top right, outer down", u'╗', false, false, NearFirst, Last},
        {"top right, inner across", u'╗', true, false, Zero, NearLast},
        {"top right, inner down", u'╗', false, true, FarFirst, Last},
        {"bottom left, outer across", u'╚', true, false, NearFirst, Last},
        {"bottom left, outer up", u'╚', false, true, Zero, FarLast},
        {"bottom left, inner across", u'╚', true, true, FarFirst, Last},
        {"bottom left, inner up", u'╚', false, false, Zero, NearLast},
        {"bottom right, outer across", u'╝', true, false, Zero, FarLast},
        {"bottom right, outer up", u'╝', false, false, Zero, FarLast},
        {"bottom right, inner across", u'╝', true, true, Zero, NearLast},
        {"bottom right, inner up", u'╝', false, true, Zero, NearLast},
    };
    const Pair p = ReadPair();
    const auto position = [&](At at) {
        switch (at) {
            case Zero: return 0;
            case NearFirst: return p.nearFirst;
            case NearLast: return p.nearLast;
            case FarFirst: return p.farFirst;
            case FarLast: return p.farLast;
            case Last: return this->Last();
        }
        return 0;
    };
    for (const Stroke& s : strokes) {
        const GlyphMask& mask = Mask(s.c);
        const int first = s.nearStroke ? p.nearFirst : p.farFirst;
        const int last = s.nearStroke ? p.nearLast : p.farLast;
        for (int across = first; across <= last; ++across) {
            for (int along = position(s.from); along <= position(s.to); ++along) {
                const int x = s.across ? along : across, y = s.across ? across : along;
                EXPECT_EQ(mask.At(x, y), 255) << s.name << " at " << x << "," << y;
            }
        }
    }
}

TEST_P(BoardGlyphs, HeavyCrossFillsThePairSpanOverTheWholeCell) {
    const Pair p = ReadPair();
    const GlyphMask& mask = Mask(U'╋');
    for (int y = 0; y <= Last(); ++y) {
        for (int x = 0; x <= Last(); ++x) {
            const bool inCross = (y >= p.nearFirst && y <= p.farLast) || (x >= p.nearFirst && x <= p.farLast);
            ASSERT_EQ(mask.At(x, y), inCross ? 255 : 0) << x << "," << y;
        }
    }
}

// A backend that draws line glyphs as rectangles of its own draws exactly the mask.
TEST_P(BoardGlyphs, BoxesCoverExactlyTheMask) {
    for (const char16_t c : kAllGlyphs) {
        const std::vector<GlyphBox> boxes = BoardGlyphBoxes(c, Side());
        const bool stone = c == u'●' || c == u'○';
        EXPECT_EQ(boxes.empty(), stone) << Name(c);
        if (stone) continue;
        GlyphMask filled(Side());
        for (const GlyphBox& box : boxes) {
            ASSERT_TRUE(box.left >= 0 && box.top >= 0 && box.right <= Last() && box.bottom <= Last()) << Name(c);
            for (int y = box.top; y <= box.bottom; ++y) {
                for (int x = box.left; x <= box.right; ++x) filled.At(x, y) = 255;
            }
        }
        EXPECT_EQ(filled.Coverage(), Mask(c).Coverage()) << Name(c);
    }
}

struct Stone {
    const char* name;
    char16_t c;
    double inner, outer;  // radii of the inked ring around the centre, for a 16-pixel cell
};

const Stone kStones[] = {
    {"black stone", u'●', 0.0, 7.5},
    {"white stone", u'○', 6.0, 7.5},
};

// Round and centred on the point: symmetric about both axes and the diagonal.
TEST_P(BoardGlyphs, StonesAreSymmetricAboutBothAxesAndTheDiagonal) {
    for (const Stone& s : kStones) {
        const GlyphMask& mask = Mask(s.c);
        for (int y = 0; y <= Last(); ++y) {
            for (int x = 0; x <= Last(); ++x) {
                ASSERT_EQ(mask.At(x, y), mask.At(Last() - x, y)) << s.name << " at " << x << "," << y;
                ASSERT_EQ(mask.At(x, y), mask.At(x, Last() - y)) << s.name << " at " << x << "," << y;
                ASSERT_EQ(mask.At(x, y), mask.At(y, x)) << s.name << " at " << x << "," << y;
            }
        }
    }
}

// Anti-aliased at the device resolution: the edge is partly covered pixels one device pixel
// deep, not blocks of a stretched 16-pixel disc.
TEST_P(BoardGlyphs, StonesCoverTheirCirclesWithASoftEdgeOnePixelDeep) {
    const double pi = std::acos(-1.0);
    const double scale = Side() / 16.0;
    for (const Stone& s : kStones) {
        const GlyphMask& mask = Mask(s.c);
        double area = 0;
        int partial = 0;
        for (int y = 0; y <= Last(); ++y) {
            for (int x = 0; x <= Last(); ++x) {
                const int v = mask.At(x, y);
                area += v / 255.0;
                if (v != 0 && v != 255) ++partial;
                // A pixel wholly inside or wholly outside the ring is solid or empty.
                const double dx = x + 0.5 - Side() / 2.0, dy = y + 0.5 - Side() / 2.0;
                const double d = std::sqrt(dx * dx + dy * dy), half = std::sqrt(0.5);
                const double inner = s.inner * scale, outer = s.outer * scale;
                if (d + half <= outer && (inner == 0 || d - half >= inner)) {
                    ASSERT_EQ(v, 255) << s.name << " at " << x << "," << y;
                }
                if (d - half >= outer || (inner > 0 && d + half <= inner)) {
                    ASSERT_EQ(v, 0) << s.name << " at " << x << "," << y;
                }
            }
        }
        const double circle = pi * (s.outer * s.outer - s.inner * s.inner) * scale * scale;
        EXPECT_NEAR(area, circle, scale) << s.name;
        EXPECT_GT(partial, 0) << s.name << " has no anti-aliased edge";
        EXPECT_EQ(mask.At(0, 0), 0) << s.name << " reaches the cell corner";
    }
}

TEST(BoardGlyphMask, OtherCharactersHaveNone) {
    const char32_t others[] = {U'A', U' ', U'\r', U'\n', U'开', U'═', U'║', U'┼', U'◎', U'\U0001F600', 0};
    for (const char32_t c : others) {
        EXPECT_EQ(BoardGlyphMask(c), nullptr) << static_cast<unsigned>(c);
        EXPECT_FALSE(IsBoardGlyph(c)) << static_cast<unsigned>(c);
        EXPECT_TRUE(BoardGlyphBoxes(c).empty()) << static_cast<unsigned>(c);
    }
}

}  // namespace
}  // namespace qorvel::ui
