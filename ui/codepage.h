// GBK (code page 936) <-> UTF-16, with the platform's own converter: iconv on Linux and
// MultiByteToWideChar / WideCharToMultiByte on Windows. Texts cross this boundary only where
// they meet the window system; everything inside the program is GBK.
#pragma once

#include <string>
#include <string_view>

namespace qorvel::ui {

// Decodes GBK. Malformed input (a lone lead byte, an invalid trail byte) never fails: each
// byte that cannot be decoded becomes "?".
std::u16string GbkToUtf16(std::string_view gbk);

// UTF-16 surrogates: a high one followed by a low one is one character outside the BMP.
constexpr bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
constexpr bool IsSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }
constexpr char32_t CombineSurrogates(char32_t high, char32_t low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// Encodes to GBK. A character that GBK cannot hold becomes "?", as the platform does; an
// unpaired surrogate counts as such a character.
std::string Utf16ToGbk(std::u16string_view text);

}  // namespace qorvel::ui
