// What the Windows program tells MSAA (and UI Automation, which reads MSAA) about the controls
// the system cannot present right by itself: our labels, which it takes for unnamed clients;
// the coordinate boxes, which it would name after whatever lies before them; the overlay,
// which only takes presses for the board. The system's own buttons and group boxes already
// say their role, caption and state.
#pragma once

#include <windows.h>  // the backend's target defines WIN32_LEAN_AND_MEAN and NOMINMAX

#include <memory>
#include <string>

#include "ui/accessible_presentation.h"

namespace qorvel::ui::win32 {

// MSAA's role for a role ui/ decides.
LONG MsaaRole(AccessibleRole role);
// The state bits a presentation adds to what the standard object says of the window.
LONG MsaaAddedState(const AccessiblePresentation& presentation);
// Whether the system itself announces a change of the name of a control of the class: the
// system's own controls do when their name is their caption.
bool SystemAnnouncesNameChange(ControlClass controlClass, const AccessiblePresentation& presentation);

// Said in place of what the system's standard object for the window says. The backend keeps
// them current; every object handed out shares them, and may outlive the window.
struct AccessibleFacts : std::enable_shared_from_this<AccessibleFacts> {
    std::wstring name;
    std::wstring description;  // empty: none
    std::wstring value;        // empty: the standard object's
    LONG role = 0;             // 0: the standard object's role
    LONG addedState = 0;       // state bits said on top of the standard object's
};

// Answers the window's WM_GETOBJECT for its client area with the standard object, corrected
// by `facts`. False when the window system refuses the subclass.
bool PresentAccessibly(HWND window, const std::shared_ptr<AccessibleFacts>& facts);

}  // namespace qorvel::ui::win32
