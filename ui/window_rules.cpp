/*
 * Decides by the key first, then by the record's flags or the modifiers, and keeps no state
 * between calls.
 */
#include "ui/window_rules.h"

namespace qorvel::ui {

KeyDecision DecideKey(const WindowRecord& window, WindowKey key, int32_t modifiers) {
    const bool shift = (modifiers & keys::Shift) != 0;
    // Shift with kSystemKey leaves 8 here, so that Tab is passed on.
    const bool others = (modifiers & ~keys::Shift) != 0;
    switch (key) {
        case WindowKey::Escape:
            return window.escCloses && modifiers == 0 ? KeyDecision::CloseWindow : KeyDecision::PassOn;
        case WindowKey::Tab:
            if (others) return KeyDecision::PassOn;
            return shift ? KeyDecision::FocusPrevious : KeyDecision::FocusNext;
        // Modifiers are ignored: Shift+Enter also moves forward, never back.
        case WindowKey::Enter: return window.enterMovesFocus ? KeyDecision::FocusNext : KeyDecision::Consume;
        case WindowKey::Other: return KeyDecision::PassOn;
    }
    // Reached only by a value outside the enumerators.
    return KeyDecision::PassOn;
}

}  // namespace qorvel::ui
