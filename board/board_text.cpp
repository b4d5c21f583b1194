#include "board/board_text.h"

#include <algorithm>
#include <optional>
#include <string>

#include "board/text.h"

namespace qorvel::board {
namespace {

static_assert(PointPosition(1, 1) == 1 && PointPosition(19, 19) == 757);
static_assert(texts::kEmptyBoard.substr(PointPosition(4, 4) - 1, 2) == GbkOf(BoardGlyph::StarPoint),
              "a point's position finds its glyph in the empty board");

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

std::string_view EmptyBoard() { return texts::kEmptyBoard; }

bool HasStoneAt(std::string_view board, int32_t position) {
    return StoneAt(board, GbkOf(BoardGlyph::BlackStone), position) ||
           StoneAt(board, GbkOf(BoardGlyph::WhiteStone), position);
}

std::string PutGlyph(std::string_view board, int32_t position, std::string_view glyph) {
    return ReplaceText(board, position, 2, glyph);
}

std::string_view BoardGlyphAt(int32_t x, int32_t y) { return GbkOf(texts::EmptyBoardGlyphAt(x, y)); }

std::string DescribeStones(std::string_view board) {
    std::string words;
    for (int32_t y = 1; y <= kBoardSize; ++y) {
        for (int32_t x = 1; x <= kBoardSize; ++x) {
            const auto at = static_cast<std::size_t>(PointPosition(x, y) - 1);
            const std::string_view glyph = at < board.size() ? board.substr(at, 2) : std::string_view{};
            const std::optional<BoardGlyph> stone = texts::StoneOf(glyph);
            if (!stone) continue;
            if (!words.empty()) words += texts::kStoneSeparator;
            texts::AppendStoneWords(words, *stone, {x, y});
        }
    }
    return words.empty() ? std::string(texts::kNoStones) : words;
}

}  // namespace qorvel::board
