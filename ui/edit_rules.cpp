#include "ui/edit_rules.h"

#include "ui/codepage.h"

namespace qorvel::ui {

bool MayType(const EditSettings& edit, std::string_view character) {
    if (!edit.digitsOnly) return true;
    return character.size() == 1 &&
           ((character[0] >= '0' && character[0] <= '9') || character[0] == '-');
}

std::size_t BytesThatFit(const EditSettings& edit, std::size_t keptBytes, std::string_view gbk) {
    if (edit.maxBytes <= 0) return gbk.size();
    const auto limit = static_cast<std::size_t>(edit.maxBytes);
    std::size_t taken = 0;
    while (taken < gbk.size()) {
        const std::size_t length = GbkCharacterLength(gbk, taken);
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
        const std::size_t length =
            IsHighSurrogate(text[units]) && units + 1 < text.size() && IsLowSurrogate(text[units + 1]) ? 2 : 1;
        bytes += Utf16ToGbk(text.substr(units, length)).size();
        if (bytes > gbkBytes) break;
        units += length;
    }
    return text.substr(0, units);
}

}  // namespace qorvel::ui
