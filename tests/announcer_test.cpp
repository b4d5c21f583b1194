// The announcer reads each handler's writes, not two views of the whole game: the captions'
// rule for one write of the board, and the announcer's words beside the words of the two
// views (ui::Announcement) over real games through the headless window.
#include <gtest/gtest.h>

#include <string>

#include "services/form_texts.h"
#include "tests/headless.h"
#include "ui/announcement.h"

namespace qorvel::testing {
namespace {

using texts::BoardWrite;

// The empty board with the glyph of (x, y) written over.
std::string With(std::string board, int x, int y, BoardGlyph glyph) {
    board.replace(static_cast<std::size_t>((y - 1) * 40 + 2 * (x - 1)), 2, GbkOf(glyph));
    return board;
}

TEST(BoardWrite, OnePointIsFoundWhereverItLies) {
    const std::string empty(texts::kEmptyBoard);
    const std::string corners = With(With(empty, 1, 1, BoardGlyph::BlackStone), 19, 19, BoardGlyph::WhiteStone);
    const struct {
        const char* name;
        std::string before;
        std::string after;
        BoardWrite::Kind kind;
        texts::BoardPoint point;
        std::optional<BoardGlyph> was;
        std::optional<BoardGlyph> is;
    } cases[] = {
        {"unchanged", empty, empty, BoardWrite::Kind::Unchanged, {}, {}, {}},
        {"firstByte", empty, With(empty, 1, 1, BoardGlyph::BlackStone), BoardWrite::Kind::OnePoint, {1, 1}, {},
         BoardGlyph::BlackStone},
        {"lastPoint", empty, With(empty, 19, 19, BoardGlyph::WhiteStone), BoardWrite::Kind::OnePoint, {19, 19}, {},
         BoardGlyph::WhiteStone},
        {"rowStart", empty, With(empty, 1, 2, BoardGlyph::WhiteStone), BoardWrite::Kind::OnePoint, {1, 2}, {},
         BoardGlyph::WhiteStone},
        {"rowEnd", empty, With(empty, 19, 7, BoardGlyph::BlackStone), BoardWrite::Kind::OnePoint, {19, 7}, {},
         BoardGlyph::BlackStone},
        {"removal", corners, With(corners, 19, 19, BoardGlyph::BottomRight), BoardWrite::Kind::OnePoint, {19, 19},
         BoardGlyph::WhiteStone, {}},
        {"colourTurned", corners, With(corners, 1, 1, BoardGlyph::WhiteStone), BoardWrite::Kind::OnePoint, {1, 1},
         BoardGlyph::BlackStone, BoardGlyph::WhiteStone},
        {"lineGlyphOnly", empty, With(empty, 4, 5, BoardGlyph::StarPoint), BoardWrite::Kind::OnePoint, {4, 5}, {}, {}},
        {"twoPoints", empty, corners, BoardWrite::Kind::Other, {}, {}, {}},
        {"oneByteOfTheGlyph", empty, std::string(empty).replace(41, 1, "\x41"), BoardWrite::Kind::OnePoint, {1, 2}, {},
         {}},
        {"rowEnds", empty, std::string(empty).replace(38, 2, "  "), BoardWrite::Kind::Other, {}, {}, {}},
        {"shorter", empty, empty.substr(0, 756), BoardWrite::Kind::Other, {}, {}, {}},
        {"equalButNoBoard", "abc", "abc", BoardWrite::Kind::Unchanged, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BoardWrite write = texts::ReadBoardWrite(c.before, c.after);
        ASSERT_EQ(write.kind, c.kind);
        if (c.kind != BoardWrite::Kind::OnePoint) continue;
        EXPECT_EQ(write.point, c.point);
        EXPECT_EQ(write.before, c.was);
        EXPECT_EQ(write.after, c.is);
    }
}

TEST(BoardWrite, StoneOnFindsStonesOnlyInTheirPlaces) {
    const std::string empty(texts::kEmptyBoard);
    EXPECT_FALSE(texts::StoneOn(empty));
    EXPECT_TRUE(texts::StoneOn(With(empty, 19, 19, BoardGlyph::WhiteStone)));
    EXPECT_TRUE(texts::StoneOn(With(empty, 1, 1, BoardGlyph::BlackStone)));
    // A stone's bytes across CR LF or in a glyph's second byte are no stone of the board's words.
    EXPECT_FALSE(texts::StoneOn(std::string(empty).replace(38, 2, GbkOf(BoardGlyph::BlackStone))));
    EXPECT_FALSE(texts::StoneOn(std::string(empty).replace(1, 2, GbkOf(BoardGlyph::BlackStone))));
    EXPECT_FALSE(texts::StoneOn(empty + std::string(GbkOf(BoardGlyph::BlackStone)))) << "beyond the board";
}

class AnnouncerGame : public HeadlessWindow {
protected:
    // Clicks `button` and expects the announcer's words to be those of the views before and
    // after the click.
    static void ClickAndCompare(ControlId button) {
        const ui::GameView before = ui::ViewOfGame(ui::Model());
        const std::string boardBefore = Board();
        Click(button);
        const bool boardWritten = button == 按钮3 || Board() != boardBefore;
        const std::string expected = ui::Announcement(before, ui::ViewOfGame(ui::Model()), boardWritten);
        EXPECT_EQ(ui::Model().LastAnnouncement(), expected) << "control " << Index(button);
    }
};

// Games of every action: starts, stones placed at the edges and corners and among others,
// refusals of each kind, removals, stops with stones left, resets of a played and an empty board.
TEST_F(AnnouncerGame, WordsAreThoseOfTheTwoViews) {
    const struct {
        ControlId button;
        const char* x;
        const char* y;
    } steps[] = {
        {按钮3, "", ""},   {按钮1, "", ""},     {按钮4, "1", "1"},  {按钮4, "19", "19"}, {按钮4, "1", "19"},
        {按钮4, "19", "1"}, {按钮4, "10", "10"}, {按钮4, "10", "10"}, {按钮4, "", ""},     {按钮4, "20", "3"},
        {按钮5, "4", "4"},  {按钮5, "19", "19"}, {按钮5, "1", "1"},  {按钮4, "1", "1"},   {按钮4, "4", "16"},
        {按钮1, "", ""},    {按钮3, "", ""},     {按钮3, "", ""},    {按钮1, "", ""},     {按钮4, "16", "4"},
        {按钮5, "16", "4"}, {按钮1, "", ""},     {按钮3, "", ""},
    };
    for (const auto& step : steps) {
        if (step.button == 按钮4 || step.button == 按钮5) Enter(step.x, step.y);
        ClickAndCompare(step.button);
        ui::ClearShownMessageBoxes();
    }
}

// A board written outside any handler, stones and all, is what the next handler's words start
// from: a stop and a reset speak of it as the views do.
TEST_F(AnnouncerGame, BoardWrittenBetweenHandlersIsReadAfresh) {
    Click(按钮1);
    Write(标签1, property::Caption, With(std::string(texts::kEmptyBoard), 5, 6, BoardGlyph::WhiteStone));
    Enter("5", "6");
    ClickAndCompare(按钮5);
    Write(标签1, property::Caption, With(std::string(texts::kEmptyBoard), 7, 8, BoardGlyph::BlackStone));
    ClickAndCompare(按钮1);
    ClickAndCompare(按钮3);
    EXPECT_EQ(ui::Model().LastAnnouncement(), Gbk("棋盘：空棋盘"));
}

}  // namespace
}  // namespace qorvel::testing
