// What the screen reader is told after each action: the words for a change, and the words the
// real handlers produce through the headless window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/headless.h"
#include "ui/announcement.h"

namespace qorvel::testing {
namespace {

// Builds one view of the game from UTF-8 literals, converted to GBK like the words it is compared
// with. The board name and the words for an empty board are the same in each view, so a row varies
// just the stones, the caption and the button. An empty board is passed as 空棋盘, equal to noStones,
// not as an empty string.
ui::GameView View(const char* stones, const char* turn, const char* button) {
    return {.boardName = Gbk("棋盘"), .stones = Gbk(stones), .noStones = Gbk("空棋盘"),
            .turn = Gbk(turn), .gameButton = Gbk(button)};
}

TEST(Announcement, WordsForEachChange) {
    // The same change of the stones can need different words. lastStoneRemoved and resetOfOneStone
    // both go from 黑 4,4 to an empty board, but the first has the button at 停止 and is told as a
    // removal, the second has it at 开始 and is told as the whole board. stoneMoved loses one stone
    // and gains another, which is neither a placement nor a removal, so the board is read out
    // again.
    const struct {
        const char* name;
        ui::GameView before;
        ui::GameView after;
        // Needed because equal views are ambiguous: refusedMove and resetOfTheEmptyBoard each have
        // the same view before and after, yet the first must be silent and the second must say the
        // board is empty.
        bool boardWritten;
        const char* said;
    } cases[] = {
        {"start", View("空棋盘", "目标位置", "开始"), View("空棋盘", "目标位置（黑方执子）", "停止"), false,
         "对局开始，黑方执子"},
        {"startOnAPlayedBoard", View("黑 4,4", "目标位置", "开始"),
         View("黑 4,4", "目标位置（黑方执子）", "停止"), false, "对局开始，黑方执子"},
        {"stop", View("黑 4,4", "目标位置（白方执子）", "停止"), View("黑 4,4", "目标位置", "开始"), false,
         "对局停止"},
        {"firstStone", View("空棋盘", "目标位置（黑方执子）", "停止"),
         View("黑 4,4", "目标位置（白方执子）", "停止"), true, "黑 4,4，白方执子"},
        {"stoneBeforeOthers", View("黑 4,4", "目标位置（白方执子）", "停止"),
         View("白 1,1；黑 4,4", "目标位置（黑方执子）", "停止"), true, "白 1,1，黑方执子"},
        {"stoneAmongOthers", View("黑 4,4；黑 16,16", "目标位置（白方执子）", "停止"),
         View("黑 4,4；白 10,10；黑 16,16", "目标位置（黑方执子）", "停止"), true, "白 10,10，黑方执子"},
        {"turnWithoutBrackets", View("空棋盘", "目标位置", "停止"), View("黑 4,4", "目标位置", "停止"), true,
         "黑 4,4"},
        {"removal", View("黑 4,4；白 16,16", "目标位置（黑方执子）", "停止"),
         View("黑 4,4", "目标位置（黑方执子）", "停止"), true, "白 16,16 已提走"},
        {"lastStoneRemoved", View("黑 4,4", "目标位置（白方执子）", "停止"),
         View("空棋盘", "目标位置（白方执子）", "停止"), true, "黑 4,4 已提走"},
        {"reset", View("黑 4,4；白 16,16", "目标位置", "开始"), View("空棋盘", "目标位置", "开始"), true,
         "棋盘：空棋盘"},
        {"resetOfOneStone", View("黑 4,4", "目标位置", "开始"), View("空棋盘", "目标位置", "开始"), true,
         "棋盘：空棋盘"},
        {"resetOfTheEmptyBoard", View("空棋盘", "目标位置", "开始"), View("空棋盘", "目标位置", "开始"),
         true, "棋盘：空棋盘"},
        {"boardRewrittenWhole", View("黑 4,4", "目标位置", "停止"), View("白 1,1；白 2,2", "目标位置", "停止"),
         true, "棋盘：白 1,1；白 2,2"},
        {"stoneMoved", View("黑 4,4", "目标位置", "停止"), View("黑 5,5", "目标位置", "停止"), true,
         "棋盘：黑 5,5"},
        {"refusedMove", View("黑 4,4", "目标位置（白方执子）", "停止"),
         View("黑 4,4", "目标位置（白方执子）", "停止"), false, ""},
        {"turnOnlyChanged", View("黑 4,4", "目标位置（白方执子）", "停止"),
         View("黑 4,4", "目标位置（黑方执子）", "停止"), false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::Announcement(c.before, c.after, c.boardWritten), Gbk(c.said));
    }
}

// A separator stays at the end of the word before it: 黑 4,4；白 16,16 gives 棋盘：, then 黑 4,4；, then 白
// 16,16. An empty description leaves the name alone, without its colon.
TEST(Announcement, EachStoneIsOneReviewWord) {
    const struct {
        const char* description;
        std::vector<const char*> words;
    } cases[] = {
        {"黑 4,4；白 16,16", {"棋盘：", "黑 4,4；", "白 16,16"}},
        {"黑 1,1；白 19,19；黑 10,10；白 3,17", {"棋盘：", "黑 1,1；", "白 19,19；", "黑 10,10；", "白 3,17"}},
        {"黑 4,4", {"棋盘：", "黑 4,4"}},
        {"空棋盘", {"棋盘：", "空棋盘"}},
        {"", {"棋盘"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        std::vector<std::string> wanted;
        std::string whole;
        for (const char* word : c.words) {
            wanted.push_back(Gbk(word));
            whole += Gbk(word);
        }
        EXPECT_EQ(ui::ReviewWords(Gbk("棋盘"), Gbk(c.description)), wanted);
        // Joining the words with nothing added must give the review text byte for byte, so
        // splitting may neither drop nor double a separator.
        EXPECT_EQ(whole, ui::ReviewText(Gbk("棋盘"), Gbk(c.description))) << "the words make the review text";
    }
    // "；" is A3 BB: in "＃弧" (A3A3 BBA1) the trail byte of "＃" and the lead byte of "弧" make
    // those two bytes, and are no separator: only whole characters count.
    EXPECT_EQ(ui::ReviewWords(Gbk("棋盘"), "\xA3\xA3\xBB\xA1"), std::vector<std::string>({Gbk("棋盘："), "\xA3\xA3\xBB\xA1"}));
}

// The turn is added when a game is running, the caption holds a turn and the last words do not
// already say it. 白 16,16 已提走 gains ，黑方执子, while 黑 4,4，白方执子 stays as it is. In noTurnOutsideAGame
// the caption still holds a turn, but the button reads 开始, so nothing is added.
TEST(Announcement, StatusIsTheLastWordsAndTheTurn) {
    const struct {
        const char* name;
        const char* lastSaid;
        ui::GameView now;
        const char* status;
    } cases[] = {
        {"stoneSaysTheTurn", "黑 4,4，白方执子", View("黑 4,4", "目标位置（白方执子）", "停止"), "黑 4,4，白方执子"},
        {"removalGainsTheTurn", "白 16,16 已提走", View("黑 4,4", "目标位置（黑方执子）", "停止"),
         "白 16,16 已提走，黑方执子"},
        {"startSaysTheTurn", "对局开始，黑方执子", View("空棋盘", "目标位置（黑方执子）", "停止"), "对局开始，黑方执子"},
        {"noTurnOutsideAGame", "对局停止", View("黑 4,4", "目标位置（白方执子）", "开始"), "对局停止"},
        {"reset", "棋盘：空棋盘", View("空棋盘", "目标位置", "开始"), "棋盘：空棋盘"},
        {"nothingSaid", "", View("空棋盘", "目标位置", "开始"), ""},
        {"captionWithoutTurn", "黑 4,4", View("黑 4,4", "目标位置", "停止"), "黑 4,4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::StatusWords(Gbk(c.lastSaid), c.now), Gbk(c.status));
    }
}

// A caption without brackets, or with an opening bracket that is never closed, gives an empty
// string rather than a partial turn.
TEST(Announcement, TurnWordsAreWhatTheCaptionHoldsInBrackets) {
    const struct {
        const char* caption;
        const char* turn;
    } cases[] = {
        {"目标位置（黑方执子）", "黑方执子"}, {"目标位置（白方执子）", "白方执子"}, {"目标位置", ""},
        {"目标位置（未完", ""},               {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(ui::TurnWords(Gbk(c.caption)), Gbk(c.turn));
    }
    // A byte search would take the trail byte A3 of "＃" (A3A3) and the lead byte of "（" as a
    // bracket: only whole characters count.
    EXPECT_EQ(ui::TurnWords("\xA3\xA3\xA8\xBA\xDA\xA3\xA9"), "") << "no bracket in ＃汉）";
    EXPECT_EQ(ui::TurnWords(Gbk("＃（黑）")), Gbk("黑"));
}

class AnnouncedGame : public HeadlessWindow {
protected:
    // A refused action leaves this empty instead of keeping the words of the action before, so
    // each check below speaks of the latest click.
    static std::string Said() { return ui::Model().LastAnnouncement(); }
    static void Place(std::string_view x, std::string_view y) {
        Enter(x, y);
        Click(按钮4);
    }
    static void Remove(std::string_view x, std::string_view y) {
        Enter(x, y);
        Click(按钮5);
    }
};

// The game the screen-reader test plays, step by step, through the real handlers.
TEST_F(AnnouncedGame, EachActionOfAGameIsAnnouncedOnce) {
    Click(按钮1);
    EXPECT_EQ(Said(), Gbk("对局开始，黑方执子"));
    Place("4", "4");
    EXPECT_EQ(Said(), Gbk("黑 4,4，白方执子"));
    Place("16", "16");
    EXPECT_EQ(Said(), Gbk("白 16,16，黑方执子"));
    // Black's first stone still lies on 4,4, so the point is taken.
    Place("4", "4");
    EXPECT_EQ(Said(), "") << "a refused move is told by its message box alone";
    ASSERT_EQ(Boxes().size(), 1U);
    Place("", "");
    EXPECT_EQ(Said(), "") << "nor is a move without coordinates";
    Remove("16", "16");
    EXPECT_EQ(Said(), Gbk("白 16,16 已提走"));
    Remove("16", "16");
    EXPECT_EQ(Said(), "") << "removing from an empty point is refused";
    // Black moves here because neither the refusals nor the removal passed the turn on: the last
    // accepted move was white's 16,16.
    Place("10", "3");
    EXPECT_EQ(Said(), Gbk("黑 10,3，白方执子")) << "the removal kept black's turn";
    Click(按钮1);
    EXPECT_EQ(Said(), Gbk("对局停止"));
    Click(按钮3);
    EXPECT_EQ(Said(), Gbk("棋盘：空棋盘"));
    Click(按钮3);
    EXPECT_EQ(Said(), Gbk("棋盘：空棋盘")) << "a reset is heard even when the board was empty";
    // Leaves a single black stone in a stopped game, so the reset changes the stones just as
    // removing 4,4 would; the stopped state must tell the two apart.
    Click(按钮1);
    Place("4", "4");
    Click(按钮1);
    Click(按钮3);
    EXPECT_EQ(Said(), Gbk("棋盘：空棋盘")) << "a reset that takes one stone is no removal";
}

}  // namespace
}  // namespace qorvel::testing
