#pragma once
// A modal box made known as modal to a Wayland compositor that has its own word for it, and
// brought back to the front where the compositor lets the program ask for that.

class QWidget;

namespace qorvel::ui::qt {

// Each time `box` shows natively on Wayland under a compositor that offers gtk_shell1 (GNOME's
// mutter), marks its surface modal there before its first picture: mutter treats a parented
// toplevel as an ordinary window, which it places where it covers least and which gives up
// the keyboard when its parent is clicked; a modal one it centres over its parent and hands
// the parent's clicks' focus to. Elsewhere, and with a Qt other than the one it was built
// against (the surface comes through Qt's platform interface), it does nothing. `box` must
// have a parent.
void MarkModalOnWayland(QWidget& box);

// Natively on Wayland under a compositor that offers wlroots' foreign toplevel management
// (sway), asks it to focus and raise `box`, found among the session's windows by its title and
// the program's app id: sway answers a client's own activation only by marking the window
// urgent, and a click on a floating window raises it over its box. Elsewhere, or when no
// single window matches, it does nothing. MarkModalOnWayland must have been called for `box`.
void ActivateOnWayland(QWidget& box);

}  // namespace qorvel::ui::qt
