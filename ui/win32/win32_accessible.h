// What the Windows program tells MSAA (and UI Automation, which reads MSAA) about each of its
// controls, in place of what the system's standard object says: the role, name and state ui/
// decides (ui/accessible_presentation.h). By itself the system takes our labels for unnamed
// clients and names a coordinate box after whatever lies before it.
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
