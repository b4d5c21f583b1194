/*
 * Works out what a control presents to accessibility from its form record alone, so nothing here
 * depends on the text a control shows at run time. PresentationOf settles one control, and
 * TextReaders applies it across the form to turn the naming relation round, from a label to the
 * controls it names.
 */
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

// The order of the tests is the precedence: a fixed form name beats a naming label, and either
// beats the caption. An edit box therefore gets None only when its record sets neither.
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

int NamingLabelOf(const FormDescription& form, int index) {
    const ControlId label = form.controls[static_cast<std::size_t>(index)].accessible.labelledBy;
    return label == ControlId{0} ? -1 : ControlIndex(form, label);
}

// Bit i is set when control i reads the text of `index`. If label 2 names edit box 5, which has no
// form name and is not hidden, TextReaders(form, 2) sets bit 5. A hidden control has no name
// source, yet still reads its own text when it has a describer.
std::bitset<kControlCount> TextReaders(const FormDescription& form, int index) {
    std::bitset<kControlCount> readers;
    for (int reader = 0; reader < static_cast<int>(kControlCount); ++reader) {
        const AccessiblePresentation presentation = PresentationOf(form.controls[static_cast<std::size_t>(reader)]);
        const bool reads = reader == index
                               ? presentation.name == NameSource::OwnCaption || presentation.described
                               : presentation.name == NameSource::NamingLabel && NamingLabelOf(form, reader) == index;
        readers.set(static_cast<std::size_t>(reader), reads);
    }
    return readers;
}

}  // namespace qorvel::ui
