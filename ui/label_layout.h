// How a label lays out its caption: alignment per line, breaks at CR LF and at the right
// edge with word wrap on, vertical alignment with word wrap off. Platform-neutral, so both
// backends place every run of text and every built-in board glyph at the same pixel.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/form.h"

namespace qorvel::ui {

// Font metrics, supplied by the backend for the label's font.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual int LineHeight() const = 0;                     // ascent + descent, no leading
    virtual int Width(std::u16string_view text) const = 0;  // advance width of a run
};

// A piece of the caption placed in label coordinates: either a run of text drawn with the
// label's font (top-left of its line box at x, y) or one built-in board glyph in the
// 16 x 16 cell at x, y.
struct LabelRun {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool boardGlyph = false;
    std::u16string text;  // the run's characters; one character for a board glyph
    friend bool operator==(const LabelRun&, const LabelRun&) = default;
};

// Lays out `caption` in a text rectangle of width x height at (0, 0). Runs may extend past
// the rectangle; drawing clips them.
std::vector<LabelRun> LayOutLabel(std::u16string_view caption, int width, int height,
                                  const LabelSettings& settings, const TextMeasure& measure);

}  // namespace qorvel::ui
