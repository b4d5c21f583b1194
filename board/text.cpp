#include "board/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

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
    // The C-locale "%.13g", written here rather than by printf (which follows the process
    // locale's decimal point) or by to_chars with a precision (missing from some C++
    // libraries): the exact decimal value of the double, rounded half to even.
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    std::string text = std::signbit(value) ? "-" : "";
    if (std::isinf(value)) return text + "inf";
    if (value == 0) return text + "0";

    // |value| = mantissa * 2^binary, the mantissa odd.
    int binary = 0;
    const double fraction = std::frexp(std::fabs(value), &binary);
    auto mantissa = static_cast<uint64_t>(std::ldexp(fraction, 53));
    binary -= 53;
    while ((mantissa & 1) == 0) {
        mantissa >>= 1;
        ++binary;
    }

    // The exact value as a decimal integer (base 1e9 limbs, lowest first) times 10^-fives:
    // mantissa * 2^binary, or mantissa * 5^fives / 10^fives for a negative power of two.
    constexpr uint32_t kLimb = 1000000000;
    std::vector<uint32_t> limbs;
    for (uint64_t m = mantissa; m != 0; m /= kLimb) limbs.push_back(static_cast<uint32_t>(m % kLimb));
    const auto multiply = [&limbs](uint64_t factor) {
        uint64_t carry = 0;
        for (auto& limb : limbs) {
            const uint64_t product = limb * factor + carry;
            limb = static_cast<uint32_t>(product % kLimb);
            carry = product / kLimb;
        }
        for (; carry != 0; carry /= kLimb) limbs.push_back(static_cast<uint32_t>(carry % kLimb));
    };
    const int fives = binary < 0 ? -binary : 0;
    for (int left = binary > 0 ? binary : 0; left > 0; left -= 30) multiply(uint64_t{1} << std::min(left, 30));
    for (int left = fives; left > 0; left -= 13) {
        uint64_t power = 1;
        for (int i = 0; i < std::min(left, 13); ++i) power *= 5;
        multiply(power);
    }
    std::string digits = std::to_string(limbs.back());
    for (auto limb = limbs.rbegin() + 1; limb != limbs.rend(); ++limb) {
        const std::string part = std::to_string(*limb);
        digits.append(9 - part.size(), '0').append(part);
    }
    // The power of ten of the first digit.
    int exponent = static_cast<int>(digits.size()) - 1 - fives;

    constexpr std::size_t kPrecision = 13;
    if (digits.size() > kPrecision) {
        const char next = digits[kPrecision];
        const bool beyondHalf =
            digits.find_first_not_of('0', kPrecision + 1) != std::string::npos;
        const bool odd = (digits[kPrecision - 1] - '0') % 2 != 0;
        digits.resize(kPrecision);
        if (next > '5' || (next == '5' && (beyondHalf || odd))) {
            std::size_t i = kPrecision;
            while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
            if (i == 0) {
                digits.insert(digits.begin(), '1');
                digits.pop_back();
                ++exponent;
            } else {
                ++digits[i - 1];
            }
        }
    }
    digits.erase(digits.find_last_not_of('0') + 1);

    const auto withPoint = [](std::string whole, std::string_view rest) {
        if (!rest.empty()) whole.append(".").append(rest);
        return whole;
    };
    if (exponent < -4 || exponent >= static_cast<int>(kPrecision)) {
        text += withPoint(digits.substr(0, 1), std::string_view(digits).substr(1));
        const int magnitude = exponent < 0 ? -exponent : exponent;
        text += exponent < 0 ? "e-" : "e+";
        if (magnitude < 10) text += '0';
        text += std::to_string(magnitude);
    } else if (exponent >= 0) {
        const auto whole = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() < whole) digits.append(whole - digits.size(), '0');
        text += withPoint(digits.substr(0, whole), std::string_view(digits).substr(whole));
    } else {
        text += withPoint("0", std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits);
    }
    return text;
}

std::string NumberToText(int32_t value) {
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end.ptr);
}

}  // namespace qorvel::board
