// What a user may put into an edit box, decided on GBK bytes from the box's edit settings.
//
// Both backends call these from their native input hooks (a typed character, a paste, an
// input method's commit) and the headless model types and pastes through them, so the rules
// the tests check are the ones the programs run.
#pragma once

#include <cstddef>
#include <string_view>

#include "ui/form.h"

namespace qorvel::ui {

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
// `keptBytes` bytes of its own text (what is left of it once the selection is replaced).
// Without a limit everything fits.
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
