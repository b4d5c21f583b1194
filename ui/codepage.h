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

// Encodes to GBK. A character that GBK cannot hold becomes "?", as the platform does; an
// unpaired surrogate counts as such a character (ui/utf16.h walks the text for every
// converter).
std::string Utf16ToGbk(std::u16string_view text);

}  // namespace qorvel::ui
