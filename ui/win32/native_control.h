// One control of the Windows program as the object that owns what the system made for it:
// its window, its font and its colour brush. The destructor gives them back.
#pragma once

#include <memory>

#include "ui/control_model.h"
#include "ui/win32/win32_accessible.h"
#include "ui/win32/win32_controls.h"

namespace qorvel::ui::win32 {

class NativeControl {
public:
    NativeControl() = default;
    NativeControl(const NativeControl&) = delete;
    NativeControl& operator=(const NativeControl&) = delete;
    // Destroys the window unless the system already has (with its parent); font and brush
    // are released after it, so no window is left drawing with them.
    ~NativeControl();

    // Makes the control of `state` as a child of `window`, not yet shown, with the native
    // class, style, font, brush and class behaviour its record asks for. Its stored identity
    // is its control id. False when the system refuses any part.
    bool Create(HINSTANCE instance, HWND window, const ControlState& state);

    // The system destroys a parent's children with it: the window is gone.
    void Forget() { window_ = nullptr; }

    HWND Window() const { return window_; }
    // The brush it is painted with in its record's colours, or null for a class painted by
    // the system alone.
    HBRUSH Brush() const { return brush_.Get(); }

    // Moves and sizes the window to the stored rectangle, with a single-line box raised to
    // the least height its font needs.
    void Place(Rect stored) const;

    // Answers screen readers with `facts` in place of the system's own; the control keeps
    // them. False when the system refuses.
    bool PresentAccessibly(std::shared_ptr<AccessibleFacts> facts);
    // The facts said for it, or null when the system's own object speaks for it.
    AccessibleFacts* Facts() const { return facts_.get(); }

private:
    HWND window_ = nullptr;
    win32::Font font_;
    win32::Brush brush_;
    int leastHeight_ = 0;
    std::shared_ptr<AccessibleFacts> facts_;
};

}  // namespace qorvel::ui::win32
