// The board text: the whole state of the board, the caption of the board label.
//
// 758 GBK bytes: 19 rows of 19 two-byte glyphs, CR LF between rows and none after the last
// (19 x 38 + 18 x 2). Point (x, y), x the column and y the row, both 1 to 19 from the top
// left, has its glyph at bytes (y - 1) * 40 + 2x - 1 and the byte after it. A point is empty
// while it holds a line glyph, black while it holds "●" and white while "○" (the rows of
// services/board_glyphs.h give their bytes).
// Every change writes exactly two bytes at the first byte of a glyph slot.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "services/board_glyphs.h"
#include "services/form_texts.h"

namespace qorvel::board {

inline constexpr std::size_t kBoardTextBytes = texts::kBoardTextBytes;
inline constexpr int32_t kBoardSize = texts::kBoardSize;

// The empty board: the start and reset value of the board text, the caption the form gives
// 标签1 (services/form_texts.h builds it).
std::string_view EmptyBoard();

// Byte position of the first byte of the glyph of (x, y). Callers pass 1 to 19 only.
constexpr int32_t PointPosition(int32_t x, int32_t y) { return (y - 1) * 40 + 2 * x - 1; }

// Whether a stone of either colour stands at the glyph beginning at `position`.
bool HasStoneAt(std::string_view board, int32_t position);

// The board with the two bytes at `position` replaced by `glyph`.
std::string PutGlyph(std::string_view board, int32_t position, std::string_view glyph);

// The glyph the empty board holds at (x, y): corners, edges, star points or the plain cross.
std::string_view BoardGlyphAt(int32_t x, int32_t y);

// The stones on the board in words, for a screen reader: in reading order (row by row from
// the top, each row from the left), colour then point in the coordinates the boxes take,
// "黑 4,4；白 16,16"; "空棋盘" when no stone stands. GBK, like the board. A text shorter than
// a board reads as empty wherever it ends.
std::string DescribeStones(std::string_view board);

}  // namespace qorvel::board
