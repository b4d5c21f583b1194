// What a screen reader says right after an action, so that a player who cannot see the board
// hears what the action did: decided here once, from what the action changed, and said by
// each backend through its platform's way of speaking for a control without the focus.
//
// Texts are GBK. The words of a stone are those of the board's description ("黑 4,4"), so
// what is announced and what the review commands read never disagree.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/form_texts.h"
#include "ui/form.h"

namespace qorvel::ui {

class ControlModel;

// What the window shows of the game at one moment, as a screen reader reads it.
struct GameView {
    std::string boardName;   // the board's accessible name: "棋盘"
    std::string stones;      // the board's description: "黑 4,4；白 16,16", or "空棋盘"
    std::string noStones;    // what the board's description says of an empty board: "空棋盘"
    std::string turn;        // 分组框1's caption: "目标位置（黑方执子）"
    std::string gameButton;  // 按钮1's caption: "开始" or "停止"
};

// The view of `model` right now.
GameView ViewOfGame(const ControlModel& model);

// The words for one action, from the view before and after it and whether it wrote the board
// (a reset writes the board even when it was empty already):
// - the game button renamed to 开始: "对局停止"; renamed to anything else: "对局开始，黑方执子",
//   the turn being what the group caption holds in its brackets;
// - during a game (the button reads anything but 开始), one stone more: "黑 4,4，白方执子";
//   one stone fewer: "白 16,16 已提走";
// - any other write of the board, and every write outside a game (a reset): its review
//   text, "棋盘：空棋盘";
// - nothing changed (a refused move, whose message box speaks for itself): "".
std::string Announcement(const GameView& before, const GameView& after, bool boardWritten);

// The same words, from what a click handler writes rather than from two views of the whole
// game: the control model tells it of every caption and text written, and of where each
// handler begins and ends. During a game each write of the board is read by the captions'
// own rule (services/form_texts.h, ReadBoardWrite), so a placement costs no description of
// the board; the board is described only when the words are its review text, and a board
// without stones not even then.
class ActionAnnouncer {
public:
    explicit ActionAnnouncer(const FormDescription& form);
    // The words are pointed at in the announcer itself.
    ActionAnnouncer(const ActionAnnouncer&) = delete;
    ActionAnnouncer& operator=(const ActionAnnouncer&) = delete;

    // A click handler is about to run.
    void Begin() {
        boardWritten_ = false;
        gameButtonWritten_ = false;
        boardChange_ = {};
    }
    // The caption or text of control `index` goes from `before` to `after`. Most writes are of
    // controls whose texts make no words (the coordinate boxes), and are passed over here.
    void Written(int index, std::string_view before, std::string_view after) {
        if (index == board_) {
            boardWritten_ = true;
            // Outside a game every write of the board is told as the board's review text: what
            // it changed is not read.
            if (inGame_) {
                BoardChanged(before, after);
            } else {
                boardChange_.kind = texts::BoardWrite::Kind::Other;
            }
        } else if (index == gameButton_) {
            GameButtonWritten(before, after);
        } else if (index == boardNamer_) {
            emptyReviewKnown_ = false;
        }
    }
    // The handler has run: the words for what it wrote since Begin, as Announcement says them.
    void End(const ControlModel& model);
    // The words of the last End, "" when the handler changed nothing to tell.
    const std::string& Said() const { return *said_; }

private:
    // The board went from `before` to `after` during a game.
    void BoardChanged(std::string_view before, std::string_view after);
    void GameButtonWritten(std::string_view before, std::string_view after);
    // The board's review text now, as the review commands read it.
    const std::string& BoardReview(const ControlModel& model);
    // The review text worked out afresh: of the stones on the board, and of a board without.
    const std::string& ReviewOfStones(const ControlModel& model);
    const std::string& ReviewOfNoStones(const ControlModel& model);

    int board_;
    int turn_;
    int gameButton_;
    int boardNamer_;  // the label whose caption may name the board, or -1
    bool inGame_;     // as 按钮1's caption says
    bool boardWritten_ = false;
    bool gameButtonWritten_ = false;
    std::string gameButtonBefore_;  // 按钮1's caption before its first write since Begin
    texts::BoardWrite boardChange_;  // what the board's writes since Begin changed together
    // The review text of a board without stones, worked out again once the board's name
    // changed; until then the last one, which the words of the last End may be.
    std::string emptyReview_;
    bool emptyReviewKnown_ = false;
    std::string review_;  // of a board with stones, the last asked for
    std::string words_;   // the words of the last End that are no review text
    // The words of the last End: words_, or a review text held above, which changes only when
    // an End asks for it again.
    const std::string* said_ = &words_;
};

// Two announcements said as one, so the second does not cut the first off: "停止，对局开始，黑方执子".
std::string Joined(std::string_view first, std::string_view then);

// What the review commands read of a described control: "棋盘：黑 4,4；白 16,16".
std::string ReviewText(std::string_view name, std::string_view description);

// What the review commands read of a described control, word by word: its name with the colon,
// then each stone with its separator ("棋盘：", "黑 4,4；", "白 16,16"), or the words of no
// stone ("棋盘：", "空棋盘"); a control without description is its name alone. Together they
// are ReviewText. A stone is one word: its colour and its point belong together.
std::vector<std::string> ReviewWords(std::string_view name, std::string_view description);

// What a player asking for the window's status hears: the last words announced (`lastSaid`),
// and, during a game, the side to move after them unless they said it already:
// "黑 4,4，白方执子", "白 16,16 已提走，黑方执子", "对局停止".
std::string StatusWords(std::string_view lastSaid, const GameView& now);
// The same, read off `model` right now: only the captions it needs, not the board.
std::string StatusWords(std::string_view lastSaid, const ControlModel& model);

// The side to move as the group caption says it in its brackets: "黑方执子" out of
// "目标位置（黑方执子）"; "" when the caption has none (services/form_texts.h, TurnOf).
std::string TurnWords(std::string_view caption);

}  // namespace qorvel::ui
