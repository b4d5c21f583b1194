// What a user may put into an edit box, decided from the box's edit settings.
//
// AcceptInsertion is the rule: both backends call it from their native input hooks (a typed
// character, a paste, an input method's commit) and the headless model types, pastes and
// commits through it, so the rule the tests check is the one the programs run. The functions
// below it are its parts, on GBK bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ui/form.h"

namespace qorvel::ui {

// How a text reaches an edit box.
enum class InsertionKind {
    Typed,      // keystrokes, one character each
    Committed,  // an input method's commit, which a box takes as one keystroke per character
    Pasted,     // a paste or a drop: not filtered, only ended and cut
};

// What a box accepts of an insertion, as the same characters in two forms.
struct AcceptedText {
    std::string gbk;       // what the box's text gains
    std::u16string utf16;  // the user's own characters, for a backend to insert
};

// What a box with the settings `edit`, which keeps `keptBytes` GBK bytes of its own text (what
// is left of it once the selection is replaced), accepts of `inserted`, a text as the window
// system holds it.
// - Typed and committed text goes in character by character: control characters (edit
//   commands such as Backspace, which a backend leaves to the native box) and characters the
//   box refuses are dropped, and so is each character that would pass the byte limit.
// - A paste goes in as its first part (PastedPart), cut to whole characters within the limit.
AcceptedText AcceptInsertion(const EditSettings& edit, std::size_t keptBytes, std::u16string_view inserted,
                             InsertionKind how);

// Length in bytes of the GBK character that starts at `text[at]`: 2 for a lead byte of 80 hex
// or more with a byte after it, else 1.
constexpr std::size_t GbkCharacterLength(std::string_view text, std::size_t at) {
    return static_cast<unsigned char>(text[at]) >= 0x80 && at + 1 < text.size() ? 2 : 1;
}

// Whether a GBK character is a control key (below 20 hex, or 7F): an edit command such as
// Backspace, never text. Backends pass control keys on to the native box unfiltered.
constexpr bool IsControlCharacter(std::string_view character) {
    const auto first = static_cast<unsigned char>(character.empty() ? 0 : character[0]);
    return first < 0x20 || first == 0x7F;
}

// Whether one typed GBK character may go in: a digits-only box takes "0"-"9" and "-" alone.
// The byte limit is BytesThatFit's to decide.
bool MayType(const EditSettings& edit, std::string_view character);

// How many bytes from the start of `gbk`, in whole characters, fit into a box that keeps
// `keptBytes` bytes of its own text. Without a limit everything fits.
std::size_t BytesThatFit(const EditSettings& edit, std::size_t keptBytes, std::string_view gbk);

// What a paste inserts before the byte limit: the text up to its first NUL and, in a
// single-line box, up to its first line break (CR or LF), as the system's box takes only
// the first line.
std::string_view PastedPart(const EditSettings& edit, std::string_view gbk);

// The longest start of a UTF-16 text (as a window system holds it) whose GBK form takes no
// more than `gbkBytes` bytes, so a backend inserts the user's own characters where a rule cut
// their GBK bytes. A character GBK lacks counts as its one "?".
std::u16string_view Utf16Prefix(std::u16string_view text, std::size_t gbkBytes);

}  // namespace qorvel::ui
