// The texts the form stores that the handlers also write or compare: the empty board, which
// the form gives 标签1 and ResetBoard writes back, and the captions that mean "no game in
// progress". Defined once here, beside the services, so both sides of the seam use the same
// bytes; constant data with no include beyond the standard library, so board/ takes it as it
// takes services/services.h. Texts are GBK, written as escaped bytes with what they spell beside them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qorvel::texts {

inline constexpr std::string_view kTargetCaption = "\xC4\xBF\xB1\xEA\xCE\xBB\xD6\xC3";  // 目标位置
inline constexpr std::string_view kStartCaption = "\xBF\xAA\xCA\xBC";                  // 开始

// ---- The empty board: 19 rows of 19 two-byte glyphs, CR LF between rows and none after
// the last, 758 bytes (board/board_text.h explains the board text it starts).

inline constexpr std::size_t kBoardTextBytes = 758;
inline constexpr int32_t kBoardSize = 19;

inline constexpr std::string_view kTopLeft = "\xA8\x58";      // ╔
inline constexpr std::string_view kTopRight = "\xA8\x5B";     // ╗
inline constexpr std::string_view kBottomLeft = "\xA8\x5E";   // ╚
inline constexpr std::string_view kBottomRight = "\xA8\x61";  // ╝
inline constexpr std::string_view kTopEdge = "\xA8\x6A";      // ╦
inline constexpr std::string_view kBottomEdge = "\xA8\x6D";   // ╩
inline constexpr std::string_view kLeftEdge = "\xA8\x64";     // ╠
inline constexpr std::string_view kRightEdge = "\xA8\x67";    // ╣
inline constexpr std::string_view kStarPoint = "\xA9\xEF";    // ╋
inline constexpr std::string_view kInterior = "\xA8\x70";     // ╬

// The glyph the empty board holds at point (x, y), 1 to 19 each: the first matching row of
// the rule table wins.
constexpr std::string_view EmptyBoardGlyphAt(int32_t x, int32_t y) {
    const auto isEdge = [](int32_t v) { return v == 1 || v == kBoardSize; };
    const auto isStarLine = [](int32_t v) { return v == 4 || v == 10 || v == 16; };
    if (x == 1 && !isEdge(y)) return kLeftEdge;
    if (!isEdge(x) && y == 1) return kTopEdge;
    if (x == 1 && y == 1) return kTopLeft;
    if (x == 1 && y == kBoardSize) return kBottomLeft;
    if (x == kBoardSize && y == 1) return kTopRight;
    if (x == kBoardSize && y == kBoardSize) return kBottomRight;
    if (x == kBoardSize && !isEdge(y)) return kRightEdge;
    if (!isEdge(x) && y == kBoardSize) return kBottomEdge;
    if (!isStarLine(x)) return kInterior;
    if (!isStarLine(y)) return kInterior;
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
            for (const char c : EmptyBoardGlyphAt(x, y)) board[at++] = c;
        }
    }
    return board;
}

inline constexpr std::array<char, kBoardTextBytes> kEmptyBoardBytes = BuildEmptyBoard();
inline constexpr std::string_view kEmptyBoard{kEmptyBoardBytes.data(), kEmptyBoardBytes.size()};

static_assert(kEmptyBoard[38] == '\r' && kEmptyBoard[39] == '\n' && kEmptyBoard.substr(756) == kBottomRight);

}  // namespace qorvel::texts
