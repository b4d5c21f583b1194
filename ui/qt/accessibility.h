// How the Qt window speaks to the accessibility layer (AT-SPI on Linux): the roles of the
// widgets Qt has no class for, and the names and descriptions the control model decides.
// Qt's own edit boxes, buttons and group boxes already say their role, text and state.
#pragma once

#include <QWidget>

#include "ui/control_model.h"

namespace qorvel::ui::qt {

// Gives Qt the interfaces of the backend's own widgets: a label is static text, the window a
// frame whose children leave out the widgets marked hidden. Safe to call more than once.
void InstallAccessibleInterfaces();

// Leaves `widget` out of what its parent presents: it only takes input for another control.
void HideFromAccessibility(QWidget& widget);

// Writes the model's accessible name and description of control `index` into its widget
// where the widget does not name itself; Qt tells the accessibility layer when they change.
void ApplyAccessibleTexts(QWidget& widget, const ControlModel& model, int index);

}  // namespace qorvel::ui::qt
