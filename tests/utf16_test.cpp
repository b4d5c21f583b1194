// The one walk over UTF-16 that the converters, the edit-box rules and the label layout share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/utf16.h"

namespace qorvel::testing {
namespace {

// Each text walked from its start: the characters in order, as (units, code point), and what
// a converter that encodes every BMP unit as "u" writes for it: a "?" for each character
// outside the BMP, each run between them handed over whole, in brackets.
TEST(Utf16, WalksCharactersAndHandsTheConverterRunsBetweenTheOnesOutsideTheBmp) {
    const char16_t high = 0xD83D;  // with 0xDE00: U+1F600
    const char16_t low = 0xDE00;
    const struct {
        const char* name;
        std::u16string text;
        std::vector<ui::Utf16Character> characters;
        std::string encoded;
    } cases[] = {
        {"empty", u"", {}, ""},
        {"ascii", u"ab", {{1, U'a'}, {1, U'b'}}, "[uu]"},
        {"bmpAboveAscii", u"黑\uFFFF", {{1, U'黑'}, {1, 0xFFFF}}, "[uu]"},
        {"pair", u"\U0001F600", {{2, 0x1F600}}, "?"},
        {"pairBetweenRuns", u"a\U0001F600b", {{1, U'a'}, {2, 0x1F600}, {1, U'b'}}, "[u]?[u]"},
        {"firstAndLastPairs", u"\U00010000\U0010FFFF", {{2, 0x10000}, {2, 0x10FFFF}}, "??"},
        {"loneHigh", std::u16string{u'a', high, u'b'}, {{1, U'a'}, {1, high}, {1, U'b'}}, "[u]?[u]"},
        {"loneHighAtTheEnd", std::u16string{u'a', high}, {{1, U'a'}, {1, high}}, "[u]?"},
        {"loneLow", std::u16string{low, u'5'}, {{1, low}, {1, U'5'}}, "?[u]"},
        {"lowBeforeHigh", std::u16string{low, high}, {{1, low}, {1, high}}, "??"},
        {"twoHighsThenLow", std::u16string{high, high, low}, {{1, high}, {2, 0x1F600}}, "??"},
    };
    for (const auto& c : cases) {
        std::vector<ui::Utf16Character> walked;
        for (std::size_t at = 0; at < c.text.size(); at += walked.back().length) {
            walked.push_back(ui::Utf16CharacterAt(c.text, at));
        }
        EXPECT_EQ(walked, c.characters) << c.name;
        const std::string encoded = ui::EncodeBmpRuns(c.text, [](std::u16string_view run, std::string& out) {
            out += '[' + std::string(run.size(), 'u') + ']';
        });
        EXPECT_EQ(encoded, c.encoded) << c.name;
    }
}

}  // namespace
}  // namespace qorvel::testing
