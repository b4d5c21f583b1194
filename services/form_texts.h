// The texts the form stores that the handlers also write or compare: the empty board, which
// the form gives 标签1 and ResetBoard writes back, the captions that mean "no game in
// progress", and the separator of the board's description. Defined once here, beside the services, so both sides of the seam use the same
// bytes; constant data with no include beyond the standard library and the glyph table, so
// board/ takes it as it takes services/services.h. Texts are GBK, written as escaped bytes with what they spell beside them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "services/board_glyphs.h"

namespace qorvel::texts {

inline constexpr std::string_view kTargetCaption = "\xC4\xBF\xB1\xEA\xCE\xBB\xD6\xC3";  // 目标位置
inline constexpr std::string_view kStartCaption = "\xBF\xAA\xCA\xBC";                  // 开始
// Between the stones of the board's description, which the handlers write and the
// announcements split into stones.
inline constexpr std::string_view kStoneSeparator = "\xA3\xBB";  // ；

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

}  // namespace qorvel::texts
