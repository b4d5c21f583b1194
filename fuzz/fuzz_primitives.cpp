// The text and number primitives, the board text and the edit-box rules on arbitrary bytes,
// positions and counts.
//
// Every primitive must accept any input without a crash or undefined behaviour (the sanitizers
// see to that), and keep the properties below; a violated property aborts the run.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "board/board_text.h"
#include "board/handlers.h"
#include "board/text.h"
#include "services/board_glyphs.h"
#include "ui/codepage.h"
#include "ui/edit_rules.h"

namespace {

using namespace qorvel::board;

// The bytes of a black or a white stone.
std::string_view Stone(bool black) {
    return qorvel::GbkOf(black ? qorvel::BoardGlyph::BlackStone : qorvel::BoardGlyph::WhiteStone);
}

// Stays active in builds with NDEBUG, where an assert would vanish.
void Require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "violated: %s\n", what);
        std::abort();
    }
}

// CompareText promises a sign and no particular size, so results are reduced to -1, 0 or 1 before
// they are compared.
int Sign(int value) { return (value > 0) - (value < 0); }

// char may be signed, and a byte of 80 hex or more would then be negative; the cast makes the
// comparison hold on either kind of platform.
bool IsLeadByte(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// A position or count: any 32-bit value, a value at an edge, or one near the text's length.
int32_t PickInt(FuzzedDataProvider& in, std::size_t length) {
    const auto n = static_cast<int64_t>(length);
    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
        case 0: return in.ConsumeIntegral<int32_t>();
        // Edge values where start - 1 or start + count would leave the 32-bit range. Random
        // integers would seldom hit them.
        case 1: {
            constexpr std::array<int32_t, 8> kEdges{std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::min() + 1,
                                                    -1, 0, 1, 2,
                                                    std::numeric_limits<int32_t>::max() - 1,
                                                    std::numeric_limits<int32_t>::max()};
            return kEdges[in.ConsumeIntegralInRange<std::size_t>(0, kEdges.size() - 1)];
        }
        // For a text of 8 bytes this gives -3 to 11: a little before the text, inside it and just
        // past its end.
        default: return static_cast<int32_t>(in.ConsumeIntegralInRange<int64_t>(-3, n + 3));
    }
}

// The 0-based offsets a character-by-character scan from `from` visits: every offset it
// compares at, including a lead byte at the very end (compared, but not stepped over).
std::vector<std::size_t> ScanPoints(std::string_view text, std::size_t from) {
    // The bytes 61 B0 A1 B0 scanned from 0 give 0, 1 and 3, the last being a lone lead byte. A
    // scan from 2 starts inside the pair, takes A1 for a lead byte and gives 2 alone. A start past
    // the end gives no points.
    std::vector<std::size_t> points;
    for (std::size_t s = from; s < text.size();) {
        points.push_back(s);
        if (!IsLeadByte(text[s])) {
            s += 1;
        } else if (s + 1 >= text.size()) {
            break;
        } else {
            s += 2;
        }
    }
    return points;
}

// Positions of 1 and below mean the first byte, and 5 gives offset 4. An offset past the end is
// not clamped here; callers have to allow for it.
std::size_t StartOffset(int32_t start) {
    return start <= 1 ? 0 : static_cast<std::size_t>(static_cast<int64_t>(start) - 1);
}

void CheckCompareText(std::string_view a, std::string_view b) {
    const int ab = CompareText(a, b);
    Require(CompareText(a, a) == 0, "CompareText of a text with itself is zero");
    Require(Sign(ab) == -Sign(CompareText(b, a)), "CompareText is antisymmetric");
    Require((ab == 0) == (a == b), "CompareText is zero exactly for equal bytes");
    // Finds the first difference with a plain loop, so that the expected sign does not depend on
    // CompareText itself.
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    if (i < a.size() && i < b.size()) {
        // Without the casts B0 could be negative and sort before 'z'; as unsigned bytes they are
        // 176 and 122, and B0 is the greater.
        const int bytes = static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
        Require(Sign(ab) == Sign(bytes), "the first differing byte decides, as unsigned");
    } else if (a.size() != b.size()) {
        Require(Sign(ab) == (a.size() < b.size() ? -1 : 1), "a text that ends first is smaller");
    }
    Require(CompareText(std::optional<std::string>(), b) == CompareText(std::string_view(), b),
            "no text compares as the empty text");
    Require(Sign(CompareText(std::optional<std::string>(std::string(a)), b)) == Sign(ab),
            "a copy compares like the text");
}

void CheckFindText(std::string_view text, std::string_view sought, int32_t start) {
    const int32_t found = FindText(text, sought, start);
    int32_t expected = -1;
    // The bytes B0 A1 C1 contain A1 C1 at offset 1, but the scan visits 0 and 2, so -1 is
    // expected. A plain byte search would report a match made of halves of two characters.
    for (const std::size_t s : ScanPoints(text, StartOffset(start))) {
        // A scan point lies below text.size(), so the subtraction cannot wrap. An empty `sought`
        // matches at the first scan point; in an empty text, or from a start past the end, there
        // is none and -1 is expected.
        if (text.size() - s >= sought.size() && text.substr(s, sought.size()) == sought) {
            expected = static_cast<int32_t>(s + 1);
            break;
        }
    }
    Require(found == -1 || found >= std::max<int32_t>(start, 1),
            "FindText finds nothing before max(start, 1)");
    // Implied by the exact comparison below, but tested first so that a failure tells a wrong
    // match from a missed one.
    if (found != -1) {
        const auto at = static_cast<std::size_t>(found - 1);
        Require(at + sought.size() <= text.size() && text.substr(at, sought.size()) == sought,
                "the bytes at a match are the sought text");
    }
    Require(found == expected, "FindText gives the first match on a character boundary");
}

void CheckReplaceText(std::string_view text, int32_t start, int32_t count,
                      std::string_view replacement) {
    const std::string result = ReplaceText(text, start, count, replacement);
    // With 5 bytes of text, start 4, count 10 and a replacement of 1 byte, s is 3, deleted is cut
    // to 2 and the result has 5 - 2 + 1 = 4 bytes. A start past the end is clamped to the end,
    // which makes the call append.
    const std::size_t s = std::min(StartOffset(start), text.size());
    const std::size_t deleted =
        count > 0 ? std::min(static_cast<std::size_t>(count), text.size() - s) : 0;
    Require(result.size() == text.size() - deleted + replacement.size(),
            "ReplaceText length is n - deleted + replacement");
    Require(std::string_view(result).substr(0, s) == text.substr(0, s),
            "ReplaceText keeps the bytes before the start");
    Require(std::string_view(result).substr(s, replacement.size()) == replacement,
            "ReplaceText puts the replacement at the start");
    // Together with the length and the two ranges above this fixes each byte of the result. The
    // length check has to come first, or substr could throw on a result that is too short.
    Require(std::string_view(result).substr(s + replacement.size()) == text.substr(s + deleted),
            "ReplaceText keeps the bytes after the deleted ones");
}

void CheckFoldAndParse(std::string_view text) {
    const std::string folded = FoldFullWidth(text);
    Require(folded.size() <= text.size(), "FoldFullWidth is never longer than its input");
    Require(FoldFullWidth(folded) == folded, "FoldFullWidth of a folded text changes nothing");
    // Folding works character by character: no character's result depends on its neighbours,
    // and a character either stays as it is or becomes one byte below 80 hex. Only the
    // full-width rows A1 and A3 fold.
    std::string pieces;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = IsLeadByte(text[at]) && at + 1 < text.size() ? 2 : 1;
        const std::string_view character = text.substr(at, length);
        const std::string piece = FoldFullWidth(character);
        const bool kept = piece == character;
        const bool narrowed = piece.size() == 1 && !IsLeadByte(piece[0]) && length == 2 &&
                            (character[0] == '\xA1' || character[0] == '\xA3');
        // A lead byte takes the byte after it, so it can stand alone just at the very end of the
        // text. Dropping it there cannot join two neighbouring characters.
        const bool dropped = piece.empty() && length == 1 && IsLeadByte(character[0]);
        Require(kept || narrowed || dropped, "a character folds to itself or to one ASCII byte");
        pieces += piece;
        at += length;
    }
    Require(pieces == folded, "FoldFullWidth folds each character on its own");
    bool ascii = true;
    for (const char c : text) ascii = ascii && !IsLeadByte(c);
    if (ascii) Require(folded == text, "FoldFullWidth leaves single-byte texts alone");

    const int32_t value = TextToInt(text);
    // TextToInt folds its input itself, so folding beforehand must make no difference.
    Require(TextToInt(folded) == value, "TextToInt reads a text like its folded form");
    // Holds for saturated results too: "99999999999" gives 2147483647, which is printed and read
    // back unchanged.
    Require(TextToInt(NumberToText(value)) == value, "a TextToInt result reads back through NumberToText");
}

// A decimal text of any 32-bit value reads back as that value, whatever blanks, sign, width
// of digits or trailing text surrounds it.
void CheckIntegerRoundTrip(FuzzedDataProvider& in) {
    const int32_t value = in.ConsumeIntegral<int32_t>();
    const std::string plain = NumberToText(value);
    // Includes the smallest value, -2147483648, whose digits without the sign are beyond
    // INT32_MAX.
    Require(TextToInt(plain) == value, "TextToInt(NumberToText(v)) is v");
    // A 32-bit value has at most ten digits, which fit the 13 of "%.13g", so no exponent or
    // rounding appears.
    Require(NumberToText(static_cast<double>(value)) == plain, "a whole double prints like the integer");

    const bool fullWidth = in.ConsumeBool();
    std::string dressed;
    // The parts are added in the order TextToInt accepts them: blanks, one sign, digits, then
    // other text.
    if (in.ConsumeBool()) dressed += "\xA1\xA1";  // ideographic space
    if (in.ConsumeBool()) dressed += " \t";
    // A negative value already brings its own sign. Since one sign is taken, "+-5" would have no
    // digits after it and read as 0.
    if (value >= 0 && in.ConsumeBool()) dressed += fullWidth ? "\xA3\xAB" : "+";  // ＋
    for (const char c : plain) {
        if (!fullWidth) {
            dressed += c;
        } else if (c == '-') {
            dressed += "\xA3\xAD";  // －
        } else {
            dressed += '\xA3';
            // The second byte of a full-width digit is its ASCII code plus 80 hex: '7' is 37 hex
            // and becomes A3 B7.
            dressed += static_cast<char>(static_cast<unsigned char>(c) + 0x80);  // ０ to ９
        }
    }
    // Both endings begin with a character that is no digit, so reading must stop there: "12x7" is
    // 12, and "12.9" is 12 too, not rounded to 13.
    if (in.ConsumeBool()) dressed += in.ConsumeBool() ? "x7" : ".9";
    Require(TextToInt(dressed) == value, "TextToInt reads a dressed decimal text");
}

void CheckRounding(FuzzedDataProvider& in) {
    const double value = in.ConsumeFloatingPoint<double>();
    int32_t decimals = 0;
    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
        case 0: break;
        // Doubles run from about 1e-324 to 1e308, so this range goes past both ends, where a power
        // of ten is no longer a finite, non-zero double.
        case 1: decimals = in.ConsumeIntegralInRange<int32_t>(-400, 400); break;
        default: decimals = in.ConsumeIntegral<int32_t>(); break;
    }
    const double rounded = RoundNumber(value, decimals);
    Require(std::isnan(rounded) == std::isnan(value), "RoundNumber gives NaN only for NaN");
    if (!std::isnan(value)) {
        // Zero is let through with either sign, since a small negative value such as -0.2 may
        // round to a plain 0.
        Require(rounded == 0 || std::signbit(rounded) == std::signbit(value),
                "RoundNumber keeps the sign");
    }
    // From 2^52 on a double has no fractional part, so the two checks are kept to the range where
    // rounding has work to do.
    if (decimals == 0 && std::isfinite(value) && std::fabs(value) < 0x1p52) {
        Require(std::trunc(rounded) == rounded, "RoundNumber to 0 places gives a whole number");
        // The slack makes room for the nudge of 1e-12: 0.4999999999995 may go up to 1, a move
        // slightly over a half.
        Require(std::fabs(rounded - value) <= 0.5 + 1e-9, "RoundNumber moves by at most a half");
    }

    // Halves round away from zero, however large the whole part.
    const auto whole = static_cast<double>(in.ConsumeIntegralInRange<int64_t>(0, (int64_t{1} << 51) - 1));
    // 2.5 must give 3 and -2.5 must give -3. The whole part stays below 2^51, where a double still
    // holds the added half exactly, so the input is a true half.
    Require(RoundNumber(whole + 0.5) == whole + 1 && RoundNumber(-(whole + 0.5)) == -(whole + 1),
            "a half rounds away from zero");

    const std::string text = NumberToText(value);
    // "%.13g" needs at most 20 bytes: a sign, 13 digits, a point and an exponent such as e+308.
    Require(!text.empty() && text.size() <= 24, "NumberToText gives a short text");
    if (std::isfinite(value)) {
        double back = 0;
        const auto parsed = std::from_chars(text.data(), text.data() + text.size(), back);
        // Comparing ptr with the end shows that nothing follows the number. from_chars expects '.'
        // whatever the locale, so a decimal comma would be caught.
        Require(parsed.ec == std::errc() && parsed.ptr == text.data() + text.size(),
                "NumberToText writes a number");
        // Rounding to 13 significant digits moves a value by at most about 5e-13 of its size,
        // which leaves a margin below 1e-12.
        Require(std::fabs(back - value) <= std::fabs(value) * 1e-12,
                "NumberToText keeps 13 significant digits");
    }

    // Any press position the overlay can report is a point number: p / 16 rounded down, plus 1.
    const int32_t pixel = in.ConsumeIntegral<uint16_t>();
    // Pixels 0 to 15 give 1, 16 gives 2 and 65535 gives 4096. Pixel 304 must give 20 here; showing
    // that as 19 is not part of this conversion.
    Require(PixelToPoint(pixel) == NumberToText(pixel / 16 + 1),
            "a pixel maps to its 16-pixel cell");
}

// The ten line glyphs, as the empty board holds them.
bool IsLineGlyph(std::string_view glyph) {
    // Built on the first call and then kept. The views point into the empty board's text, which
    // therefore has to stay alive and unchanged.
    static const std::vector<std::string_view> kLines = [] {
        std::vector<std::string_view> lines;
        const std::string_view empty = EmptyBoard();
        for (std::size_t at = 0; at + 1 < empty.size(); at += 2) {
            // Steps over the CR LF between rows. The last row has none after it, so the glyph read
            // next lies inside the text.
            if (empty[at] == '\r') at += 2;
            const std::string_view glyph = empty.substr(at, 2);
            if (std::find(lines.begin(), lines.end(), glyph) == lines.end()) lines.push_back(glyph);
        }
        return lines;
    }();
    Require(kLines.size() == 10, "the empty board holds ten kinds of line glyph");
    return std::find(kLines.begin(), kLines.end(), glyph) != kLines.end();
}

// x and y must be from 1 to 19. The position counts from 1, hence the subtraction.
std::string_view GlyphOf(std::string_view board, int32_t x, int32_t y) {
    return board.substr(static_cast<std::size_t>(PointPosition(x, y) - 1), 2);
}

// Stones put at arbitrary points and taken off again, then one PutGlyph at any position.
void CheckBoard(FuzzedDataProvider& in) {
    std::string board(EmptyBoard());
    std::vector<std::pair<int32_t, int32_t>> placed;
    const int moves = in.ConsumeIntegralInRange<int>(0, 40);
    for (int i = 0; i < moves; ++i) {
        const int32_t x = in.ConsumeIntegralInRange<int32_t>(1, kBoardSize);
        const int32_t y = in.ConsumeIntegralInRange<int32_t>(1, kBoardSize);
        const int32_t position = PointPosition(x, y);
        Require(GlyphOf(EmptyBoard(), x, y) == BoardGlyphAt(x, y),
                "BoardGlyphAt is the empty board's glyph of the point");
        // Run before the point is written, so it shows that stones put at other points have not
        // disturbed this one.
        Require(GlyphOf(board, x, y) == BoardGlyphAt(x, y) || HasStoneAt(board, position),
                "a point holds its board glyph or a stone");
        // The point may already hold a stone, which is simply overwritten; refusing a taken point
        // is not PutGlyph's task.
        board = PutGlyph(board, position, Stone(in.ConsumeBool()));
        Require(board.size() == kBoardTextBytes, "PutGlyph at a point keeps 758 bytes");
        Require(HasStoneAt(board, position), "a stone put at a point is found there");
        placed.emplace_back(x, y);
    }
    // A point drawn twice is restored twice, which does no harm because its board glyph does not
    // depend on what is there.
    for (const auto& [x, y] : placed) board = PutGlyph(board, PointPosition(x, y), BoardGlyphAt(x, y));
    // Equality of the whole text also shows that no neighbouring glyph or line break was touched
    // along the way.
    Require(board == EmptyBoard(), "taking every stone off gives the empty board back");

    // Outside 1 to 19 there is no point, but the rule table still answers with a line glyph.
    Require(IsLineGlyph(BoardGlyphAt(in.ConsumeIntegral<int32_t>(), in.ConsumeIntegral<int32_t>())),
            "BoardGlyphAt gives a line glyph for any numbers");

    // HasStoneAt holds exactly where the two bytes at the position are a stone.
    const std::string text = in.ConsumeBool() ? board : in.ConsumeRandomLengthString(800);
    const int32_t position = PickInt(in, text.size());
    const std::size_t at = StartOffset(position);
    // StartOffset turns 0 and negative positions into offset 0, so position >= 1 has to be asked
    // apart, or a stone at the start would count as found at -3. The position need not fall on a
    // character boundary.
    const bool stoneBytes = position >= 1 && at + 2 <= text.size() &&
                            (text.substr(at, 2) == Stone(true) || text.substr(at, 2) == Stone(false));
    Require(HasStoneAt(text, position) == stoneBytes, "HasStoneAt looks at the two bytes only");

    const std::string glyph = in.ConsumeBool() ? std::string(Stone(false)) : in.ConsumeBytesAsString(2);
    const std::string put = PutGlyph(board, position, glyph);
    // Position 757 is the last with two bytes left to replace; at 758 one byte would go and two
    // come, giving 759. The glyph's size is tested because ConsumeBytesAsString returns fewer
    // bytes when the input runs out.
    if (position <= static_cast<int32_t>(kBoardTextBytes) - 1 && glyph.size() == 2) {
        Require(put.size() == kBoardTextBytes, "PutGlyph of two bytes on a board stays 758 bytes");
    }
    CheckReplaceText(board, position, 2, glyph);
}

}  // namespace

// The edit-box rules on any settings, kept bytes and text: a paste's part is its start up to
// a NUL or (single-line) a line break; what fits is whole characters within the limit and as
// many as fit; the UTF-16 cut a backend inserts never takes more GBK bytes than fit; and the
// insertion rule built of them keeps to the limit, takes a start of a paste and only the box's
// characters of keystrokes, and gives the same characters in both its forms.
void CheckEditRules(FuzzedDataProvider& in) {
    qorvel::ui::EditSettings edit;
    // -1 and 0 stand for no limit. A limit of 1 has no room for a double-byte character even in an
    // empty box.
    edit.maxBytes = in.ConsumeIntegralInRange<int>(-1, 4);
    edit.digitsOnly = in.ConsumeBool();
    edit.singleLine = in.ConsumeBool();
    // Goes up to 5 while the limit is at most 4, so boxes that already hold more than they may are
    // covered.
    const auto kept = in.ConsumeIntegralInRange<std::size_t>(0, 5);
    const std::string text = in.ConsumeRandomLengthString(12);

    const std::string_view part = qorvel::ui::PastedPart(edit, text);
    Require(std::string_view(text).starts_with(part), "a paste's part is its start");
    if (part.size() < text.size()) {
        const char end = text[part.size()];
        Require(end == '\0' || (edit.singleLine && (end == '\r' || end == '\n')),
                "a paste ends only at a NUL or, in a single-line box, a line break");
    }

    const std::size_t fits = qorvel::ui::BytesThatFit(edit, kept, part);
    std::size_t whole = 0;
    while (whole < fits) whole += qorvel::ui::GbkCharacterLength(part, whole);
    // The loop above advances by whole characters, so it lands on `fits` just when that is a
    // character boundary; a cut inside a pair overshoots by one.
    Require(whole == fits, "what fits is whole characters");
    if (edit.maxBytes <= 0) {
        Require(fits == part.size(), "without a limit everything fits");
    } else {
        const auto limit = static_cast<std::size_t>(edit.maxBytes);
        // When `kept` alone is over the limit, the sum cannot be within it, so taking nothing has
        // to be allowed.
        Require(fits == 0 || kept + fits <= limit, "what fits keeps within the limit");
        if (fits < part.size()) {
            // With a limit of 2, one byte kept and a double-byte character next, nothing fits: 1 +
            // 0 + 2 is 3. A rule that stopped while there was still room would fail here.
            Require(kept + fits + qorvel::ui::GbkCharacterLength(part, fits) > limit,
                    "as many characters fit as the limit leaves room for");
        }
    }

    for (std::size_t at = 0; at < text.size();) {
        const std::string_view character = std::string_view(text).substr(at, qorvel::ui::GbkCharacterLength(text, at));
        at += character.size();
        const bool digit = character.size() == 1 &&
                           ((character[0] >= '0' && character[0] <= '9') || character[0] == '-');
        Require(qorvel::ui::MayType(edit, character) == (!edit.digitsOnly || digit),
                "a digits-only box takes digits and '-' alone, any other box every character");
    }

    const std::u16string wide = qorvel::ui::GbkToUtf16(text);
    // `fits` was measured on `part`, which is a start of `text`, so the same byte count can be
    // applied to the whole converted text.
    const std::u16string_view prefix = qorvel::ui::Utf16Prefix(wide, fits);
    Require(wide.starts_with(prefix), "the UTF-16 cut is a start of the text");
    Require(qorvel::ui::Utf16ToGbk(prefix).size() <= fits, "the UTF-16 cut takes no more bytes than fit");

    using qorvel::ui::InsertionKind;
    for (const InsertionKind how : {InsertionKind::Typed, InsertionKind::Committed, InsertionKind::Pasted}) {
        const qorvel::ui::AcceptedText accepted = qorvel::ui::AcceptInsertion(edit, kept, wide, how);
        // The limit counts GBK bytes while the input arrives as UTF-16, so the two forms must not
        // drift apart.
        Require(qorvel::ui::Utf16ToGbk(accepted.utf16) == accepted.gbk, "what is accepted is one text in two forms");
        // Accepting nothing is exempt, because the kept bytes may be over the limit before the
        // insertion.
        Require(edit.maxBytes <= 0 || accepted.gbk.empty() ||
                    kept + accepted.gbk.size() <= static_cast<std::size_t>(edit.maxBytes),
                "an insertion keeps within the limit");
        if (how == InsertionKind::Pasted) {
            // Holds for pastes because they are cut and not filtered; digitsOnly does not restrict
            // them. Keystrokes may leave out refused characters in the middle, so their result
            // need not be a start of the input.
            Require(wide.starts_with(accepted.utf16), "a paste puts in a start of its text");
        } else {
            for (const char c : accepted.gbk) {
                // Testing byte by byte is enough: a double-byte character already fails at its
                // lead byte.
                Require(!edit.digitsOnly || (c >= '0' && c <= '9') || c == '-', "keystrokes keep to the box's characters");
            }
        }
    }
}

// The order of the reads below decides how a saved input is decoded, so moving a check changes
// what existing inputs mean. When the bytes run out the provider returns lower bounds and empty
// strings, and the remaining checks still run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string a = in.ConsumeRandomLengthString(64);
    // Kept much shorter than `a`, so that it has a fair chance of occurring in it.
    const std::string b = in.ConsumeRandomLengthString(8);
    CheckCompareText(a, b);
    CheckFindText(a, b, PickInt(in, a.size()));
    // Searches for a real double-byte character as well, where a match at the wrong half of a pair
    // would show.
    CheckFindText(a, Stone(in.ConsumeBool()), PickInt(in, a.size()));
    CheckReplaceText(a, PickInt(in, a.size()), PickInt(in, a.size()), b);
    CheckFoldAndParse(a);
    CheckIntegerRoundTrip(in);
    CheckRounding(in);
    CheckBoard(in);
    CheckEditRules(in);
    // Must stay last, because it takes the rest of the input; it also gives folding texts longer
    // than the 64 bytes of `a`.
    CheckFoldAndParse(in.ConsumeRemainingBytesAsString());
    return 0;
}
