// GBK <-> UTF-16 with glibc iconv. glibc's "GBK" table (the same as its "CP936") holds what
// code page 936 holds apart from its user-defined areas; "GB18030" would decode four-byte
// sequences and encode every character, which GBK text must not do.
#include <iconv.h>

#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "ui/codepage.h"
#include "ui/utf16.h"

namespace qorvel::ui {
namespace {

constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
constexpr const char* kGbk = "GBK";

// One conversion descriptor per call: the program converts a handful of short texts per
// event, so there is nothing worth caching and no state to share between threads.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (Valid()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts as much of [in, in + inLeft) as it can into `out`, appending. Returns
    // false when it stopped at a sequence it cannot convert (EILSEQ) or that is cut short
    // (EINVAL); `in` and `inLeft` then point at that sequence.
    bool Convert(const char*& in, std::size_t& inLeft, std::string& out) {
        while (inLeft > 0) {
            char buffer[256];
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            // iconv takes char** for historical reasons; it does not write through it.
            char* inPtr = const_cast<char*>(in);
            const std::size_t result = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            const int error = errno;
            in = inPtr;
            out.append(buffer, sizeof buffer - outLeft);
            if (result != static_cast<std::size_t>(-1)) continue;
            if (error == E2BIG) continue;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
            return false;
        }
        return true;
    }

private:
    iconv_t cd_;
};

void AppendUnits(std::u16string& text, const std::string& bytes) {
    const std::size_t start = text.size();
    text.resize(start + bytes.size() / 2);
    std::memcpy(text.data() + start, bytes.data(), bytes.size() / 2 * 2);
}

}  // namespace

std::u16string GbkToUtf16(std::string_view gbk) {
    std::u16string text;
    Converter converter(kUtf16, kGbk);
    if (!converter.Valid()) return std::u16string(gbk.size(), u'?');
    const char* in = gbk.data();
    std::size_t inLeft = gbk.size();
    std::string units;
    while (!converter.Convert(in, inLeft, units)) {
        // A byte that starts no character: "?" for it alone, and go on with the next byte,
        // so an invalid trail byte is read again as a character of its own.
        AppendUnits(text, units);
        units.clear();
        text.push_back(u'?');
        ++in;
        --inLeft;
    }
    AppendUnits(text, units);
    return text;
}

std::string Utf16ToGbk(std::u16string_view text) {
    Converter converter(kGbk, kUtf16);
    // Surrogates never reach iconv: the walk makes each pair and each lone one a "?".
    return EncodeBmpRuns(text, [&converter](std::u16string_view run, std::string& gbk) {
        if (!converter.Valid()) {
            gbk.append(run.size(), '?');
            return;
        }
        const char* in = reinterpret_cast<const char*>(run.data());
        std::size_t inLeft = run.size() * sizeof(char16_t);
        while (!converter.Convert(in, inLeft, gbk)) {
            gbk.push_back('?');  // a character that GBK cannot hold
            in += sizeof(char16_t);
            inLeft -= sizeof(char16_t);
        }
    });
}

}  // namespace qorvel::ui
