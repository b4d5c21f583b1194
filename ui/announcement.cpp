#include "ui/announcement.h"

#include <algorithm>
#include <vector>

#include "ui/accessible_texts.h"
#include "ui/control_model.h"
#include "ui/edit_rules.h"  // GbkCharacterLength

namespace qorvel::ui {
namespace {

constexpr std::string_view kGameStarted = "\xB6\xD4\xBE\xD6\xBF\xAA\xCA\xBC";  // 对局开始
constexpr std::string_view kGameStopped = "\xB6\xD4\xBE\xD6\xCD\xA3\xD6\xB9";  // 对局停止
constexpr std::string_view kTakenAway = "\xD2\xD1\xCC\xE1\xD7\xDF";           // 已提走
constexpr std::string_view kComma = "\xA3\xAC";                               // ，
constexpr std::string_view kColon = "\xA3\xBA";                               // ：

// What an action did to the stones, when it did one thing: put one down or took one off.
struct StoneStep {
    enum class Kind { Other, Placed, Removed };
    Kind kind = Kind::Other;
    std::string_view stone;                // "黑 4,4", from two views
    texts::BoardWrite change;              // or the point written
};

void AppendStone(std::string& said, const StoneStep& step) {
    if (!step.stone.empty()) {
        said.append(step.stone);
    } else if (const std::optional<BoardGlyph> stone = step.kind == StoneStep::Kind::Placed ? step.change.after
                                                                                           : step.change.before) {
        texts::AppendStoneWords(said, *stone, step.change.point);
    }
}

void AppendTurn(std::string& said, std::string_view turnCaption) {
    const std::string_view turn = texts::TurnOf(turnCaption);
    if (!turn.empty()) said.append(kComma).append(turn);
}

// The words of Announcement, from what the action changed: true when they are the board's
// review text, which the caller has or works out; otherwise they are put into `said`. The step
// is asked for only when the words need it. `inGame` is what the game button says after the
// action (texts::GameInProgress).
template <typename Step>
bool WordsOrReview(std::string& said, bool gameButtonRenamed, bool inGame, std::string_view turnCaption,
                   bool boardWritten, Step step) {
    said.clear();
    if (gameButtonRenamed) {
        if (!inGame) {
            said.assign(kGameStopped);
        } else {
            said.assign(kGameStarted);
            AppendTurn(said, turnCaption);
        }
        return false;
    }
    if (!boardWritten) return false;
    // Outside a game the board changes only as a whole (a reset), even when one stone goes.
    if (!inGame) return true;
    const StoneStep done = step();
    switch (done.kind) {
        case StoneStep::Kind::Placed:
            AppendStone(said, done);
            AppendTurn(said, turnCaption);
            return false;
        case StoneStep::Kind::Removed:
            AppendStone(said, done);
            said.append(" ").append(kTakenAway);
            return false;
        case StoneStep::Kind::Other: break;
    }
    return true;
}

// Where `what` begins in `text` at a character boundary, or npos: a byte search alone could
// match the trail byte of one character and the lead byte of the next.
std::size_t FindCharacters(std::string_view text, std::string_view what, std::size_t from = 0) {
    for (std::size_t at = from; at < text.size(); at += GbkCharacterLength(text, at)) {
        if (text.substr(at, what.size()) == what) return at;
    }
    return std::string_view::npos;
}

// The stones of a description, one entry each: "黑 4,4"; none for the words of no stone.
std::vector<std::string_view> Stones(std::string_view description, std::string_view noStones) {
    std::vector<std::string_view> stones;
    if (description == noStones) return stones;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = FindCharacters(description, texts::kStoneSeparator, begin);
        stones.push_back(description.substr(begin, end - begin));
        if (end == std::string_view::npos) return stones;
        begin = end + texts::kStoneSeparator.size();
    }
}

// The entries of `of` that `in` lacks.
std::vector<std::string_view> Missing(const std::vector<std::string_view>& of,
                                      const std::vector<std::string_view>& in) {
    std::vector<std::string_view> missing;
    for (const std::string_view entry : of) {
        if (std::find(in.begin(), in.end(), entry) == in.end()) missing.push_back(entry);
    }
    return missing;
}

StoneStep StepBetween(const std::vector<std::string_view>& was, const std::vector<std::string_view>& is) {
    const std::vector<std::string_view> added = Missing(is, was);
    const std::vector<std::string_view> removed = Missing(was, is);
    if (added.size() == 1 && removed.empty() && is.size() == was.size() + 1) {
        return {.kind = StoneStep::Kind::Placed, .stone = added.front(), .change = {}};
    }
    if (removed.size() == 1 && added.empty() && was.size() == is.size() + 1) {
        return {.kind = StoneStep::Kind::Removed, .stone = removed.front(), .change = {}};
    }
    return {};
}

// What the board's writes since Begin did together: one point's glyph changed, through any
// number of writes of that point alone, from no stone to a stone or back.
StoneStep StepOf(const texts::BoardWrite& change) {
    if (change.kind != texts::BoardWrite::Kind::OnePoint) return {};
    if (!change.before && change.after) return {.kind = StoneStep::Kind::Placed, .stone = {}, .change = change};
    if (change.before && !change.after) return {.kind = StoneStep::Kind::Removed, .stone = {}, .change = change};
    return {};
}

}  // namespace

GameView ViewOfGame(const ControlModel& model) {
    const int board = model.IndexOf(标签1);
    return {.boardName = AccessibleName(model, board),
            .stones = AccessibleDescription(model, board),
            .noStones = AccessibleDescriptionOf(model, board, texts::kEmptyBoard),
            .turn = model.Control(model.IndexOf(分组框1)).text,
            .gameButton = model.Control(model.IndexOf(按钮1)).text};
}

std::string Announcement(const GameView& before, const GameView& after, bool boardWritten) {
    std::string said;
    std::vector<std::string_view> was;
    std::vector<std::string_view> is;
    const bool review = WordsOrReview(said, after.gameButton != before.gameButton,
                                      texts::GameInProgress(after.gameButton), after.turn, boardWritten, [&] {
                                          was = Stones(before.stones, before.noStones);
                                          is = Stones(after.stones, after.noStones);
                                          return StepBetween(was, is);
                                      });
    return review ? ReviewText(after.boardName, after.stones) : said;
}

ActionAnnouncer::ActionAnnouncer(const FormDescription& form)
    : board_(ControlIndex(form, 标签1)),
      turn_(ControlIndex(form, 分组框1)),
      gameButton_(ControlIndex(form, 按钮1)),
      boardNamer_(-1),
      inGame_(gameButton_ >= 0 && texts::GameInProgress(form.controls[static_cast<std::size_t>(gameButton_)].text)) {
    if (board_ < 0) return;
    const ControlId namer = form.controls[static_cast<std::size_t>(board_)].accessible.labelledBy;
    if (namer != ControlId{0}) boardNamer_ = ControlIndex(form, namer);
}

void ActionAnnouncer::GameButtonWritten(std::string_view before, std::string_view after) {
    if (!gameButtonWritten_) gameButtonBefore_.assign(before);
    gameButtonWritten_ = true;
    inGame_ = texts::GameInProgress(after);
}

void ActionAnnouncer::BoardChanged(std::string_view before, std::string_view after) {
    using Kind = texts::BoardWrite::Kind;
    const texts::BoardWrite write = texts::ReadBoardWrite(before, after);
    if (write.kind == Kind::Unchanged) return;
    if (boardChange_.kind == Kind::Unchanged) {
        boardChange_ = write;
    } else if (write.kind == Kind::OnePoint && boardChange_.kind == Kind::OnePoint &&
               write.point == boardChange_.point) {
        boardChange_.after = write.after;  // the same point again: from its first glyph to this
    } else {
        boardChange_.kind = Kind::Other;
    }
}

inline const std::string& ActionAnnouncer::BoardReview(const ControlModel& model) {
    // The board's description puts its stones into words and nothing else, so a board without
    // stones has the review text of the empty board, worked out once.
    if (texts::StoneOn(model.Control(board_).text)) return ReviewOfStones(model);
    return emptyReviewKnown_ ? emptyReview_ : ReviewOfNoStones(model);
}

void ActionAnnouncer::End(const ControlModel& model) {
    // inGame_ follows every write of the game button, so its caption is compared only when
    // the handler wrote it.
    const bool renamed = gameButtonWritten_ && model.Control(gameButton_).text != gameButtonBefore_;
    const bool review = WordsOrReview(words_, renamed, inGame_, model.Control(turn_).text, boardWritten_,
                                      [&] { return StepOf(boardChange_); });
    said_ = review ? &BoardReview(model) : &words_;
}

const std::string& ActionAnnouncer::ReviewOfStones(const ControlModel& model) {
    review_ = ReviewText(AccessibleName(model, board_), AccessibleDescription(model, board_));
    return review_;
}

const std::string& ActionAnnouncer::ReviewOfNoStones(const ControlModel& model) {
    emptyReview_ =
        ReviewText(AccessibleName(model, board_), AccessibleDescriptionOf(model, board_, texts::kEmptyBoard));
    emptyReviewKnown_ = true;
    return emptyReview_;
}

std::string Joined(std::string_view first, std::string_view then) {
    if (first.empty()) return std::string(then);
    if (then.empty()) return std::string(first);
    return std::string(first).append(kComma).append(then);
}

std::string ReviewText(std::string_view name, std::string_view description) {
    std::string text(name);
    if (!description.empty()) text.append(kColon).append(description);
    return text;
}

std::vector<std::string> ReviewWords(std::string_view name, std::string_view description) {
    if (description.empty()) return {std::string(name)};
    std::vector<std::string> words{std::string(name).append(kColon)};
    std::size_t begin = 0;
    for (;;) {
        const std::size_t separator = FindCharacters(description, texts::kStoneSeparator, begin);
        if (separator == std::string_view::npos) {
            words.emplace_back(description.substr(begin));
            return words;
        }
        const std::size_t end = separator + texts::kStoneSeparator.size();
        words.emplace_back(description.substr(begin, end - begin));
        begin = end;
    }
}

std::string StatusWords(std::string_view lastSaid, const GameView& now) {
    const std::string turn = now.gameButton == texts::kStartCaption ? std::string() : TurnWords(now.turn);
    if (turn.empty() || FindCharacters(lastSaid, turn) != std::string_view::npos) return std::string(lastSaid);
    return Joined(lastSaid, turn);
}

std::string StatusWords(std::string_view lastSaid, const ControlModel& model) {
    GameView now;
    now.turn = model.Control(model.IndexOf(分组框1)).text;
    now.gameButton = model.Control(model.IndexOf(按钮1)).text;
    return StatusWords(lastSaid, now);
}

std::string TurnWords(std::string_view caption) { return std::string(texts::TurnOf(caption)); }

}  // namespace qorvel::ui
