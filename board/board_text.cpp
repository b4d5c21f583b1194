#include "board/board_text.h"

#include <algorithm>
#include <array>
#include <string>

#include "board/text.h"

namespace qorvel::board {
namespace {

constexpr std::string_view kTopLeft = "\xA8\x58";      // ╔
constexpr std::string_view kTopRight = "\xA8\x5B";     // ╗
constexpr std::string_view kBottomLeft = "\xA8\x5E";   // ╚
constexpr std::string_view kBottomRight = "\xA8\x61";  // ╝
constexpr std::string_view kTopEdge = "\xA8\x6A";      // ╦
constexpr std::string_view kBottomEdge = "\xA8\x6D";   // ╩
constexpr std::string_view kLeftEdge = "\xA8\x64";     // ╠
constexpr std::string_view kRightEdge = "\xA8\x67";    // ╣
constexpr std::string_view kStarPoint = "\xA9\xEF";    // ╋
constexpr std::string_view kInterior = "\xA8\x70";     // ╬

// Words of the stone description.
constexpr std::string_view kBlackWord = "\xBA\xDA";                // 黑
constexpr std::string_view kWhiteWord = "\xB0\xD7";                // 白
constexpr std::string_view kStoneSeparator = "\xA3\xBB";           // ；
constexpr std::string_view kNoStones = "\xBF\xD5\xC6\xE5\xC5\xCC";  // 空棋盘

constexpr bool IsEdge(int32_t v) { return v == 1 || v == kBoardSize; }
constexpr bool IsStarLine(int32_t v) { return v == 4 || v == 10 || v == 16; }

// The rule table, first matching row wins; constexpr so the empty board is built at compile time.
constexpr std::string_view GlyphAt(int32_t x, int32_t y) {
    if (x == 1 && !IsEdge(y)) return kLeftEdge;
    if (!IsEdge(x) && y == 1) return kTopEdge;
    if (x == 1 && y == 1) return kTopLeft;
    if (x == 1 && y == kBoardSize) return kBottomLeft;
    if (x == kBoardSize && y == 1) return kTopRight;
    if (x == kBoardSize && y == kBoardSize) return kBottomRight;
    if (x == kBoardSize && !IsEdge(y)) return kRightEdge;
    if (!IsEdge(x) && y == kBoardSize) return kBottomEdge;
    if (!IsStarLine(x)) return kInterior;
    if (!IsStarLine(y)) return kInterior;
    return kStarPoint;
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
            for (const char c : GlyphAt(x, y)) board[at++] = c;
        }
    }
    return board;
}

constexpr std::array<char, kBoardTextBytes> kEmptyBoard = BuildEmptyBoard();

static_assert(PointPosition(1, 1) == 1 && PointPosition(19, 19) == 757);
static_assert(kEmptyBoard[38] == '\r' && kEmptyBoard[39] == '\n');

// Whether FindText from `position` finds `stone` right there. Below 1 no match can be at the
// position, and -1 would be mistaken for FindText's "none". A match at the position ends
// within the stone's length of it, so the text is cut there: same answer, without scanning
// the rest of the board on every click.
bool StoneAt(std::string_view board, std::string_view stone, int32_t position) {
    if (position < 1) return false;
    const std::size_t end = static_cast<std::size_t>(position - 1) + stone.size();
    return FindText(board.substr(0, std::min(end, board.size())), stone, position) == position;
}

}  // namespace

std::string_view EmptyBoard() { return {kEmptyBoard.data(), kEmptyBoard.size()}; }

bool HasStoneAt(std::string_view board, int32_t position) {
    return StoneAt(board, kBlackStone, position) || StoneAt(board, kWhiteStone, position);
}

std::string PutGlyph(std::string_view board, int32_t position, std::string_view glyph) {
    return ReplaceText(board, position, 2, glyph);
}

std::string_view BoardGlyphAt(int32_t x, int32_t y) { return GlyphAt(x, y); }

std::string DescribeStones(std::string_view board) {
    std::string words;
    for (int32_t y = 1; y <= kBoardSize; ++y) {
        for (int32_t x = 1; x <= kBoardSize; ++x) {
            const auto at = static_cast<std::size_t>(PointPosition(x, y) - 1);
            const std::string_view glyph = at < board.size() ? board.substr(at, 2) : std::string_view{};
            const std::string_view colour =
                glyph == kBlackStone ? kBlackWord : glyph == kWhiteStone ? kWhiteWord : std::string_view{};
            if (colour.empty()) continue;
            if (!words.empty()) words += kStoneSeparator;
            words += colour;
            words += ' ';
            words += std::to_string(x) + ',' + std::to_string(y);
        }
    }
    return words.empty() ? std::string(kNoStones) : words;
}

}  // namespace qorvel::board
