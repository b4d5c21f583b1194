// The five handlers through the headless runtime with the real form description.
#include <gtest/gtest.h>

#include "board/board_text.h"
#include "board/text.h"
#include "tests/headless.h"

namespace qorvel::testing {
namespace {

// Drives the button and overlay handlers with simulated clicks, presses and typed texts, and
// checks what the window then shows: captions, coordinate boxes, disabled states, board text and
// message boxes. Every test starts on a newly loaded window, because HeadlessWindow starts the
// services and loads the form in SetUp and stops them in TearDown. A game has to be started before
// stones can be placed or removed, so most tests begin with StartGame. The board is one GBK string
// of 40 bytes per row, 19 two-byte glyphs and a line break, so point (x, y) has the 1-based byte
// position 40 * (y - 1) + 2 * x - 1. The table-driven suites derive from the same fixture and run
// one test per row.
const std::string kNoGame = Gbk("目标位置");
const std::string kBlackToMove = Gbk("目标位置（黑方执子）");
const std::string kWhiteToMove = Gbk("目标位置（白方执子）");
const std::string kStart = Gbk("开始");
const std::string kStop = Gbk("停止");
const std::string kEnterCoordinates = Gbk("请输入坐标");
const std::string kOutOfRange = Gbk("棋盘尺寸为19×19");
const std::string kPointTaken = Gbk("此处已有棋子");
const std::string kPointEmpty = Gbk("此处没有棋子");

// Overlay pixel inside the cell of column or row k.
int PixelOf(int k) { return 16 * (k - 1) + 5; }

// Turns the raw input of HeadlessWindow into game steps. Place and Remove check nothing
// themselves, so each test decides whether the step should have been accepted, refused with a
// message or ignored.
class Handlers : public HeadlessWindow {
protected:
    // The same button starts and stops a game, so the caption is checked first: a click during a
    // running game would end it. ASSERT_EQ returns from this helper only, so after a mismatch the
    // click is skipped but the calling test goes on.
    void StartGame() {
        ASSERT_EQ(Read(按钮1, property::ButtonCaption), kStart);
        Click(按钮1);
    }
    void Place(std::string_view x, std::string_view y) {
        Enter(x, y);
        Click(按钮4);
    }
    void Remove(std::string_view x, std::string_view y) {
        Enter(x, y);
        Click(按钮5);
    }
    // Asserts the state of the game controls for "game in progress" or not.
    void ExpectGameControls(bool inProgress) {
        // The caption names what the next click will do, so a running game shows the stop text.
        EXPECT_EQ(Read(按钮1, property::ButtonCaption), inProgress ? kStop : kStart);
        // Button 3 clears the board and is the one control here that works the opposite way: it is
        // enabled only while no game runs.
        EXPECT_EQ(Disabled(按钮3), inProgress);
        for (ControlId control : {编辑框1, 编辑框2, 按钮4, 按钮5}) {
            // The control's name is added to the message because the loop would otherwise not tell
            // which of the four failed.
            EXPECT_EQ(Disabled(control), !inProgress) << ui::Model().Control(Index(control)).record->name;
        }
    }
};

TEST_F(Handlers, OneMoveByPointingThenPlacing) {
    StartGame();
    EXPECT_EQ(Turn(), kBlackToMove);
    // PixelOf gives 37 and 53, which lie in the third and fourth 16-pixel bands, so the boxes must
    // read 3 and 4.
    Press(PixelOf(3), PixelOf(4));
    EXPECT_EQ(Read(编辑框1, property::EditText), "3");
    EXPECT_EQ(Read(编辑框2, property::EditText), "4");

    Click(按钮4);
    const std::string board = Board();
    // 19 rows of 38 glyph bytes plus 18 two-byte line breaks make 722 + 36 = 758. Checking this
    // first also keeps the substr below within the text.
    ASSERT_EQ(board.size(), 758u);
    EXPECT_EQ(board.substr(124, 2), "\xA1\xF1");  // bytes 125 and 126: point (3, 4)
    EXPECT_EQ(Turn(), kWhiteToMove);
    // An accepted placement empties both boxes; a refused one leaves them as typed, which the
    // Messages suite checks.
    EXPECT_EQ(Read(编辑框1, property::EditText), "");
    EXPECT_EQ(Read(编辑框2, property::EditText), "");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Handlers, WholeGameAlternatesAndRemovalKeepsTheTurn) {
    StartGame();
    Place("4", "4");    // black
    Place("16", "4");   // white
    Place("10", "10");  // black
    Place("1", "19");   // white
    Remove("16", "4");  // white's stone off; black still to move
    EXPECT_EQ(Turn(), kBlackToMove);
    Place("19", "1");   // black
    EXPECT_EQ(Turn(), kWhiteToMove);
    // Picture prints row 1 first, so the stone at (19, 1) ends the top line and the one at (1, 19)
    // starts the bottom line. The removed stone at (16, 4) must show as a line glyph again.
    EXPECT_EQ(Picture(Board()),
              "..................X\n"
              "...................\n"
              "...................\n"
              "...X...............\n"
              "...................\n"
              "...................\n"
              "...................\n"
              "...................\n"
              "...................\n"
              ".........X.........\n"
              "...................\n"
              "...................\n"
              "...................\n"
              "...................\n"
              "...................\n"
              "...................\n"
              "...................\n"
              "...................\n"
              "O..................\n");
    EXPECT_TRUE(Boxes().empty());
}

// One refused input. The name becomes part of the test name, so it must be unique within the table
// and hold only letters, digits or underscores.
struct MessageCase {
    const char* name;
    std::string x;
    std::string y;
    bool remove;
    // Points at one of the constants at the top, which live as long as the program, so the row
    // stays valid whenever the test runs.
    const std::string* message;
    // GoogleTest finds this friend by argument-dependent lookup and prints the short name instead
    // of the raw contents of the struct.
    friend void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }
};

class Messages : public Handlers, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(Messages, ShowOneBoxAndChangeNothing) {
    const MessageCase& c = GetParam();
    StartGame();
    // The two stones give the table a black point, a white point and, elsewhere, empty points.
    // After them it is black's turn, and that must still hold after the refusal.
    Place("5", "5");  // black stone at (5, 5)
    Place("6", "6");  // white stone at (6, 6)
    const std::string board = Board();
    const std::string turn = Turn();

    Enter(c.x, c.y);
    Click(c.remove ? 按钮5 : 按钮4);

    // This has to be fatal, since the next line reads element 0.
    ASSERT_EQ(Boxes().size(), 1u);
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // macro arguments.
    EXPECT_EQ(Boxes()[0], (ui::ShownMessageBox{*c.message, 0x2030, "Velmar"}));
    EXPECT_EQ(Board(), board);
    EXPECT_EQ(Turn(), turn);
    EXPECT_EQ(Read(编辑框1, property::EditText), c.x);
    EXPECT_EQ(Read(编辑框2, property::EditText), c.y);
    ExpectGameControls(true);
}

// The rows also pin the order of the checks. "25" with an empty y asks for coordinates, so
// emptiness is tested before range, while a single blank counts as text and fails on range.
// 4294967297 is 2^32 + 1 and would become a valid 1 if the conversion kept only the low 32 bits;
// it must be refused.
INSTANTIATE_TEST_SUITE_P(
    Handlers, Messages,
    ::testing::Values(
        MessageCase{"XEmpty", "", "5", false, &kEnterCoordinates},
        MessageCase{"YEmpty", "5", "", false, &kEnterCoordinates},
        MessageCase{"EmptinessBeforeRange", "25", "", false, &kEnterCoordinates},
        MessageCase{"BothEmptyOnRemove", "", "", true, &kEnterCoordinates},
        MessageCase{"BlankIsNotEmpty", " ", "5", false, &kOutOfRange},
        MessageCase{"Zero", "0", "5", false, &kOutOfRange},
        MessageCase{"Negative", "-1", "5", false, &kOutOfRange},
        MessageCase{"Twenty", "20", "5", false, &kOutOfRange},
        MessageCase{"YTooLarge", "5", "99", false, &kOutOfRange},
        MessageCase{"NoDigits", "abc", "5", false, &kOutOfRange},
        MessageCase{"BeyondThirtyTwoBits", "99999999999", "5", false, &kOutOfRange},
        MessageCase{"WrapsToOneIn32Bits", "4294967297", "5", false, &kOutOfRange},
        MessageCase{"BelowThirtyTwoBits", "-99999999999", "5", true, &kOutOfRange},
        MessageCase{"RangeOnRemove", "1", "0", true, &kOutOfRange},
        MessageCase{"PlaceOnBlack", "5", "5", false, &kPointTaken},
        MessageCase{"PlaceOnWhite", "6", "6", false, &kPointTaken},
        MessageCase{"RemoveFromEmptyPoint", "7", "7", true, &kPointEmpty}),
    [](const ::testing::TestParamInfo<MessageCase>& row) { return row.param.name; });

struct AcceptedCase {
    const char* name;
    std::string x;
    std::string y;
    // The 1-based byte position where the stone's glyph starts; the test subtracts 1 to get a
    // string offset.
    int32_t position;
    friend void PrintTo(const AcceptedCase& c, std::ostream* os) { *os << c.name; }
};

class AcceptedTexts : public Handlers, public ::testing::WithParamInterface<AcceptedCase> {};

TEST_P(AcceptedTexts, PlaceAtTheConvertedPoint) {
    const AcceptedCase& c = GetParam();
    StartGame();
    Place(c.x, c.y);
    EXPECT_TRUE(Boxes().empty());
    // The first stone of a game is black, so its glyph is the expected one in every row.
    EXPECT_EQ(Board().substr(static_cast<std::size_t>(c.position - 1), 2), "\xA1\xF1");
}

// The positions follow the 40-byte rows: " 12" and "+3" give 40 * 2 + 2 * 12 - 1 = 103. "3.7" with
// "4" gives 125, the position of point (3, 4), so the fraction is cut off and not rounded up to 4.
INSTANTIATE_TEST_SUITE_P(
    Handlers, AcceptedTexts,
    ::testing::Values(AcceptedCase{"FullWidthDigits", Gbk("１９"), "1", 37},
                      AcceptedCase{"Fraction", "3.7", "4", 125},
                      AcceptedCase{"LeadingZero", "01", "1", 1},
                      AcceptedCase{"LeadingBlankAndSign", " 12", "+3", 103},
                      AcceptedCase{"IdeographicSpace", Gbk("　7"), "2", 53}),
    [](const ::testing::TestParamInfo<AcceptedCase>& row) { return row.param.name; });

struct RemovalCase {
    const char* name;
    std::string x;
    std::string y;
    std::string glyph;
    friend void PrintTo(const RemovalCase& c, std::ostream* os) { *os << c.name; }
};

class Removal : public Handlers, public ::testing::WithParamInterface<RemovalCase> {};

// Placing and then removing must restore the glyph that belongs to that very point, since corners,
// edges, star points and inner points differ. Comparing the whole board also shows that no
// neighbour was touched.
TEST_P(Removal, GivesBackTheEmptyBoardGlyph) {
    const RemovalCase& c = GetParam();
    StartGame();
    Place(c.x, c.y);
    Remove(c.x, c.y);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Board(), board::EmptyBoard());
    // A removal empties the coordinate boxes as a placement does.
    EXPECT_EQ(Read(编辑框1, property::EditText), "");
    EXPECT_EQ(Read(编辑框2, property::EditText), "");
    // The texts go through the program's own conversion, so a row such as "01" looks at the same
    // point as the handler did.
    const int32_t x = board::TextToInt(c.x);
    const int32_t y = board::TextToInt(c.y);
    EXPECT_EQ(Board().substr(static_cast<std::size_t>(board::PointPosition(x, y) - 1), 2), c.glyph);
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, Removal,
    ::testing::Values(RemovalCase{"Corner", "1", "1", Gbk("╔")},
                      RemovalCase{"TypedWithLeadingZero", "01", "1", Gbk("╔")},
                      RemovalCase{"RightEdge", "19", "7", Gbk("╣")},
                      RemovalCase{"BottomEdge", "10", "19", Gbk("╩")},
                      RemovalCase{"Interior", "5", "5", Gbk("╬")},
                      RemovalCase{"StarPoint", "4", "4", Gbk("╋")},
                      RemovalCase{"FarCorner", "19", "19", Gbk("╝")}),
    [](const ::testing::TestParamInfo<RemovalCase>& row) { return row.param.name; });

// Place, remove and place again on one point: the first stone is black, the removal leaves white
// to move, so the second stone must be white.
TEST_F(Handlers, RemovalNeverHandsTheTurnBack) {
    StartGame();
    Place("3", "3");
    Remove("3", "3");
    Place("3", "3");
    EXPECT_EQ(Board().substr(static_cast<std::size_t>(board::PointPosition(3, 3) - 1), 2),
              "\xA1\xF0");
    EXPECT_EQ(Turn(), kBlackToMove);
}

// Walks through one full cycle of start, stop, restart and reset on a single window, so each step
// relies on the state left by the one before.
TEST_F(Handlers, StartStopAndReset) {
    ExpectGameControls(false);
    EXPECT_EQ(Turn(), kNoGame);

    StartGame();
    ExpectGameControls(true);
    Place("4", "4");
    EXPECT_EQ(Turn(), kWhiteToMove);
    // The placement above has just emptied the boxes, so they are filled again; otherwise the
    // check after the stop could not show that stopping clears them.
    Enter("7", "8");

    Click(按钮1);  // stop: stones stay, boxes empty and disabled
    ExpectGameControls(false);
    EXPECT_EQ(Turn(), kNoGame);
    EXPECT_EQ(Read(编辑框1, property::EditText), "");
    EXPECT_EQ(Read(编辑框2, property::EditText), "");
    const std::string withStone = Board();
    // Makes the later comparisons with withStone meaningful: if the stone were gone already, a
    // kept board and a cleared one would look the same.
    EXPECT_NE(withStone, board::EmptyBoard());

    StartGame();  // black moves first again, on the same board
    EXPECT_EQ(Turn(), kBlackToMove);
    EXPECT_EQ(Board(), withStone);

    Click(按钮3);  // disabled during a game: nothing happens
    EXPECT_EQ(Board(), withStone);

    // A plain click is used because StartGame would fail here: a game is running and the button
    // shows the stop text. Stopping enables button 3, so the next click does clear the board.
    Click(按钮1);
    Click(按钮3);
    EXPECT_EQ(Board(), board::EmptyBoard());
    ExpectGameControls(false);
    Click(按钮3);  // on an empty board it writes the same text again
    EXPECT_EQ(Board(), board::EmptyBoard());
    EXPECT_TRUE(Boxes().empty());
}

// Each handler would leave a trace here: a placement would put down a stone and empty the boxes, a
// removal would show a message, and the press at (0, 0) would write "1". The "4" that remains
// rules these out.
TEST_F(Handlers, NoHandlerRunsOnDisabledControlsBeforeAGame) {
    Enter("4", "4");
    Click(按钮4);
    Click(按钮5);
    Press(0, 0);
    EXPECT_EQ(Board(), board::EmptyBoard());
    EXPECT_EQ(Read(编辑框1, property::EditText), "4");
    EXPECT_TRUE(Boxes().empty());
}

// One press on the overlay, h and v being its pixel coordinates, with the texts expected in the x
// and y boxes.
struct PickCase {
    const char* name;
    int h;
    int v;
    const char* x;
    const char* y;
    friend void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }
};

class Pointing : public Handlers, public ::testing::WithParamInterface<PickCase> {};

TEST_P(Pointing, FillsTheBoxesWithThePointNumbers) {
    const PickCase& c = GetParam();
    StartGame();
    Enter("7", "7");  // a press overwrites what was typed
    // The modifier keys are held down to show that they don't change the result.
    Press(c.h, c.v, keys::Ctrl | keys::Shift);
    EXPECT_EQ(Read(编辑框1, property::EditText), c.x);
    EXPECT_EQ(Read(编辑框2, property::EditText), c.y);
}

// Pixel 15 still belongs to point 1 and 16 starts point 2. 304 and 305 would give 20 but are held
// at 19, while 320 gives 320 / 16 + 1 = 21, so only the strip just past the last point is pulled
// back.
INSTANTIATE_TEST_SUITE_P(
    Handlers, Pointing,
    ::testing::Values(PickCase{"Origin", 0, 0, "1", "1"},
                      PickCase{"LastPixelOfFirstBand", 15, 15, "1", "1"},
                      PickCase{"SecondBand", 16, 16, "2", "2"},  // window pixel (26, 23), last of cell (1, 1)
                      PickCase{"AxesApart", 15, 16, "1", "2"},
                      PickCase{"FirstPixelOfColumn19", 288, 287, "19", "18"},
                      PickCase{"LastPixelsBeforeTheClamp", 303, 303, "19", "19"},
                      PickCase{"ClampedEdge", 305, 304, "19", "19"},
                      PickCase{"BeyondTheOverlayIsNotClamped", 320, 0, "21", "1"}),
    [](const ::testing::TestParamInfo<PickCase>& row) { return row.param.name; });

TEST_F(Handlers, PointingOutsideAGameWritesNothing) {
    // Pixel 100 would give point 7 in a running game, so empty boxes prove that the press was
    // ignored.
    Press(100, 100);
    EXPECT_EQ(Read(编辑框1, property::EditText), "");
    EXPECT_EQ(Read(编辑框2, property::EditText), "");
}

TEST_F(Handlers, SecondPressReplacesTheFirstAndADoubleClickRunsNothing) {
    StartGame();
    Press(PixelOf(2), PixelOf(3));
    Press(PixelOf(5), PixelOf(6));
    EXPECT_EQ(Read(编辑框1, property::EditText), "5");
    // The boxes must still hold 5 and 6 afterwards, and the placement that follows uses those
    // values.
    ui::Model().DoubleClick(Index(透明标签1));
    EXPECT_EQ(Read(编辑框1, property::EditText), "5");
    EXPECT_EQ(Read(编辑框2, property::EditText), "6");
    Click(按钮4);
    EXPECT_EQ(Board().substr(static_cast<std::size_t>(board::PointPosition(5, 6) - 1), 2), "\xA1\xF1");
}

// Checks the conversion without a window. The loop runs past 304 on purpose: the conversion itself
// does not clamp, so pixel 304 gives "20" here, although a press there fills in 19.
TEST(PixelToPoint, SixteenPixelsPerPoint) {
    for (int32_t pixel = 0; pixel < 400; ++pixel) {
        EXPECT_EQ(board::PixelToPoint(pixel), std::to_string(pixel / 16 + 1)) << pixel;
    }
}

}  // namespace
}  // namespace qorvel::testing
