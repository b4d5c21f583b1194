// Speaks for the Windows program when what changed is away from the focus: UI Automation
// notification events, which screen readers say whichever control has the focus. The event
// came with Windows 10 1709; its functions are looked up in the system's uiautomationcore.dll
// when the window is made, so that where they are missing the program runs as before and
// only says nothing.
#pragma once

#include <windows.h>  // the backend's target defines WIN32_LEAN_AND_MEAN and NOMINMAX

#include <memory>
#include <string_view>

namespace qorvel::ui::win32 {

class Announcer {
public:
    // Notifications from `window`, the main window: the element a screen reader finds them on.
    explicit Announcer(HWND window);
    ~Announcer();
    Announcer(const Announcer&) = delete;
    Announcer& operator=(const Announcer&) = delete;

    // Whether this Windows can raise notification events at all.
    bool Available() const;

    // Has the screen reader say `words` once; the latest words replace any not yet said.
    // Does nothing where notifications are not available.
    void Announce(std::wstring_view words);

private:
    struct Api;
    class Element;
    std::unique_ptr<Api> api_;
    Element* element_ = nullptr;  // a COM object: released, never deleted
};

}  // namespace qorvel::ui::win32
