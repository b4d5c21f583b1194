// The GBK converter, on whichever platform it is built: the same cases hold for the iconv
// and the code page 936 implementation. Expected texts are UTF-16 literals, so they do not
// depend on either converter.
#include "ui/codepage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

#include "tests/hex.h"

namespace qorvel::ui {
namespace {

using qorvel::testing::Hex;

bool IsTrailByte(int b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

std::string Pair(int lead, int trail) {
    return {static_cast<char>(lead), static_cast<char>(trail)};
}

// A two-byte sequence the converter takes as one character (not "?").
bool Accepted(const std::u16string& decoded) { return decoded.size() == 1 && decoded != u"?"; }

TEST(CodePage, EveryAcceptedTwoByteCharacterRoundTripsToDistinctCharacters) {
    std::map<char16_t, std::string> seen;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (!IsTrailByte(trail)) continue;
            const std::string bytes = Pair(lead, trail);
            const std::u16string decoded = GbkToUtf16(bytes);
            if (!Accepted(decoded)) {
                // Not a character: then each byte is "?" or the trail is read on its own.
                EXPECT_EQ(decoded.front(), u'?') << Hex(bytes);
                continue;
            }
            EXPECT_EQ(Utf16ToGbk(decoded), bytes) << Hex(bytes);
            const auto [at, fresh] = seen.emplace(decoded.front(), bytes);
            EXPECT_TRUE(fresh) << Hex(bytes) << " decodes like " << Hex(at->second);
        }
    }
}

// Whole areas of GBK that code page 936 maps completely, on every platform.
struct GbkArea {
    const char* name;
    int firstLead, lastLead, firstTrail, lastTrail;
};

TEST(CodePage, EveryCharacterOfTheFullyMappedAreasIsAccepted) {
    const GbkArea areas[] = {
        {"GB 2312 hanzi, first level", 0xB0, 0xD6, 0xA1, 0xFE},
        {"GB 2312 hanzi, second level", 0xD8, 0xF7, 0xA1, 0xFE},
        {"hanzi below GB 2312", 0x81, 0xA0, 0x40, 0xFE},
        {"hanzi beside GB 2312", 0xAA, 0xFD, 0x40, 0xA0},
        {"full-width ASCII", 0xA3, 0xA3, 0xA1, 0xFE},
        {"box drawing", 0xA9, 0xA9, 0xA4, 0xEF},
    };
    for (const GbkArea& area : areas) {
        int rejected = 0;
        for (int lead = area.firstLead; lead <= area.lastLead; ++lead) {
            for (int trail = area.firstTrail; trail <= area.lastTrail; ++trail) {
                if (!IsTrailByte(trail)) continue;
                if (!Accepted(GbkToUtf16(Pair(lead, trail)))) ++rejected;
            }
        }
        EXPECT_EQ(rejected, 0) << area.name;
    }
}

TEST(CodePage, AsciiBytesAreTheirOwnCharacters) {
    std::string bytes;
    std::u16string text;
    for (int b = 0; b < 0x80; ++b) {
        bytes.push_back(static_cast<char>(b));
        text.push_back(static_cast<char16_t>(b));
    }
    EXPECT_EQ(GbkToUtf16(bytes), text);
    EXPECT_EQ(Utf16ToGbk(text), bytes);
}

struct KnownText {
    const char* name;
    std::string_view gbk;
    std::u16string_view text;
};

const KnownText kKnownTexts[] = {
    {"top left corner", "\xA8\x58", u"╔"},
    {"top right corner", "\xA8\x5B", u"╗"},
    {"bottom left corner", "\xA8\x5E", u"╚"},
    {"bottom right corner", "\xA8\x61", u"╝"},
    {"top edge", "\xA8\x6A", u"╦"},
    {"bottom edge", "\xA8\x6D", u"╩"},
    {"left edge", "\xA8\x64", u"╠"},
    {"right edge", "\xA8\x67", u"╣"},
    {"interior", "\xA8\x70", u"╬"},
    {"star point", "\xA9\xEF", u"╋"},
    {"black stone", "\xA1\xF1", u"●"},
    {"white stone", "\xA1\xF0", u"○"},
    {"start", "\xBF\xAA\xCA\xBC", u"开始"},
    {"stop", "\xCD\xA3\xD6\xB9", u"停止"},
    {"place", "\xC2\xE4\xD7\xD3", u"落子"},
    {"turn caption", "\xC4\xBF\xB1\xEA\xCE\xBB\xD6\xC3\xA3\xA8\xBA\xDA\xB7\xBD\xD6\xB4\xD7\xD3\xA3\xA9",
     u"目标位置（黑方执子）"},
    {"board size message", "\xC6\xE5\xC5\xCC\xB3\xDF\xB4\xE7\xCE\xAA" "19\xA1\xC1" "19", u"棋盘尺寸为19×19"},
    {"title", "Qorvel V1.10 - Velmar\xBC\xBC\xCA\xF5\xD7\xE9", u"Qorvel V1.10 - Velmar技术组"},
    {"euro sign, the one single byte above ASCII", "\x80", u"€"},
    {"two lines", "\xBF\xAA\r\n\xCA\xBC", u"开\r\n始"},
    {"embedded NUL", std::string_view("a\0\xBF\xAA", 4), std::u16string_view(u"a\0开", 3)},
    {"empty", "", u""},
};

TEST(CodePage, KnownTextsConvertBothWays) {
    for (const KnownText& known : kKnownTexts) {
        EXPECT_EQ(GbkToUtf16(known.gbk), known.text) << known.name;
        EXPECT_EQ(Utf16ToGbk(known.text), known.gbk) << known.name;
    }
}

struct Malformed {
    const char* name;
    std::string_view gbk;
    std::u16string_view text;
};

TEST(CodePage, EachByteThatStartsNoCharacterBecomesAQuestionMark) {
    const Malformed cases[] = {
        {"lone lead byte", "\xBF", u"?"},
        {"lone lead byte at the end", "ab\xBF", u"ab?"},
        {"character then lone lead byte", "\xBF\xAA\xCA", u"开?"},
        {"trail byte below the trail range", "\x81\x20" "x", u"? x"},
        {"DEL is no trail byte", "\xBF\x7F", u"?\x7F"},
        {"0xFF is no trail byte", "\xBF\xFF", u"??"},
        {"line break after a lead byte", "\xBF\r\n\xCA\xBC", u"?\r\n始"},
        {"0xFF alone", "\xFF", u"?"},
        {"0xFF between characters", "\xBF\xAA\xFF\xCA\xBC", u"开?始"},
        {"run of 0xFF", "\xFF\xFF\xFF", u"???"},
    };
    for (const Malformed& c : cases) EXPECT_EQ(GbkToUtf16(c.gbk), c.text) << c.name;
}

TEST(CodePage, CharactersGbkCannotHoldBecomeOneQuestionMarkEach) {
    const char16_t loneHigh = 0xD83D;
    const char16_t loneLow = 0xDE00;
    const std::u16string pair = u"\U0001F600";
    const struct {
        const char* name;
        std::u16string text;
        std::string_view gbk;
    } cases[] = {
        {"Thai", u"กข", "??"},
        {"Hebrew between hanzi", u"开א始", "\xBF\xAA?\xCA\xBC"},
        {"Hangul syllable", u"한", "?"},
        {"no look-alike for a ligature", u"ﬁ", "?"},
        {"surrogate pair is one character", u"a" + pair + u"b", "a?b"},
        {"lone high surrogate", std::u16string(u"a") + loneHigh + u"b", "a?b"},
        {"lone high surrogate at the end", std::u16string(u"a") + loneHigh, "a?"},
        {"lone low surrogate", std::u16string(u"a") + loneLow + u"b", "a?b"},
        {"low before high", std::u16string(1, loneLow) + loneHigh, "??"},
        {"two high surrogates then a pair", std::u16string(1, loneHigh) + pair, "??"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf16ToGbk(c.text), c.gbk) << c.name;
}

}  // namespace
}  // namespace qorvel::ui
