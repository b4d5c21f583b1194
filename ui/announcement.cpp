#include "ui/announcement.h"

#include <algorithm>
#include <vector>

#include "services/form_texts.h"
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
constexpr std::string_view kOpenBracket = "\xA3\xA8";                         // （
constexpr std::string_view kCloseBracket = "\xA3\xA9";                        // ）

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

std::string WithTurn(std::string_view words, std::string_view turnCaption) {
    std::string said(words);
    const std::string turn = TurnWords(turnCaption);
    if (!turn.empty()) said.append(kComma).append(turn);
    return said;
}

std::string BoardChange(const GameView& before, const GameView& after) {
    // Outside a game the board changes only as a whole (a reset), even when one stone goes.
    if (after.gameButton == texts::kStartCaption) return ReviewText(after.boardName, after.stones);
    const std::vector<std::string_view> was = Stones(before.stones, before.noStones);
    const std::vector<std::string_view> is = Stones(after.stones, after.noStones);
    const std::vector<std::string_view> added = Missing(is, was);
    const std::vector<std::string_view> removed = Missing(was, is);
    const bool oneMore = added.size() == 1 && removed.empty() && is.size() == was.size() + 1;
    const bool oneFewer = removed.size() == 1 && added.empty() && was.size() == is.size() + 1;
    if (oneMore) return WithTurn(added.front(), after.turn);
    if (oneFewer) return std::string(removed.front()) + ' ' + std::string(kTakenAway);
    return ReviewText(after.boardName, after.stones);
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
    if (after.gameButton != before.gameButton) {
        if (after.gameButton == texts::kStartCaption) return std::string(kGameStopped);
        return WithTurn(kGameStarted, after.turn);
    }
    if (boardWritten) return BoardChange(before, after);
    return {};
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

std::string TurnWords(std::string_view caption) {
    const std::size_t open = FindCharacters(caption, kOpenBracket);
    if (open == std::string_view::npos) return {};
    const std::size_t begin = open + kOpenBracket.size();
    const std::size_t close = FindCharacters(caption, kCloseBracket, begin);
    if (close == std::string_view::npos) return {};
    return std::string(caption.substr(begin, close - begin));
}

}  // namespace qorvel::ui
