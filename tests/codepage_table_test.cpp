// The browser build's GBK table against the Linux program's converter (glibc's iconv), which
// it was generated from: every byte, every pair of bytes and every UTF-16 unit, both ways.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tests/gbk.h"
#include "tests/hex.h"
#include "ui/codepage.h"
#include "ui/platform/gbk_table.h"

namespace qorvel::ui {
namespace {

using qorvel::testing::Hex;

std::string Hex(std::u16string_view units) {
    std::string hex;
    for (const char16_t u : units) {
        char part[8];
        std::snprintf(part, sizeof part, "%04X ", static_cast<unsigned>(u));
        hex += part;
    }
    return hex;
}

// At most a few differences are listed; their number is what matters.
void ExpectNone(const std::vector<std::string>& differences, const char* what) {
    std::string listed;
    for (std::size_t i = 0; i < differences.size() && i < 8; ++i) listed += differences[i] + "; ";
    EXPECT_TRUE(differences.empty()) << differences.size() << " " << what << " differ: " << listed;
}

TEST(CodePageTable, DecodesEveryByteAndEveryPairOfBytesAsIconvDoes) {
    std::vector<std::string> differences;
    int characters = 0;
    for (int first = 0; first <= 0xFF; ++first) {
        const std::string single(1, static_cast<char>(first));
        if (gbk_table::Decode(single) != GbkToUtf16(single)) differences.push_back(Hex(single));
        for (int second = 0; second <= 0xFF; ++second) {
            const std::string pair = single + static_cast<char>(second);
            const std::u16string expected = GbkToUtf16(pair);
            const std::u16string decoded = gbk_table::Decode(pair);
            if (decoded != expected) {
                differences.push_back(Hex(pair) + " gives " + Hex(decoded) + "not " + Hex(expected));
            }
            if (first >= 0x81 && expected.size() == 1) ++characters;
        }
    }
    ExpectNone(differences, "decoded byte sequences");
    // GBK's two-byte area holds some 21,000 characters: iconv must have been the real one.
    EXPECT_GT(characters, 21000);
}

TEST(CodePageTable, EncodesEveryUtf16UnitAsIconvDoes) {
    std::vector<std::string> differences;
    for (int unit = 0; unit <= 0xFFFF; ++unit) {
        const std::u16string text(1, static_cast<char16_t>(unit));
        const std::string expected = Utf16ToGbk(text);
        const std::string encoded = gbk_table::Encode(text);
        if (encoded != expected) {
            differences.push_back(Hex(text) + "gives " + Hex(encoded) + " not " + Hex(expected));
        }
    }
    ExpectNone(differences, "encoded units");
}

struct TextCase {
    const char* name;
    std::u16string text;
};

TEST(CodePageTable, EncodesTextsWithSurrogatesAsIconvDoes) {
    const TextCase cases[] = {
        {"board text", u"黑 4,4；白 ●"},
        {"pair outside the BMP", u"a\U0001F600b"},
        {"lone high before a character", u"\xD83D" u"黑"},
        {"lone low", u"\xDE00" u"4"},
        {"high at the end", u"白\xD83D"},
        {"two highs then a low", u"\xD83D\xD83D\xDE00"},
        {"euro", u"€1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gbk_table::Encode(c.text), Utf16ToGbk(c.text));
    }
}

TEST(CodePageTable, DecodesTextsWithBrokenCharactersAsIconvDoes) {
    const std::string cases[] = {
        testing::Gbk("黑 4,4；白 ●"),
        "\xB0",                // a lead byte at the end
        "\xB0\xB0\xB0",        // a pair, then a lead byte at the end
        "\x81\x7F\xB0\xA1",    // a trail byte that is none, read again on its own
        "\xFF\x80\xA1\xA1",    // a byte that is never a lead, the euro, a pair
        "\xA2\xA0\x41",        // a pair in the user-defined area
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Hex(c));
        EXPECT_EQ(gbk_table::Decode(c), GbkToUtf16(c));
    }
}

}  // namespace
}  // namespace qorvel::ui
