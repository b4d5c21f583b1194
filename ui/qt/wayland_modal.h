#pragma once
// A modal box made known as modal to a Wayland compositor that has its own word for it.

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

}  // namespace qorvel::ui::qt
