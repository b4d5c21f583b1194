// GBK <-> UTF-16 from a table generated at build time from glibc's iconv (make_gbk_table.py),
// for builds whose C library converts no GBK. It gives what codepage_iconv.cpp gives, byte
// for byte; the unit tests hold the two side by side.
#pragma once

#include <string>
#include <string_view>

namespace qorvel::ui::gbk_table {

std::u16string Decode(std::string_view gbk);
std::string Encode(std::u16string_view text);

}  // namespace qorvel::ui::gbk_table
