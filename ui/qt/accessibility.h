// How the Qt window speaks to the accessibility layer (AT-SPI on Linux): the roles of the
// widgets Qt has no class for, and the names and descriptions ui/accessible_texts.h reads from
// the control model.
// Qt's own edit boxes, buttons and group boxes already say their role, text and state.
#pragma once

#include <QLineEdit>
#include <QWidget>

#include "ui/accessible_presentation.h"

namespace qorvel::ui {
class ControlModel;
}

namespace qorvel::ui::qt {

// Gives Qt the interfaces of the backend's own widgets: each says the role and state its
// presentation gives, the window is a frame whose children leave out the hidden widgets.
// Safe to call more than once.
void InstallAccessibleInterfaces();

// The role and state ui/ decides for the control `widget` stands for. Qt's own widgets say
// theirs themselves; a hidden widget is left out of what its parent presents.
void ApplyPresentation(QWidget& widget, const AccessiblePresentation& presentation);

// Says words through the screen reader whatever has the focus: a status bar of no size at the
// end of the window holds a notification, shown afresh for each announcement. A screen
// reader speaks a notification as it is shown, and without its role name inside a status
// bar; a change of a name or a description it speaks only for the focused control.
// After it, the window's status: a second status bar of no size, named by the status words
// (ui/announcement.h, StatusWords), which the screen reader's status-bar command reads.
class Announcer {
public:
    // Adds both status bars to `window`, as its last children. Nothing of them is drawn.
    explicit Announcer(QWidget& window);
    // Says `words` once, and makes `status` the window's status.
    void Say(const QString& words, const QString& status);

private:
    QWidget* notice_;
    QWidget* status_;
};

// Gives a coordinate box the backend's own interface: Qt's line edit is asked no text
// boundaries (its own answer to some of them never returns). Call it once, right after making
// the box.
void PresentCoordinateBox(QLineEdit& edit);

// Writes the model's accessible name, description and review text of control `index` into its widget
// where the widget does not name itself; Qt tells the accessibility layer when they change.
void ApplyAccessibleTexts(QWidget& widget, const ControlModel& model, int index);

}  // namespace qorvel::ui::qt
