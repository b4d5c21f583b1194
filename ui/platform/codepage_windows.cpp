// GBK <-> UTF-16 with the system's code page 936 tables, independent of the system's own
// ANSI code page. The text is walked character by character so that malformed input and
// surrogates come out exactly as on Linux: one "?" per byte that starts no character, one
// "?" per character that GBK cannot hold.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "ui/codepage.h"
#include "ui/utf16.h"

namespace qorvel::ui {
namespace {

constexpr UINT kGbkCodePage = 936;

// Decodes one character of one or two bytes; false if these bytes are no character.
bool DecodeOne(const char* bytes, int count, std::u16string& text) {
    wchar_t units[4];
    const int n = MultiByteToWideChar(kGbkCodePage, MB_ERR_INVALID_CHARS, bytes, count, units, 4);
    if (n <= 0) return false;
    // Some tables map undefined bytes to the system's default character instead of failing.
    if (n == 1 && (units[0] == 0x30FB || units[0] == 0xFFFD)) return false;
    for (int i = 0; i < n; ++i) text.push_back(static_cast<char16_t>(units[i]));
    return true;
}

// Encodes one character of the BMP that is not a surrogate; false if GBK cannot hold it.
bool EncodeOne(char16_t c, std::string& gbk) {
    const wchar_t unit = static_cast<wchar_t>(c);
    char bytes[4];
    BOOL usedDefault = FALSE;
    // No best-fit mapping: a character outside GBK must become "?", never a look-alike.
    const int n = WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, &unit, 1, bytes, 4,
                                      nullptr, &usedDefault);
    if (n <= 0 || usedDefault) return false;
    gbk.append(bytes, static_cast<std::size_t>(n));
    return true;
}

}  // namespace

std::u16string GbkToUtf16(std::string_view gbk) {
    std::u16string text;
    text.reserve(gbk.size());
    std::size_t at = 0;
    while (at < gbk.size()) {
        const auto byte = static_cast<unsigned char>(gbk[at]);
        if (byte < 0x80) {
            text.push_back(static_cast<char16_t>(byte));
            ++at;
            continue;
        }
        if (at + 1 < gbk.size() && IsDBCSLeadByteEx(kGbkCodePage, byte) && DecodeOne(gbk.data() + at, 2, text)) {
            at += 2;
            continue;
        }
        if (DecodeOne(gbk.data() + at, 1, text)) {
            ++at;
            continue;
        }
        // A byte that starts no character: "?" for it alone; the byte after it is read
        // again as the start of a character of its own.
        text.push_back(u'?');
        ++at;
    }
    return text;
}

std::string Utf16ToGbk(std::u16string_view text) {
    return EncodeBmpRuns(text, [](std::u16string_view run, std::string& gbk) {
        for (const char16_t c : run) {
            if (!EncodeOne(c, gbk)) gbk.push_back('?');
        }
    });
}

}  // namespace qorvel::ui
