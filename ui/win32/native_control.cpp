/*
 * Turns a control record into a live child window with its font, its brush and the behaviour of
 * its class. Create comes first, because Place and PresentAccessibly work on the window it makes;
 * Place also relies on the least height Create measured. What a failed Create has already made
 * stays in the members, and the destructor cleans it up.
 */
#include "ui/win32/native_control.h"

#include <algorithm>
#include <string>

#include "ui/win32/win32_text.h"

namespace qorvel::ui::win32 {
namespace {

struct NativeClass {
    const wchar_t* name;
    DWORD style;
    DWORD extendedStyle;
};

// Gives only what follows from the control's class; Create adds the child, disabled and tab-stop
// styles.
NativeClass NativeClassOf(const ControlRecord& record) {
    switch (record.controlClass) {
        case ControlClass::EditBox: {
            DWORD style = ES_AUTOHSCROLL;
            if (record.edit.centred) style |= ES_CENTER;
            // This flag and the multi-line one below are set when the record's field is false.
            if (!record.edit.hideSelection) style |= ES_NOHIDESEL;
            if (!record.edit.singleLine) style |= ES_MULTILINE;
            if (record.edit.thinBorder) style |= WS_BORDER;
            return {L"EDIT", style, 0};
        }
        case ControlClass::Button:
            return {L"BUTTON", BS_PUSHBUTTON | BS_CENTER | BS_VCENTER | BS_MULTILINE, 0};
        case ControlClass::GroupBox:
            // Its controls are its children: it must not paint over them.
            return {L"BUTTON", BS_GROUPBOX | WS_CLIPCHILDREN, 0};
        case ControlClass::Label:
            return {kLabelClass, 0, 0};
        case ControlClass::TransLabel:
            // Painted after the label beneath it, so the board shows through.
            return {kTransLabelClass, 0, WS_EX_TRANSPARENT};
    }
    return {kLabelClass, 0, 0};
}

// The classes the system paints in colours it asks the parent for.
bool PaintedInRecordColours(ControlClass controlClass) {
    return controlClass == ControlClass::EditBox || controlClass == ControlClass::GroupBox;
}

// A single-line edit box is never shorter than a full-height character of its font plus the
// thin 3-D edge above and below it.
int LeastEditHeight(HWND edit, HFONT font) {
    HDC dc = GetDC(edit);
    if (dc == nullptr) return 0;
    // A fresh device context holds the system's default font, so the control's own must be
    // selected to be measured, and deselected again before the context is released.
    HGDIOBJ previous = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, L"\u5434", 1, &size);  // 吴
    SelectObject(dc, previous);
    ReleaseDC(edit, dc);
    // With a character 16 pixels high and an edge of 2, the least height is 20.
    return size.cy + 2 * GetSystemMetrics(SM_CYEDGE);
}

}  // namespace

NativeControl::~NativeControl() {
    // This runs before the members are destroyed, so the accessibility subclass, which holds a
    // bare pointer to the facts, is gone before they are.
    if (window_ != nullptr) DestroyWindow(window_);
}

bool NativeControl::Create(HINSTANCE instance, HWND window, const ControlState& state) {
    const ControlRecord& record = *state.record;
    const NativeClass native = NativeClassOf(record);
    DWORD style = WS_CHILD | native.style;
    if (state.disabled) style |= WS_DISABLED;
    if (record.tabStop) style |= WS_TABSTOP;
    const std::wstring text = Wide(state.text);
    // For a child window the menu parameter carries the control id, hence the cast of the identity
    // to HMENU.
    window_ = CreateWindowExW(native.extendedStyle, native.name, text.c_str(), style, state.rect.x,
                              state.rect.y, state.rect.width, state.rect.height, window,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(record.identity.value)),
                              instance, nullptr);
    if (window_ == nullptr) return false;
    if (PaintedInRecordColours(record.controlClass)) brush_ = MakeColourBrush(record.backColour);
    font_ = MakeControlFont(record.font);
    // The window borrows the font without owning it, so font_ has to outlive the window.
    SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
    if (record.controlClass == ControlClass::EditBox && record.edit.singleLine) {
        // Measuring needs both window and font, so the box is first created at its stored height
        // and then placed again at the corrected one. Other controls keep a least height of 0,
        // which changes nothing in Place.
        leastHeight_ = LeastEditHeight(window_, font_.Get());
        Place(state.rect);
    }
    switch (record.controlClass) {
        case ControlClass::Label: AttachLabelRecord(window_, &record); return true;
        case ControlClass::EditBox: return SubclassEditBox(window_, &record);
        case ControlClass::GroupBox:
            KeepCaptionReadable(window_, record);
            return SubclassGroupBox(window_, window);
        case ControlClass::Button:
        case ControlClass::TransLabel: return true;
    }
    return true;
}

void NativeControl::Place(Rect stored) const {
    const int height = std::max(stored.height, leastHeight_);
    // Without SWP_NOZORDER the null second argument would mean the top of the stacking order.
    SetWindowPos(window_, nullptr, stored.x, stored.y, stored.width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool NativeControl::PresentAccessibly(std::shared_ptr<AccessibleFacts> facts) {
    // The facts are stored first because the subclass receives only a bare pointer to them.
    facts_ = std::move(facts);
    return win32::PresentAccessibly(window_, facts_);
}

}  // namespace qorvel::ui::win32
