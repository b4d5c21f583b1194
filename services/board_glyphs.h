// The twelve glyphs a board text is made of: the ten line glyphs of the empty board and the
// two stones. One row each: its name, the GBK bytes the board text holds, and the code point
// a backend draws built in (ui/glyphs). Both sides read these rows, so the bytes the handlers
// write and the picture the label draws are the same glyph by construction.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qorvel {

enum class BoardGlyph : uint8_t {
    TopLeft, TopRight, BottomLeft, BottomRight,  // corners
    TopEdge, BottomEdge, LeftEdge, RightEdge,    // edges
    Interior, StarPoint,                          // the plain cross and the star point
    BlackStone, WhiteStone,
};

struct BoardGlyphRow {
    BoardGlyph name;
    std::string_view gbk;  // two bytes
    char32_t codePoint;
};

inline constexpr std::array<BoardGlyphRow, 12> kBoardGlyphs{{
    {BoardGlyph::TopLeft, "\xA8\x58", U'\u2554'},      // ╔
    {BoardGlyph::TopRight, "\xA8\x5B", U'\u2557'},     // ╗
    {BoardGlyph::BottomLeft, "\xA8\x5E", U'\u255A'},   // ╚
    {BoardGlyph::BottomRight, "\xA8\x61", U'\u255D'},  // ╝
    {BoardGlyph::TopEdge, "\xA8\x6A", U'\u2566'},      // ╦
    {BoardGlyph::BottomEdge, "\xA8\x6D", U'\u2569'},   // ╩
    {BoardGlyph::LeftEdge, "\xA8\x64", U'\u2560'},     // ╠
    {BoardGlyph::RightEdge, "\xA8\x67", U'\u2563'},    // ╣
    {BoardGlyph::Interior, "\xA8\x70", U'\u256C'},     // ╬
    {BoardGlyph::StarPoint, "\xA9\xEF", U'\u254B'},    // ╋
    {BoardGlyph::BlackStone, "\xA1\xF1", U'\u25CF'},   // ●
    {BoardGlyph::WhiteStone, "\xA1\xF0", U'\u25CB'},   // ○
}};

constexpr const BoardGlyphRow& RowOf(BoardGlyph glyph) { return kBoardGlyphs[static_cast<std::size_t>(glyph)]; }
constexpr std::string_view GbkOf(BoardGlyph glyph) { return RowOf(glyph).gbk; }

// The glyph whose code point is c, if c is one.
constexpr std::optional<BoardGlyph> BoardGlyphOf(char32_t c) {
    for (const BoardGlyphRow& row : kBoardGlyphs) {
        if (row.codePoint == c) return row.name;
    }
    return std::nullopt;
}

// A row's place is its name, so RowOf needs no search.
constexpr bool RowsInNameOrder() {
    for (std::size_t i = 0; i < kBoardGlyphs.size(); ++i) {
        if (static_cast<std::size_t>(kBoardGlyphs[i].name) != i) return false;
    }
    return true;
}
static_assert(RowsInNameOrder());

}  // namespace qorvel
