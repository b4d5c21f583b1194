/*
 * Joins the fixed presentation from the form record with the live text in the control model: the
 * record decides where a name comes from, the model supplies the words, so a name taken from a
 * caption follows that caption.
 */
#include "ui/accessible_texts.h"

#include "ui/announcement.h"
#include "ui/control_model.h"

namespace qorvel::ui {

AccessiblePresentation Presentation(const ControlModel& model, int index) {
    return PresentationOf(*model.Control(index).record);
}

bool AccessibleHidden(const ControlModel& model, int index) { return Presentation(model, index).hidden; }

int NamingLabel(const ControlModel& model, int index) { return NamingLabelOf(model.Form(), index); }

std::string AccessibleName(const ControlModel& model, int index) {
    const ControlState& control = model.Control(index);
    switch (Presentation(model, index).name) {
        case NameSource::None: return {};
        case NameSource::OwnCaption: return control.text;
        case NameSource::FormName: return std::string(control.record->accessible.name);
        case NameSource::NamingLabel: {
            const int label = NamingLabel(model, index);
            // Takes the label's caption, not the label's own accessible name, so naming never
            // chains from one label to another.
            return label >= 0 ? model.Control(label).text : std::string();
        }
    }
    return {};
}

std::string AccessibleDescription(const ControlModel& model, int index) {
    return model.Describe(index, model.Control(index).text);
}

std::string AccessibleDescriptionOf(const ControlModel& model, int index, std::string_view caption) {
    return model.Describe(index, caption);
}

// The empty description is caught first because ReviewText would otherwise return the bare name
// for a control that has no description.
std::string AccessibleReviewText(const ControlModel& model, int index) {
    const std::string description = AccessibleDescription(model, index);
    if (description.empty()) return {};
    return ReviewText(AccessibleName(model, index), description);
}

}  // namespace qorvel::ui
