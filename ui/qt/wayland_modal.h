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

// Through XWayland (the program on X, WAYLAND_DISPLAY naming a compositor that offers that
// manager, as sway does, which raises a clicked X window over its box too), asks the
// compositor the same way, on a Wayland connection of the program's own, to focus and raise
// `box` whenever `window` takes the X focus while the box is open (the box's app id there is
// its WM_CLASS class), and gives `box` the X focus. On X11 alone, or under a compositor without
// the manager, it does nothing.
void KeepOverThroughXWayland(QWidget& box, QWidget& window);

}  // namespace qorvel::ui::qt
