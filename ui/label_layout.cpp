#include "ui/label_layout.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ui/utf16.h"
#include "ui/glyphs.h"

namespace qorvel::ui {
namespace {

// One character of the caption: a UTF-16 unit, or a surrogate pair taken together.
struct Character {
    std::size_t begin = 0;   // first unit in the caption
    std::size_t length = 1;  // 1 or 2 units
    char32_t code = 0;
    bool boardGlyph = false;
};

std::vector<Character> Characters(std::u16string_view caption) {
    std::vector<Character> characters;
    characters.reserve(caption.size());
    for (std::size_t at = 0; at < caption.size();) {
        const Utf16Character character = Utf16CharacterAt(caption, at);
        Character c{at, character.length, character.code, false};
        c.boardGlyph = IsBoardGlyph(c.code);
        characters.push_back(c);
        at += c.length;
    }
    return characters;
}

bool IsLineBreak(const Character& c) { return c.code == U'\r' || c.code == U'\n'; }
bool IsSpace(const Character& c) { return c.code == U' ' || c.code == U'\t'; }

// Characters between which a line may break without a space: ideographs, kana, Hangul,
// full-width forms and CJK punctuation, as in running Chinese text. Board glyphs stand on
// their own as well.
bool StandsAlone(const Character& c) {
    const char32_t u = c.code;
    return c.boardGlyph || (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7AF) ||
           (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFFEF) ||
           (u >= 0x20000 && u <= 0x3FFFF);
}

int FloorHalf(int n) { return n >= 0 ? n / 2 : -((-n + 1) / 2); }

// A line as the characters [first, last) of the caption, laid out from x 0.
class LineBuilder {
public:
    LineBuilder(std::u16string_view caption, const std::vector<Character>& characters, const TextMeasure& measure)
        : caption_(caption), characters_(characters), measure_(measure) {}

    // Width of the line as drawn: 16 per board glyph, the font's advance for each text run.
    // The runs' widths, added up without making the runs: wrapping asks this for every word
    // of a line, and a row of the board is nineteen words.
    int Width(std::size_t first, std::size_t last) const {
        int width = 0;
        std::u16string text;
        for (std::size_t i = first; i < last; ++i) {
            const Character& c = characters_[i];
            if (IsLineBreak(c)) continue;
            if (!c.boardGlyph) {
                text.append(caption_.substr(c.begin, c.length));
                continue;
            }
            if (!text.empty()) {
                width += measure_.Width(text);
                text.clear();
            }
            width += kGlyphCell;
        }
        if (!text.empty()) width += measure_.Width(text);
        return width;
    }

    // The runs of the line, x from 0 and y 0; heights are filled in by Place. CR and LF
    // take no width and draw nothing.
    std::vector<LabelRun> Runs(std::size_t first, std::size_t last) const {
        std::vector<LabelRun> runs;
        int x = 0;
        std::u16string text;
        const auto flushText = [&] {
            if (text.empty()) return;
            LabelRun run;
            run.x = x;
            run.width = measure_.Width(text);
            run.text = std::move(text);
            text.clear();
            x += run.width;
            runs.push_back(std::move(run));
        };
        for (std::size_t i = first; i < last; ++i) {
            const Character& c = characters_[i];
            if (IsLineBreak(c)) continue;
            const std::u16string_view units = caption_.substr(c.begin, c.length);
            if (!c.boardGlyph) {
                text.append(units);
                continue;
            }
            flushText();
            LabelRun glyph;
            glyph.x = x;
            glyph.width = kGlyphCell;
            glyph.height = kGlyphCell;
            glyph.boardGlyph = true;
            glyph.text = std::u16string(units);
            x += kGlyphCell;
            runs.push_back(std::move(glyph));
        }
        flushText();
        return runs;
    }

    // A line of board glyphs only is exactly one cell high, so the board's lines stay 16
    // apart whatever font stands in; a line with text is as high as the font, and never
    // lower than a glyph it holds. An empty line is as high as the font.
    int Height(const std::vector<LabelRun>& runs) const {
        bool glyph = false;
        bool text = runs.empty();
        for (const LabelRun& run : runs) (run.boardGlyph ? glyph : text) = true;
        if (!text) return kGlyphCell;
        const int font = measure_.LineHeight();
        return glyph && font < kGlyphCell ? kGlyphCell : font;
    }

private:
    std::u16string_view caption_;
    const std::vector<Character>& characters_;
    const TextMeasure& measure_;
};

struct LineRange {
    std::size_t first, last;
};

// Breaks one paragraph (no CR or LF inside) into lines no wider than `width` where it can:
// at spaces, which vanish at the break, and between characters that stand alone; a word
// that is too wide by itself is broken between characters, at least one per line.
void WrapParagraph(const std::vector<Character>& characters, std::size_t first, std::size_t last, int width,
                   const LineBuilder& builder, std::vector<LineRange>& lines) {
    std::size_t start = first;
    while (true) {
        // The rest fits: one line, measured once rather than once a word (a line only gets
        // wider as it gets longer). Most labels are a line or a few short paragraphs.
        if (builder.Width(start, last) <= width) {
            lines.push_back({start, last});
            return;
        }
        std::size_t end = start;  // the line so far is [start, end)
        while (end < last) {
            std::size_t wordBegin = end;
            while (wordBegin < last && IsSpace(characters[wordBegin])) ++wordBegin;
            // Only spaces left, which do not fit (the rest did not): they vanish at the break.
            if (wordBegin == last) break;
            std::size_t wordEnd = wordBegin + 1;
            if (!StandsAlone(characters[wordBegin])) {
                while (wordEnd < last && !IsSpace(characters[wordEnd]) && !StandsAlone(characters[wordEnd])) ++wordEnd;
            }
            if (builder.Width(start, wordEnd) <= width) {
                end = wordEnd;
                continue;
            }
            if (end == start) {  // the word alone is too wide: as many characters as fit
                end = start + 1;
                while (end < wordEnd && builder.Width(start, end + 1) <= width) ++end;
            }
            break;
        }
        lines.push_back({start, end});
        while (end < last && IsSpace(characters[end])) ++end;
        if (end >= last) return;
        start = end;
    }
}

int AlignedX(HorizontalAlignment alignment, int width, int lineWidth) {
    switch (alignment) {
        case HorizontalAlignment::Centre: return FloorHalf(width - lineWidth);
        case HorizontalAlignment::Right: return width - lineWidth;
        case HorizontalAlignment::Left: break;
    }
    return 0;
}

int AlignedY(VerticalAlignment alignment, int height, int lineHeight) {
    switch (alignment) {
        case VerticalAlignment::Centre: return FloorHalf(height - lineHeight);
        case VerticalAlignment::Bottom: return height - lineHeight;
        case VerticalAlignment::Top: break;
    }
    return 0;
}

// Moves a line's runs to its place; returns the line's height.
int Place(std::vector<LabelRun>& runs, const LineBuilder& builder, HorizontalAlignment alignment, int width, int y,
          std::vector<LabelRun>& out) {
    const int lineHeight = builder.Height(runs);
    const int lineWidth = runs.empty() ? 0 : runs.back().x + runs.back().width;
    const int x = AlignedX(alignment, width, lineWidth);
    for (LabelRun& run : runs) {
        run.x += x;
        run.y = y;
        if (!run.boardGlyph) run.height = lineHeight;
        out.push_back(std::move(run));
    }
    return lineHeight;
}

}  // namespace

std::vector<LabelRun> LayOutLabel(std::u16string_view caption, int width, int height,
                                  const LabelSettings& settings, const TextMeasure& measure) {
    std::vector<LabelRun> out;
    const std::vector<Character> characters = Characters(caption);
    const LineBuilder builder(caption, characters, measure);
    if (characters.empty()) return out;

    if (!settings.wordWrap) {
        std::vector<LabelRun> runs = builder.Runs(0, characters.size());
        if (runs.empty()) return out;  // nothing but line breaks
        const int y = AlignedY(settings.vertical, height, builder.Height(runs));
        Place(runs, builder, settings.horizontal, width, y, out);
        return out;
    }

    // Paragraphs end at CR LF, and at a CR or LF on its own.
    std::vector<LineRange> lines;
    std::size_t first = 0;
    for (std::size_t i = 0; i <= characters.size(); ++i) {
        if (i < characters.size() && !IsLineBreak(characters[i])) continue;
        if (i > first) {
            WrapParagraph(characters, first, i, width, builder, lines);
        } else {
            lines.push_back({first, first});  // an empty line still takes its height
        }
        if (i + 1 < characters.size() && characters[i].code == U'\r' && characters[i + 1].code == U'\n') ++i;
        first = i + 1;
    }
    // The first line is at the top edge whatever the vertical alignment says.
    int y = 0;
    for (const LineRange& line : lines) {
        std::vector<LabelRun> runs = builder.Runs(line.first, line.last);
        y += Place(runs, builder, settings.horizontal, width, y, out);
    }
    return out;
}

}  // namespace qorvel::ui
