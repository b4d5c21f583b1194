#include "board/text.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

namespace qorvel::board {
namespace {

constexpr bool IsLeadByte(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// A 1-based start to a 0-based byte offset, clamped below at 0. Widened first so that
// INT32_MIN - 1 cannot overflow.
constexpr std::size_t StartOffset(int32_t start) {
    return start <= 1 ? 0 : static_cast<std::size_t>(static_cast<int64_t>(start) - 1);
}

constexpr bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

int CompareText(std::string_view a, std::string_view b) {
    // char_traits<char> compares as unsigned char, which is the byte order wanted here.
    return a.compare(b);
}

int CompareText(const std::optional<std::string>& a, std::string_view b) {
    return CompareText(a ? std::string_view(*a) : std::string_view(), b);
}

int32_t FindText(std::string_view text, std::string_view sought, int32_t start) {
    const std::size_t n = text.size();
    const std::size_t m = sought.size();
    std::size_t s = StartOffset(start);
    while (s < n && n - s >= m) {
        const bool match =
            m == 0 || (text[s] == sought[0] && std::memcmp(text.data() + s, sought.data(), m) == 0);
        if (match) {
            // A match past what a 32-bit position can say is reported as none.
            if (s >= static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) return -1;
            return static_cast<int32_t>(s + 1);
        }
        if (IsLeadByte(text[s])) {
            if (s + 1 >= n) return -1;
            s += 2;
        } else {
            s += 1;
        }
    }
    return -1;
}

std::string ReplaceText(std::string_view text, int32_t start, int32_t count,
                        std::string_view replacement) {
    const std::size_t n = text.size();
    const std::size_t s = std::min(StartOffset(start), n);
    const std::size_t deleted =
        count > 0 ? std::min(static_cast<std::size_t>(count), n - s) : std::size_t{0};
    std::string result;
    result.reserve(n - deleted + replacement.size());
    result.append(text.substr(0, s));
    result.append(replacement);
    result.append(text.substr(s + deleted));
    return result;
}

std::string FoldFullWidth(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            folded.push_back(text[i]);
            continue;
        }
        if (i + 1 >= text.size()) break;  // a lone lead byte at the end is dropped
        const auto trail = static_cast<unsigned char>(text[i + 1]);
        if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
            folded.push_back(static_cast<char>(trail - 0x80));
        } else if (lead == 0xA1 && trail == 0xA1) {
            folded.push_back(' ');
        } else if (lead == 0xA1 && trail == 0xAB) {
            folded.push_back('~');
        } else if (lead == 0xA1 && (trail == 0xEE || trail == 0xEF)) {
            folded.push_back('*');
        } else {
            folded.append(text.substr(i, 2));
        }
        ++i;
    }
    return folded;
}

int32_t TextToInt(std::string_view text) {
    const std::string folded = FoldFullWidth(text);
    std::size_t i = 0;
    while (i < folded.size() && IsSpace(folded[i])) ++i;
    bool negative = false;
    if (i < folded.size() && (folded[i] == '+' || folded[i] == '-')) {
        negative = folded[i] == '-';
        ++i;
    }
    // Accumulate in 64 bits and stop growing past 2^31, so long digit runs cannot overflow.
    constexpr int64_t kLimit = int64_t{1} << 31;
    int64_t value = 0;
    for (; i < folded.size() && folded[i] >= '0' && folded[i] <= '9'; ++i) {
        value = std::min(value * 10 + (folded[i] - '0'), kLimit);
    }
    if (negative) return static_cast<int32_t>(-value);  // -2^31 is INT32_MIN itself
    return static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}

double RoundNumber(double value, int32_t decimals) {
    if (value == 0 || std::isnan(value)) return value;
    const double a = std::fabs(value);
    const double scale = std::pow(10.0, std::fabs(static_cast<double>(decimals)));
    double w = a;
    if (decimals > 0) w = a * scale;
    if (decimals < 0) w = a / scale;
    // Beyond the range of doubles: scaling up cannot round anything, scaling down leaves 0.
    if (!std::isfinite(w)) return value;
    if (std::isinf(scale)) return std::copysign(0.0, value);
    double i = 0;
    const double f = std::modf(w + 1e-12, &i);
    const double r = f >= 0.5 ? i + 1 : i;
    double result = r;
    if (decimals > 0) result = r / scale;
    if (decimals < 0) result = r * scale;
    return value < 0 ? -result : result;
}

std::string NumberToText(double value) {
    // printf's "%.13g", with the C locale's decimal point whatever the process locale says
    // (a toolkit may have set it from the user's, and some write a comma).
    // A whole number that fits, the usual case (a board point), is the integer it is.
    if (std::fabs(value) < 1e9 && value == std::trunc(value) && !(value == 0 && std::signbit(value))) {
        return NumberToText(static_cast<int32_t>(value));
    }
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, "%.13g", value);
    std::string text(buffer, static_cast<std::size_t>(std::max(length, 0)));
    const std::string_view point = std::localeconv()->decimal_point;
    if (point != ".") {
        if (const auto at = text.find(point); at != std::string::npos) {
            text = text.substr(0, at) + '.' + text.substr(at + point.size());
        }
    }
    return text;
}

std::string NumberToText(int32_t value) {
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end.ptr);
}

}  // namespace qorvel::board
