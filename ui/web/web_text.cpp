/*
 * Converts text between UTF-16 and UTF-8 one character at a time, with no state shared between the
 * two directions. Neither direction reports failure: what cannot be converted becomes U+FFFD and
 * the loop goes on, so the result does not tell a caller whether the input was well formed.
 */
#include "ui/web/web_text.h"

#include "ui/utf16.h"

namespace qorvel::ui::web {

std::string Utf8Of(std::u16string_view text) {
    std::string utf8;
    // Three bytes a unit is the most ever needed, since a surrogate pair spends two units on four
    // bytes.
    utf8.reserve(text.size() * 3);
    for (std::size_t at = 0; at < text.size();) {
        const Utf16Character character = Utf16CharacterAt(text, at);
        at += character.length;
        // A lone surrogate is no character UTF-8 can hold.
        const char32_t c = character.length == 1 && IsSurrogate(character.code) ? U'\uFFFD' : character.code;
        if (c < 0x80) {
            utf8.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            utf8.push_back(static_cast<char>(0xC0 | (c >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            // For example U+5434 becomes E5 90 B4.
            utf8.push_back(static_cast<char>(0xE0 | (c >> 12)));
            utf8.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            utf8.push_back(static_cast<char>(0xF0 | (c >> 18)));
            utf8.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return utf8;
}

std::u16string Utf16Of(std::string_view utf8) {
    std::u16string text;
    text.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        // A sequence cut off by the end of the text fails here, before a byte past the end is
        // read.
        bool whole = length > 0 && at + length <= utf8.size();
        for (std::size_t i = 1; whole && i < length; ++i) {
            const auto next = static_cast<unsigned char>(utf8[at + i]);
            if ((next & 0xC0) != 0x80) whole = false;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are no characters.
        if (whole && ((length == 3 && (c < 0x800 || IsSurrogate(c))) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)))) {
            // Two-byte overlong forms need no test: their leads, C0 and C1, already got length 0.
            whole = false;
        }
        if (!whole) {
            text.push_back(u'\uFFFD');
            // Only one byte is skipped, so a good character after a broken lead survives: E5 41
            // gives U+FFFD and then A.
            ++at;
            continue;
        }
        if (c >= 0x10000) {
            // U+1F600 leaves F600 after the subtraction, which splits into D83D and DE00.
            text.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            text.push_back(static_cast<char16_t>(c));
        }
        at += length;
    }
    return text;
}

}  // namespace qorvel::ui::web
