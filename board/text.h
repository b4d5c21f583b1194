// Text and number primitives on GBK byte strings.
//
// A text is a GBK byte string without NUL bytes: a byte of 80 hex or more opens a double-byte
// character with the byte after it, every other byte is a character by itself. Positions are
// 1-based byte positions; a search that finds nothing gives -1. No text (an empty property)
// is the empty text here. Every function accepts any bytes and any position.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qorvel::board {

// Byte-wise unsigned comparison: negative, zero or positive; a text that ends first is smaller.
int CompareText(std::string_view a, std::string_view b);
int CompareText(const std::optional<std::string>& a, std::string_view b);
// Literals and plain strings would fit both overloads above; they are texts, not properties.
inline int CompareText(const char* a, std::string_view b) { return CompareText(std::string_view(a), b); }
inline int CompareText(const std::string& a, std::string_view b) { return CompareText(std::string_view(a), b); }

// Position of the first match of `sought` at or after `start`, scanning character by
// character from the start, or -1.
int32_t FindText(std::string_view text, std::string_view sought, int32_t start);

// The text with `count` bytes from `start` replaced by `replacement` (a start past the end
// appends; a count of 0 or less deletes nothing). Works on bytes, not characters.
std::string ReplaceText(std::string_view text, int32_t start, int32_t count,
                        std::string_view replacement);

// Full-width ASCII (A3 A1 to A3 FE), the ideographic space, "～", "☆" and "★" to their
// single-byte counterparts; a lone lead byte at the end is dropped.
std::string FoldFullWidth(std::string_view text);

// Folds, skips leading white space, takes one optional sign and decimal digits. No digits
// give 0. A value beyond 32 bits saturates at INT32_MAX or INT32_MIN.
int32_t TextToInt(std::string_view text);

// Rounds half away from zero to `decimals` places, with a nudge of 1e-12.
double RoundNumber(double value, int32_t decimals = 0);

// "%.13g" for a double, "%d" for an integer.
std::string NumberToText(double value);
std::string NumberToText(int32_t value);

}  // namespace qorvel::board
