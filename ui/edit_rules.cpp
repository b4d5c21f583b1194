/*
 * Decides how much of an insertion a box takes and returns it in both UTF-16 and GBK. Keystrokes
 * and commits are tested one character at a time, while a paste is cut once, at the first
 * character that does not fit. Both paths measure the limit in GBK bytes through BytesThatFit.
 */
#include "ui/edit_rules.h"

#include "ui/codepage.h"
#include "ui/utf16.h"

namespace qorvel::ui {

namespace {

AcceptedText AcceptKeystrokes(const EditSettings& edit, std::size_t keptBytes, std::u16string_view text) {
    AcceptedText accepted;
    for (std::size_t at = 0; at < text.size();) {
        const std::u16string_view character = text.substr(at, Utf16CharacterAt(text, at).length);
        at += character.size();
        const std::string gbk = Utf16ToGbk(character);
        if (IsControlCharacter(gbk) || !MayType(edit, gbk)) continue;
        // A character that does not fit is skipped without ending the input: with 2 bytes kept and
        // a limit of 3, a two-byte character is dropped and a digit after it still goes in.
        if (BytesThatFit(edit, keptBytes + accepted.gbk.size(), gbk) < gbk.size()) continue;
        accepted.gbk += gbk;
        accepted.utf16 += character;
    }
    return accepted;
}

AcceptedText AcceptPaste(const EditSettings& edit, std::size_t keptBytes, std::u16string_view text) {
    const std::string gbk = Utf16ToGbk(text);
    const std::size_t fits = BytesThatFit(edit, keptBytes, PastedPart(edit, gbk));
    AcceptedText accepted;
    accepted.utf16 = Utf16Prefix(text, fits);
    // Converted again from the cut text, so both forms hold the same characters.
    accepted.gbk = Utf16ToGbk(accepted.utf16);
    return accepted;
}

}  // namespace

AcceptedText AcceptInsertion(const EditSettings& edit, std::size_t keptBytes, std::u16string_view inserted,
                             InsertionKind how) {
    return how == InsertionKind::Pasted ? AcceptPaste(edit, keptBytes, inserted)
                                        : AcceptKeystrokes(edit, keptBytes, inserted);
}

bool MayType(const EditSettings& edit, std::string_view character) {
    if (!edit.digitsOnly) return true;
    return character.size() == 1 &&
           ((character[0] >= '0' && character[0] <= '9') || character[0] == '-');
}

std::size_t BytesThatFit(const EditSettings& edit, std::size_t keptBytes, std::string_view gbk) {
    // Zero or less means no limit, and a negative value must not reach the unsigned cast.
    if (edit.maxBytes <= 0) return gbk.size();
    const auto limit = static_cast<std::size_t>(edit.maxBytes);
    std::size_t taken = 0;
    while (taken < gbk.size()) {
        const std::size_t length = GbkCharacterLength(gbk, taken);
        // A box already over its limit stops here at once and gets 0.
        if (keptBytes + taken + length > limit) break;
        taken += length;
    }
    return taken;
}

std::string_view PastedPart(const EditSettings& edit, std::string_view gbk) {
    // A NUL ends a text, also where it follows a lead byte.
    gbk = gbk.substr(0, gbk.find('\0'));
    if (edit.singleLine) gbk = gbk.substr(0, gbk.find_first_of("\r\n"));
    return gbk;
}

std::u16string_view Utf16Prefix(std::u16string_view text, std::size_t gbkBytes) {
    std::size_t units = 0;
    std::size_t bytes = 0;
    while (units < text.size()) {
        const std::size_t length = Utf16CharacterAt(text, units).length;
        bytes += Utf16ToGbk(text.substr(units, length)).size();
        // The character that crosses the limit is not yet counted in units, so it stays out whole.
        if (bytes > gbkBytes) break;
        units += length;
    }
    return text.substr(0, units);
}

}  // namespace qorvel::ui
