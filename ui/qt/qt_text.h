// GBK <-> QString at the boundary to Qt. Every text of the program is GBK; Qt sees only
// UTF-16, so captions read right whatever the locale.
#pragma once

#include <QString>

#include <string>
#include <string_view>

#include "ui/codepage.h"

namespace qorvel::ui::qt {

inline QString FromUtf16(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline QString FromGbk(std::string_view gbk) { return FromUtf16(GbkToUtf16(gbk)); }

inline std::u16string_view Utf16Of(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// A text as GBK, as the converter encodes it.
inline std::string Gbk(const QString& text) { return Utf16ToGbk(Utf16Of(text)); }

}  // namespace qorvel::ui::qt
