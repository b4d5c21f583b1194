// The window's keyboard rules, decided once from the window record. A backend translates its
// native key into a WindowKey and its modifier state into bits, and applies the decision; the
// mouse rules (which control a press reaches, what a double-click delivers) are the control
// model's Press and DoubleClick.
#pragma once

#include <cstdint>

#include "services/services.h"
#include "ui/form.h"

namespace qorvel::ui {

// The keys the window itself looks at; every other key belongs to the focused control.
// Shift+Tab is Tab with Shift held.
enum class WindowKey { Escape, Tab, Enter, Other };

// Modifier bits of a key stroke: keys::Ctrl, keys::Shift and keys::Alt of the services, and
// the system key (Meta, the Windows key).
inline constexpr int32_t kSystemKey = 8;

enum class KeyDecision {
    PassOn,         // the focused control takes the key as it would anyway
    CloseWindow,    // as the close box does
    FocusNext,      // the next enabled tab stop
    FocusPrevious,  // the one before
    Consume,        // nobody sees the key
};

// Esc alone closes the window when the record says so; Tab moves the focus forward and
// Shift+Tab back, with no other modifier; Enter moves the focus when the record says so and
// otherwise does nothing (there is no default button). Anything else goes to the control.
KeyDecision DecideKey(const WindowRecord& window, WindowKey key, int32_t modifiers);

}  // namespace qorvel::ui
