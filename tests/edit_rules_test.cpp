// The edit-box rules both backends and the headless model apply to what a user types and pastes.
#include <gtest/gtest.h>

#include <string>

#include "tests/gbk.h"
#include "ui/edit_rules.h"
#include "ui/form.h"

namespace qorvel::testing {
namespace {

// The coordinate boxes' settings, as the form stores them.
const ui::EditSettings& CoordinateBox() {
    const ui::FormDescription& form = ui::MainWindowForm();
    return form.controls[static_cast<std::size_t>(ui::ControlIndex(form, 编辑框1))].edit;
}

TEST(EditRules, DigitsOnlyBoxTakesDigitsAndMinus) {
    const struct {
        const char* name;
        std::string character;
        bool taken;
    } cases[] = {
        {"zero", "0", true},           {"nine", "9", true},
        {"minus", "-", true},          {"plus", "+", false},
        {"letter", "a", false},        {"space", " ", false},
        {"fullWidthDigit", Gbk("１"), false}, {"chinese", Gbk("中"), false},
        {"loneLeadByte", "\xB0", false},
    };
    ui::EditSettings anyText = CoordinateBox();
    anyText.digitsOnly = false;
    for (const auto& c : cases) {
        EXPECT_EQ(ui::MayType(CoordinateBox(), c.character), c.taken) << c.name;
        EXPECT_TRUE(ui::MayType(anyText, c.character)) << c.name;
    }
    EXPECT_TRUE(ui::IsControlCharacter("\b"));
    EXPECT_TRUE(ui::IsControlCharacter("\x7F"));
    EXPECT_FALSE(ui::IsControlCharacter(" "));
    EXPECT_FALSE(ui::IsControlCharacter(Gbk("中")));
}

TEST(EditRules, WholeCharactersFitWithinTwoBytes) {
    const struct {
        const char* name;
        std::size_t kept;
        std::string inserted;
        std::size_t fits;
    } cases[] = {
        {"twoDigits", 0, "12", 2},
        {"cutToTwo", 0, "12345", 2},
        {"afterOneKept", 1, "23", 1},
        {"noRoomLeft", 2, "3", 0},
        {"keptBeyondTheLimit", 9, "3", 0},
        {"doubleByteFills", 0, Gbk("中文"), 2},
        {"doubleByteDoesNotSplit", 1, Gbk("中"), 0},
        {"letterThenDoubleByte", 0, "a" + Gbk("中"), 1},
        {"loneLeadByteIsOneCharacter", 0, "\xB0", 1},
        {"nothing", 0, "", 0},
    };
    ui::EditSettings unlimited = CoordinateBox();
    unlimited.maxBytes = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(ui::BytesThatFit(CoordinateBox(), c.kept, c.inserted), c.fits) << c.name;
        EXPECT_EQ(ui::BytesThatFit(unlimited, c.kept, c.inserted), c.inserted.size()) << c.name;
    }
}

TEST(EditRules, PasteEndsAtItsFirstLineBreakOrNul) {
    const struct {
        const char* name;
        std::string pasted;
        std::string singleLine;
        std::string multiLine;
    } cases[] = {
        {"oneLine", "12", "12", "12"},
        {"crlf", "1\r\n2", "1", "1\r\n2"},
        {"lf", "1\n2", "1", "1\n2"},
        {"cr", "1\r2", "1", "1\r2"},
        {"breakFirst", "\r\n12", "", "\r\n12"},
        {"nul", std::string("1\0" "2", 3), "1", "1"},
        {"nulAfterLeadByte", std::string("\xB0\0" "2", 3), "\xB0", "\xB0"},
        {"nulBeforeBreak", std::string("1\0\n2", 4), "1", "1"},
    };
    ui::EditSettings multiLine = CoordinateBox();
    multiLine.singleLine = false;
    for (const auto& c : cases) {
        EXPECT_EQ(ui::PastedPart(CoordinateBox(), c.pasted), c.singleLine) << c.name;
        EXPECT_EQ(ui::PastedPart(multiLine, c.pasted), c.multiLine) << c.name;
    }
}

TEST(EditRules, Utf16PrefixKeepsTheUsersOwnCharacters) {
    const struct {
        const char* name;
        std::u16string text;
        std::size_t gbkBytes;
        std::u16string prefix;
    } cases[] = {
        {"digits", u"12345", 2, u"12"},
        {"doubleByte", u"中文", 2, u"中"},
        {"mixed", u"a中b", 3, u"a中"},
        {"characterGbkLacksIsOneByte", u"\U0001F600\U0001F600\U0001F600", 2, u"\U0001F600\U0001F600"},
        {"none", u"12", 0, u""},
        {"allOfIt", u"12", 9, u"12"},
        {"doubleByteNotSplit", u"1中", 2, u"1"},
        {"pairAtTheEndIsWhole", u"5\U0001F600", 2, u"5\U0001F600"},
        {"loneLowSurrogateIsACharacterOfItsOwn", u"5\xDC00", 1, u"5"},
        {"loneHighSurrogateAtTheEnd", u"5\xD83D", 2, u"5\xD83D"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui::Utf16Prefix(c.text, c.gbkBytes), c.prefix) << c.name;
    }
}

// The one insertion rule, on the coordinate box's settings: keystrokes and commits character by
// character, a paste as its first part cut to the limit.
TEST(EditRules, AcceptInsertionByHowTheTextArrives) {
    using ui::InsertionKind;
    const struct {
        const char* name;
        std::size_t kept;
        InsertionKind how;
        std::u16string inserted;
        std::u16string utf16;
        std::string gbk;
    } cases[] = {
        {"typedLetterBetweenDigits", 0, InsertionKind::Typed, u"4x2", u"42", "42"},
        {"committedLetterBetweenDigits", 0, InsertionKind::Committed, u"4x2", u"42", "42"},
        {"committedIntoAHalfFullBox", 1, InsertionKind::Committed, u"4x2", u"4", "4"},
        {"committedDoubleByteRefusedDigitAfterItTaken", 1, InsertionKind::Committed, u"中5", u"5", "5"},
        {"typedControlKeyIsNoText", 0, InsertionKind::Typed, u"\b", u"", ""},
        {"typedCharacterGbkLacksRefused", 0, InsertionKind::Typed, u"\U0001F600", u"", ""},
        {"pastedNotFiltered", 0, InsertionKind::Pasted, u"4x2", u"4x", "4x"},
        {"pastedFirstLineOnly", 0, InsertionKind::Pasted, u"1\r\n2", u"1", "1"},
        {"pastedNoRoomLeft", 2, InsertionKind::Pasted, u"1", u"", ""},
        // The cut lands on the last unit of the text, where a pair is still one character.
        {"pastedPairAfterADigitStaysWhole", 0, InsertionKind::Pasted, u"5\U0001F600", u"5\U0001F600", "5?"},
        // A lone low surrogate pairs with nothing before it: the digit goes in, the "?" would not fit.
        {"pastedDigitBeforeALoneLowSurrogate", 1, InsertionKind::Pasted, u"5\xDC00", u"5", "5"},
        {"pastedLoneLowSurrogateFirst", 0, InsertionKind::Pasted, u"\xDC00" u"5", u"\xDC00" u"5", "?5"},
    };
    for (const auto& c : cases) {
        const ui::AcceptedText accepted = ui::AcceptInsertion(CoordinateBox(), c.kept, c.inserted, c.how);
        EXPECT_EQ(accepted.utf16, c.utf16) << c.name;
        EXPECT_EQ(accepted.gbk, c.gbk) << c.name;
    }
}

}  // namespace
}  // namespace qorvel::testing
