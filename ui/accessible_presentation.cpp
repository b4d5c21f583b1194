#include "ui/accessible_presentation.h"

namespace qorvel::ui {
namespace {

AccessibleRole RoleOf(ControlClass kind) {
    switch (kind) {
        case ControlClass::Label: return AccessibleRole::StaticText;
        case ControlClass::EditBox: return AccessibleRole::EditableText;
        case ControlClass::Button: return AccessibleRole::PushButton;
        case ControlClass::GroupBox: return AccessibleRole::Grouping;
        case ControlClass::TransLabel: return AccessibleRole::Client;
    }
    return AccessibleRole::Client;
}

NameSource NameSourceOf(const ControlRecord& record) {
    const AccessibleSettings& settings = record.accessible;
    if (!settings.name.empty()) return NameSource::FormName;
    if (settings.labelledBy != ControlId{0}) return NameSource::NamingLabel;
    // What the user types is the box's value; it names nothing.
    if (record.controlClass == ControlClass::EditBox) return NameSource::None;
    return NameSource::OwnCaption;
}

}  // namespace

AccessiblePresentation PresentationOf(const ControlRecord& record) {
    const AccessibleSettings& settings = record.accessible;
    const AccessibleRole role = RoleOf(record.controlClass);
    return {.role = role,
            .name = settings.hidden ? NameSource::None : NameSourceOf(record),
            // A label's text is there to be read; no user can change it.
            .readOnly = role == AccessibleRole::StaticText,
            .hidden = settings.hidden,
            .described = !settings.describer.empty()};
}

}  // namespace qorvel::ui
