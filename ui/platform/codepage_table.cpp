// GBK <-> UTF-16 for the browser build: Emscripten's iconv converts no GBK, so the program
// carries the Linux program's table with it (gbk_table.cpp).
#include <string>
#include <string_view>

#include "ui/codepage.h"
#include "ui/platform/gbk_table.h"

namespace qorvel::ui {

std::u16string GbkToUtf16(std::string_view gbk) { return gbk_table::Decode(gbk); }

std::string Utf16ToGbk(std::u16string_view text) { return gbk_table::Encode(text); }

}  // namespace qorvel::ui
