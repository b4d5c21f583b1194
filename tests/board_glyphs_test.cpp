// The board glyph table both sides read: the bytes the handlers write must be the character
// the label draws built in, so each row's GBK bytes are decoded with the program's own
// converter and must give that row's code point, and its code point encoded must give the
// bytes back.
#include "services/board_glyphs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "ui/codepage.h"
#include "ui/glyphs.h"

namespace qorvel {
namespace {

std::string Name(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

TEST(BoardGlyphTable, EachRowsBytesDecodeToItsCodePointAndBack) {
    for (const BoardGlyphRow& row : kBoardGlyphs) {
        SCOPED_TRACE(Name(row.codePoint));
        ASSERT_EQ(row.gbk.size(), 2u);
        const std::u16string decoded = ui::GbkToUtf16(row.gbk);
        ASSERT_EQ(decoded.size(), 1u);
        EXPECT_EQ(static_cast<char32_t>(decoded.front()), row.codePoint);
        EXPECT_EQ(ui::Utf16ToGbk(std::u16string(1, static_cast<char16_t>(row.codePoint))), row.gbk);
    }
}

TEST(BoardGlyphTable, RowsAreDistinctAndEachIsDrawnBuiltIn) {
    std::set<std::string_view> bytes;
    std::set<char32_t> codePoints;
    for (const BoardGlyphRow& row : kBoardGlyphs) {
        SCOPED_TRACE(Name(row.codePoint));
        EXPECT_TRUE(bytes.insert(row.gbk).second) << "bytes of two rows";
        EXPECT_TRUE(codePoints.insert(row.codePoint).second) << "code point of two rows";
        EXPECT_EQ(BoardGlyphOf(row.codePoint), row.name);
        EXPECT_TRUE(ui::IsBoardGlyph(row.codePoint));
        EXPECT_NE(ui::BoardGlyphMask(row.codePoint), nullptr);
    }
}

}  // namespace
}  // namespace qorvel
