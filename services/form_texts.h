// The texts the form stores that the handlers also write or compare: the empty board, which
// the form gives 标签1 and ResetBoard writes back, the captions that mean "no game in
// progress", and the words of the board's description. Defined once here, beside the
// services, so both sides of the seam use the same bytes; and beside them the one rule for
// reading the game back out of those captions (the last part), which the announcements are
// told. Constant data and small functions with no include beyond the standard library and
// the glyph table, so board/ takes it as it takes services/services.h. Texts are GBK,
// written as escaped bytes with what they spell beside them.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "services/board_glyphs.h"

namespace qorvel::texts {

inline constexpr std::string_view kTargetCaption = "\xC4\xBF\xB1\xEA\xCE\xBB\xD6\xC3";  // 目标位置
// 分组框1 during a game, naming the side to move.
inline constexpr std::string_view kBlackToMove =
    "\xC4\xBF\xB1\xEA\xCE\xBB\xD6\xC3\xA3\xA8\xBA\xDA\xB7\xBD\xD6\xB4\xD7\xD3\xA3\xA9";  // 目标位置（黑方执子）
inline constexpr std::string_view kWhiteToMove =
    "\xC4\xBF\xB1\xEA\xCE\xBB\xD6\xC3\xA3\xA8\xB0\xD7\xB7\xBD\xD6\xB4\xD7\xD3\xA3\xA9";  // 目标位置（白方执子）
inline constexpr std::string_view kStartCaption = "\xBF\xAA\xCA\xBC";                  // 开始

// ---- The board's description: "黑 4,4；白 16,16", or "空棋盘" (board/board_text.h).

// Between the stones of the board's description, which the describer writes and the
// announcements split into stones.
inline constexpr std::string_view kStoneSeparator = "\xA3\xBB";    // ；
inline constexpr std::string_view kBlackWord = "\xBA\xDA";         // 黑
inline constexpr std::string_view kWhiteWord = "\xB0\xD7";         // 白
inline constexpr std::string_view kNoStones = "\xBF\xD5\xC6\xE5\xC5\xCC";  // 空棋盘

// ---- The empty board: 19 rows of 19 two-byte glyphs, CR LF between rows and none after
// the last, 758 bytes (board/board_text.h explains the board text it starts).

inline constexpr std::size_t kBoardTextBytes = 758;
inline constexpr int32_t kBoardSize = 19;

// The glyph the empty board holds at point (x, y), 1 to 19 each: the first matching row of
// the rule table wins.
constexpr BoardGlyph EmptyBoardGlyphAt(int32_t x, int32_t y) {
    const auto isEdge = [](int32_t v) { return v == 1 || v == kBoardSize; };
    const auto isStarLine = [](int32_t v) { return v == 4 || v == 10 || v == 16; };
    if (x == 1 && !isEdge(y)) return BoardGlyph::LeftEdge;
    if (!isEdge(x) && y == 1) return BoardGlyph::TopEdge;
    if (x == 1 && y == 1) return BoardGlyph::TopLeft;
    if (x == 1 && y == kBoardSize) return BoardGlyph::BottomLeft;
    if (x == kBoardSize && y == 1) return BoardGlyph::TopRight;
    if (x == kBoardSize && y == kBoardSize) return BoardGlyph::BottomRight;
    if (x == kBoardSize && !isEdge(y)) return BoardGlyph::RightEdge;
    if (!isEdge(x) && y == kBoardSize) return BoardGlyph::BottomEdge;
    if (!isStarLine(x)) return BoardGlyph::Interior;
    if (!isStarLine(y)) return BoardGlyph::Interior;
    return BoardGlyph::StarPoint;
}

constexpr std::array<char, kBoardTextBytes> BuildEmptyBoard() {
    std::array<char, kBoardTextBytes> board{};
    std::size_t at = 0;
    for (int32_t y = 1; y <= kBoardSize; ++y) {
        if (y > 1) {
            board[at++] = '\r';
            board[at++] = '\n';
        }
        for (int32_t x = 1; x <= kBoardSize; ++x) {
            for (const char c : GbkOf(EmptyBoardGlyphAt(x, y))) board[at++] = c;
        }
    }
    return board;
}

inline constexpr std::array<char, kBoardTextBytes> kEmptyBoardBytes = BuildEmptyBoard();
inline constexpr std::string_view kEmptyBoard{kEmptyBoardBytes.data(), kEmptyBoardBytes.size()};

static_assert(kEmptyBoard[38] == '\r' && kEmptyBoard[39] == '\n' &&
              kEmptyBoard.substr(756) == GbkOf(BoardGlyph::BottomRight));

// ---- Reading the game back out of the captions: the board caption (标签1), the turn's
// group caption (分组框1) and the game button's caption (按钮1).

struct BoardPoint {
    int32_t x = 0;  // column, 1 to 19 from the left
    int32_t y = 0;  // row, 1 to 19 from the top
    friend constexpr bool operator==(BoardPoint, BoardPoint) = default;
};

// Each row of a board text is 19 glyphs of two bytes and CR LF (board/board_text.h).
inline constexpr std::size_t kBoardRowBytes = 2 * kBoardSize + 2;

// The point whose glyph starts at byte `offset` (from 0) of a board text: the inverse of
// board::PointPosition. None for the second byte of a glyph, CR, LF or beyond the board.
constexpr std::optional<BoardPoint> PointAtByte(std::size_t offset) {
    const std::size_t column = offset % kBoardRowBytes;
    if (offset >= kBoardTextBytes || column % 2 != 0 || column >= 2 * kBoardSize) return std::nullopt;
    return BoardPoint{static_cast<int32_t>(column / 2 + 1), static_cast<int32_t>(offset / kBoardRowBytes + 1)};
}

// The stone a glyph's two bytes show, if they show one.
constexpr std::optional<BoardGlyph> StoneOf(std::string_view glyph) {
    if (glyph == GbkOf(BoardGlyph::BlackStone)) return BoardGlyph::BlackStone;
    if (glyph == GbkOf(BoardGlyph::WhiteStone)) return BoardGlyph::WhiteStone;
    return std::nullopt;
}

// Whether a stone stands on a board text, where the board's description finds one. Both
// stones begin with the byte A1, which no line glyph holds: a board without that byte is
// looked at no further.
constexpr bool StoneOn(std::string_view board) {
    constexpr char lead = GbkOf(BoardGlyph::BlackStone)[0];
    static_assert(GbkOf(BoardGlyph::WhiteStone)[0] == lead);
    for (std::size_t at = board.find(lead); at != std::string_view::npos; at = board.find(lead, at + 1)) {
        if (PointAtByte(at) && StoneOf(board.substr(at, 2))) return true;
    }
    return false;
}

// One stone in the words of the board's description, "黑 4,4", after `words`.
inline void AppendStoneWords(std::string& words, BoardGlyph stone, BoardPoint point) {
    std::array<char, 12> number{};  // a 32-bit number in digits, without the heap to_string takes
    // Appended by length: an append of an iterator range goes the long way of a replace.
    const auto appendNumber = [&](int32_t value) {
        const char* end = std::to_chars(number.data(), number.data() + number.size(), value).ptr;
        words.append(number.data(), static_cast<std::size_t>(end - number.data()));
    };
    words.append(stone == BoardGlyph::BlackStone ? kBlackWord : kWhiteWord);
    words += ' ';
    appendNumber(point.x);
    words += ',';
    appendNumber(point.y);
}

// What one write of the board caption changed.
struct BoardWrite {
    enum class Kind { Unchanged, OnePoint, Other };
    Kind kind = Kind::Unchanged;
    BoardPoint point;                  // for OnePoint
    std::optional<BoardGlyph> before;  // the stone the point held before, if any (OnePoint)
    std::optional<BoardGlyph> after;   // and after
};

// The write of `after` over `before`: unchanged; the glyph of one point and nothing else
// changed; or any other change (texts of another length or shape, several points).
inline BoardWrite ReadBoardWrite(std::string_view before, std::string_view after) {
    BoardWrite other;
    other.kind = BoardWrite::Kind::Other;
    if (before.size() != kBoardTextBytes || after.size() != kBoardTextBytes) {
        return before == after ? BoardWrite{} : other;
    }
    // The first byte that differs, found eight bytes at a time (a board is written on every
    // placement); the bytes after its glyph are then compared whole.
    const auto difference = [&](std::size_t at) {
        uint64_t was = 0;
        uint64_t is = 0;
        std::memcpy(&was, before.data() + at, sizeof was);
        std::memcpy(&is, after.data() + at, sizeof is);
        return was ^ is;
    };
    constexpr std::size_t kWord = sizeof(uint64_t);
    std::size_t at = 0;
    while (at + 4 * kWord <= kBoardTextBytes &&
           (difference(at) | difference(at + kWord) | difference(at + 2 * kWord) | difference(at + 3 * kWord)) == 0) {
        at += 4 * kWord;
    }
    while (at + kWord <= kBoardTextBytes && difference(at) == 0) at += kWord;
    at = std::min(at, kBoardTextBytes - kWord);  // the last word overlaps the one before it
    const uint64_t differs = difference(at);
    if (differs == 0) return {};
    const int bit = std::endian::native == std::endian::little ? std::countr_zero(differs) : std::countl_zero(differs);
    const std::size_t first = at + static_cast<std::size_t>(bit) / 8;
    // Rows are of even length, so a glyph starts at an even byte: the changed bytes lie in the
    // one at `start`.
    const std::size_t start = first - first % 2;
    const std::optional<BoardPoint> point = PointAtByte(start);
    if (!point || before.substr(start + 2) != after.substr(start + 2)) return other;
    return {.kind = BoardWrite::Kind::OnePoint, .point = *point,
            .before = StoneOf(before.substr(start, 2)), .after = StoneOf(after.substr(start, 2))};
}

// Whether 按钮1's caption says a game is in progress: it reads 开始 only outside one.
constexpr bool GameInProgress(std::string_view gameButton) { return gameButton != kStartCaption; }

// The side to move as a caption says it in its brackets: "黑方执子" out of "目标位置（黑方执子）";
// "" when the caption has none. Whole GBK characters only: a byte search could match the
// trail byte of one character and the lead byte of the next.
constexpr std::string_view BracketedTurn(std::string_view caption) {
    // （ and ）, A3A8 and A3A9: the trail byte at `at` of a character that begins with A3.
    const auto find = [caption](char trail, std::size_t from) {
        for (std::size_t at = from; at + 1 < caption.size();) {
            if (caption[at] == '\xA3' && caption[at + 1] == trail) return at;
            at += static_cast<unsigned char>(caption[at]) >= 0x80 ? 2 : 1;
        }
        return std::string_view::npos;
    };
    const std::size_t opened = find('\xA8', 0);
    if (opened == std::string_view::npos) return {};
    const std::size_t closed = find('\xA9', opened + 2);
    if (closed == std::string_view::npos) return {};
    return caption.substr(opened + 2, closed - opened - 2);
}

// The side to move as 分组框1's caption says it, by the rule of BracketedTurn. The two
// captions a game writes there are known, and are told without a search.
constexpr std::string_view TurnOf(std::string_view caption) {
    constexpr std::string_view black = BracketedTurn(kBlackToMove);
    constexpr std::string_view white = BracketedTurn(kWhiteToMove);
    if (caption == kBlackToMove) return black;
    if (caption == kWhiteToMove) return white;
    return BracketedTurn(caption);
}

static_assert(PointAtByte(0) == BoardPoint{1, 1} && PointAtByte(756) == BoardPoint{19, 19} &&
              PointAtByte(40) == BoardPoint{1, 2} && !PointAtByte(1) && !PointAtByte(38) &&
              !PointAtByte(39) && !PointAtByte(758));
static_assert(!StoneOn(kEmptyBoard));

}  // namespace qorvel::texts
