// GBK <-> UTF-8 at the boundary to the page: every text of the program is GBK, the page's
// script sees UTF-8 (what Emscripten's strings carry), so captions read right in any browser.
#pragma once

#include <string>
#include <string_view>

#include "ui/codepage.h"

namespace qorvel::ui::web {

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8Of(std::u16string_view text);

// UTF-8 to UTF-16; a malformed sequence becomes U+FFFD for each byte it spans.
std::u16string Utf16Of(std::string_view utf8);

inline std::string Utf8FromGbk(std::string_view gbk) { return Utf8Of(GbkToUtf16(gbk)); }
inline std::string GbkFromUtf8(std::string_view utf8) { return Utf16ToGbk(Utf16Of(utf8)); }

}  // namespace qorvel::ui::web
