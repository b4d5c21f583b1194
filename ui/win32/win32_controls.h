// The window classes and subclasses the Windows backend builds its controls from. Every
// setting comes from the control's record in the form description.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <utility>

#include "ui/form.h"

namespace qorvel::ui::win32 {

inline constexpr const wchar_t* kMainWindowClass = L"QorvelMainWindow";
inline constexpr const wchar_t* kLabelClass = L"QorvelLabel";
inline constexpr const wchar_t* kTransLabelClass = L"QorvelTransLabel";

// A GDI object and who deletes it: one the program made goes with its owner; a stock object
// or a system brush is only borrowed and never deleted.
template <typename Handle>
class GdiObject {
public:
    GdiObject() = default;
    GdiObject(Handle handle, bool owned) : handle_(handle), owned_(owned) {}
    GdiObject(GdiObject&& other) noexcept
        : handle_(std::exchange(other.handle_, nullptr)), owned_(std::exchange(other.owned_, false)) {}
    GdiObject& operator=(GdiObject&& other) noexcept {
        if (this != &other) {
            Release();
            handle_ = std::exchange(other.handle_, nullptr);
            owned_ = std::exchange(other.owned_, false);
        }
        return *this;
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    ~GdiObject() { Release(); }

    Handle Get() const { return handle_; }

private:
    void Release() {
        if (owned_ && handle_ != nullptr) DeleteObject(handle_);
        handle_ = nullptr;
        owned_ = false;
    }

    Handle handle_ = nullptr;
    bool owned_ = false;
};
using Font = GdiObject<HFONT>;
using Brush = GdiObject<HBRUSH>;

// The font a control's record asks for, made by the font rule (five fields replaced), or the
// default GUI font when there is no record or the font cannot be made.
Font MakeControlFont(const FontRecord* record);

// A colour of the form as the system draws it: the face-colour marker looks the system up.
COLORREF SystemColour(Colour colour);

// The colour a label's or a group box's text is drawn in: the form's, or the system's text
// colour under high contrast or where the form's would vanish on the system's face.
COLORREF InkColour(const ControlRecord& record);

// A group box whose caption takes the system's text colour in place of the form's is drawn
// without a visual style, which would draw it in the style's colour.
void KeepCaptionReadable(HWND groupBox, const ControlRecord& record);

// A brush of a form colour: the system's own for the face colour, else one made for it.
Brush MakeColourBrush(Colour colour);

// The text a window holds now, as the system keeps it.
std::wstring WindowText(HWND window);

// Registers the label and transparent-label classes; false when the system refuses.
bool RegisterControlClasses(HINSTANCE instance);

// A label paints by the record it was created from; the record outlives the window.
void AttachLabelRecord(HWND label, const ControlRecord* record);

// Edit boxes: digits-only typing and the byte limit for typing and pasting, as the record's
// edit settings say. Handler writes go through WM_SETTEXT and are not limited.
bool SubclassEditBox(HWND edit, const ControlRecord* record);

// A group box is the real parent of its controls but passes none of their notifications on:
// this forwards commands and colour requests to `owner`, the main window.
bool SubclassGroupBox(HWND groupBox, HWND owner);

}  // namespace qorvel::ui::win32
