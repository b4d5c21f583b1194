// UTF-16 as the window systems hold it, walked one character at a time. Written once here
// for the code-page converters, the edit-box rules and the label layout.
//
// A high surrogate followed by a low one is one character outside the Basic Multilingual
// Plane. Any other surrogate (a lone one) is a character of its own, which no code page
// holds. GBK holds no character outside that plane either.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qorvel::ui {

constexpr bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
constexpr bool IsSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// One character of a UTF-16 text.
struct Utf16Character {
    std::size_t length = 1;  // in units: 2 for a surrogate pair, else 1
    char32_t code = 0;       // its code point; a lone surrogate's is its own unit
    // A pair or a lone surrogate: a character no code page of one or two bytes holds.
    constexpr bool OutsideTheBmp() const { return length == 2 || IsSurrogate(code); }
    friend constexpr bool operator==(const Utf16Character&, const Utf16Character&) = default;
};

// The character that starts at `text[at]` (at < text.size()).
constexpr Utf16Character Utf16CharacterAt(std::u16string_view text, std::size_t at) {
    const char16_t unit = text[at];
    if (IsHighSurrogate(unit) && at + 1 < text.size() && IsLowSurrogate(text[at + 1])) {
        return {2, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[at + 1] - 0xDC00u)};
    }
    return {1, unit};
}

// Encodes `text` to a code page of the Basic Multilingual Plane (GBK): every character
// outside it, a pair or a lone surrogate, becomes one "?", and `encodeRun(run, out)` appends
// each run of other units between them, as the converter encodes it.
template <typename EncodeRun>
std::string EncodeBmpRuns(std::u16string_view text, EncodeRun&& encodeRun) {
    std::string out;
    out.reserve(text.size() * 2);
    std::size_t at = 0;
    while (at < text.size()) {
        const Utf16Character character = Utf16CharacterAt(text, at);
        if (character.OutsideTheBmp()) {
            out.push_back('?');
            at += character.length;
            continue;
        }
        std::size_t end = at + 1;
        while (end < text.size() && !IsSurrogate(text[end])) ++end;
        encodeRun(text.substr(at, end - at), out);
        at = end;
    }
    return out;
}

}  // namespace qorvel::ui
