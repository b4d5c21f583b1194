// What each control presents to the platform's accessibility layer: its role, where its name
// comes from, and its state. Decided here once, from the control's form record; a backend
// only translates it into its platform's constants (MSAA roles and states, QAccessible roles).
#pragma once

#include <bitset>

#include "ui/form.h"

namespace qorvel::ui {

enum class AccessibleRole {
    StaticText,    // text to read: our labels
    EditableText,  // text the user types: the coordinate boxes
    PushButton,
    Grouping,      // a group box around other controls
    Client,        // a plain area of the window: the transparent label
};

// Where the accessible name comes from (AccessibleName in ui/accessible_texts.h gives the text).
enum class NameSource {
    None,         // no name: an edit box's text is its value, not its name
    OwnCaption,   // the control's caption as it reads now
    FormName,     // the form's fixed name for the control
    NamingLabel,  // the caption of the label that names the control
};

struct AccessiblePresentation {
    AccessibleRole role = AccessibleRole::Client;
    NameSource name = NameSource::None;
    bool readOnly = false;   // its text can be read and not changed by the user
    bool hidden = false;     // left out of what the window presents: presented to nobody
    bool described = false;  // its caption is also put into words (the accessible description)
    friend constexpr bool operator==(const AccessiblePresentation&, const AccessiblePresentation&) = default;
};

// The presentation of a control of the form, by its class and its accessible settings.
AccessiblePresentation PresentationOf(const ControlRecord& record);

// The label whose caption names control `index` of the form, or -1.
int NamingLabelOf(const FormDescription& form, int index);

// The controls whose accessible name or description is made from the text of control
// `index`: the control its caption names (as a label), and itself where its own caption
// names or describes it. They are the controls a write of that text touches.
std::bitset<kControlCount> TextReaders(const FormDescription& form, int index);

}  // namespace qorvel::ui
