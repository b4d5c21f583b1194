// What the platform's accessibility layer tells a screen reader of each control, read from the
// control model by the form's accessible settings (ui/accessible_presentation.h). Texts are GBK.
#pragma once

#include <string>
#include <string_view>

#include "ui/accessible_presentation.h"

namespace qorvel::ui {

class ControlModel;

// The control's role, name source and state, as every backend presents them.
AccessiblePresentation Presentation(const ControlModel& model, int index);

// Whether the control is left out of what the accessibility layer presents.
bool AccessibleHidden(const ControlModel& model, int index);

// The label whose caption names the control, or -1.
int NamingLabel(const ControlModel& model, int index);

// The name its presentation says: the form's name for the control, the caption of the label
// that names it, its own caption, or none.
std::string AccessibleName(const ControlModel& model, int index);

// The caption in words, by the control's describer; empty when it has none.
std::string AccessibleDescription(const ControlModel& model, int index);

// Any caption in the words of control `index`'s describer; empty when it has none.
std::string AccessibleDescriptionOf(const ControlModel& model, int index, std::string_view caption);

// What the review commands read of a described control, its name and its description
// ("棋盘：黑 4,4；白 16,16"); empty for a control without a describer.
std::string AccessibleReviewText(const ControlModel& model, int index);

}  // namespace qorvel::ui
