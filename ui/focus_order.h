// Where the keyboard focus goes as Tab and Shift+Tab move it, read from the control model.
#pragma once

namespace qorvel::ui {

class ControlModel;

// The next visible, enabled tab stop after `from` (creation order, wrapping), or before it
// when not `forward`. `from` may be -1. Returns -1 when no control can take the focus.
int NextTabStop(const ControlModel& model, int from, bool forward);

}  // namespace qorvel::ui
