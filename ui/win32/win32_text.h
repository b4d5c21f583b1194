// GBK <-> wide text at the boundary to the W APIs. Every text of the program is GBK; the
// window system sees only UTF-16, so captions read right whatever the system's code page.
#pragma once

#include <string>
#include <string_view>

#include "ui/codepage.h"

namespace qorvel::ui::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the W APIs take UTF-16");

inline std::wstring Wide(std::string_view gbk) {
    const std::u16string text = GbkToUtf16(gbk);
    return std::wstring(text.begin(), text.end());
}

inline std::string Gbk(std::wstring_view text) {
    return Utf16ToGbk(std::u16string(text.begin(), text.end()));
}

inline std::u16string Utf16(std::wstring_view text) { return std::u16string(text.begin(), text.end()); }

inline std::wstring WideOf(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

}  // namespace qorvel::ui::win32
