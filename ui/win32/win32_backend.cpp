// The Windows backend: the main window and its thirteen controls as real Win32 windows,
// the message loop with the window's own keyboard rules, and the task-modal message box.
#include "ui/win32/win32_controls.h"

#include <commctrl.h>
#include <objbase.h>
#include <oleacc.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "ui/backend.h"
#include "ui/control_model.h"
#include "ui/platform_backend.h"
#include "ui/win32/win32_accessible.h"
#include "ui/win32/win32_text.h"
#include "ui/window_rules.h"

namespace qorvel::ui {
namespace {

using win32::Wide;

// The frame the window record asks for; a fixed frame has no sizing border.
DWORD MainWindowStyle(const WindowRecord& record) {
    DWORD style = WS_OVERLAPPED;
    if (record.captionBar) style |= WS_CAPTION;
    if (record.systemMenu) style |= WS_SYSMENU;
    if (record.minimiseBox) style |= WS_MINIMIZEBOX;
    if (record.maximiseBox) style |= WS_MAXIMIZEBOX;
    if (!record.fixedFrame) style |= WS_THICKFRAME;
    return style;
}

// A brush of a form colour: the system's own for the face colour, else one made for it.
struct ColourBrush {
    HBRUSH brush = nullptr;
    bool owned = false;
};

ColourBrush MakeBrush(Colour colour) {
    if (colour.IsFaceColour()) return {GetSysColorBrush(COLOR_BTNFACE), false};
    return {CreateSolidBrush(win32::SystemColour(colour)), true};
}

void ReleaseBrush(ColourBrush& brush) {
    if (brush.owned && brush.brush != nullptr) DeleteObject(brush.brush);
    brush = {};
}

class Win32Backend final : public Backend {
public:
    explicit Win32Backend(HINSTANCE instance) : instance_(instance) {}
    ~Win32Backend() override;

    bool Build(ControlModel& model) override;
    void Show() override;
    void Update(int index, Change change) override;
    Text ReadEditText(int index) override;
    MessageBoxButton ShowMessageBox(std::string_view message, int32_t style,
                                    std::string_view caption) override;
    int RunMessageLoop() override;
    void Close() override;
    void ReportFatalError(std::string_view what) override;

    bool RegisterMainClass();
    // The accessibility objects are handed to other processes through COM. Without it the
    // program still runs; a screen reader then hears the system's own objects.
    void StartCom() { comStarted_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); }

private:
    static LRESULT CALLBACK MainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnCommand(WPARAM wParam, LPARAM lParam);
    LRESULT OnControlColour(UINT message, HDC dc, HWND control);
    void OnActivate(WPARAM wParam);
    bool OnEraseBackground(HDC dc);

    bool CreateMainWindow();
    HWND CreateControl(int index);
    void PlaceUnderParents();
    void Stack();

    int IndexOf(HWND control) const;
    // The control's rectangle as built: the stored one, with a single-line box raised to
    // the least height its font needs.
    Rect NativeRect(int index) const;
    const ControlRecord& Record(int index) const { return *model_->Control(index).record; }
    // Applies the window's keyboard rules (ui/window_rules.h); true when the key is dealt with.
    bool PreviewKeyDown(const MSG& message);
    // Mouse presses become events of the control they are addressed to; true when consumed.
    bool PreviewMouse(const MSG& message);
    void MoveFocus(bool forward);
    void FocusControl(int index);
    // Gives a control the facts MSAA says in place of the system's, where the system's are wrong.
    bool PresentAccessibly(int index);
    // Brings the facts up to date with the model; what changed is announced when asked.
    void RefreshAccessible(int index, bool announce);

    HINSTANCE instance_;
    ControlModel* model_ = nullptr;
    HWND window_ = nullptr;
    std::array<HWND, kControlCount> controls_{};
    std::array<win32::ControlFont, kControlCount> fonts_{};
    std::array<ColourBrush, kControlCount> brushes_{};
    std::array<int, kControlCount> leastHeights_{};
    ColourBrush background_;
    HICON largeIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
    HWND lastFocus_ = nullptr;
    std::array<std::shared_ptr<win32::AccessibleFacts>, kControlCount> accessible_{};
    bool comStarted_ = false;
};

Win32Backend::~Win32Backend() {
    if (window_ != nullptr && IsWindow(window_)) DestroyWindow(window_);
    for (win32::ControlFont& font : fonts_) win32::ReleaseControlFont(font);
    for (ColourBrush& brush : brushes_) ReleaseBrush(brush);
    ReleaseBrush(background_);
    if (largeIcon_ != nullptr) DestroyIcon(largeIcon_);
    if (smallIcon_ != nullptr) DestroyIcon(smallIcon_);
    if (comStarted_) CoUninitialize();
}

bool Win32Backend::RegisterMainClass() {
    WNDCLASSEXW main{};
    main.cbSize = sizeof(main);
    main.lpfnWndProc = MainProcedure;
    main.hInstance = instance_;
    main.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    main.lpszClassName = win32::kMainWindowClass;
    return RegisterClassExW(&main) != 0 && win32::RegisterControlClasses(instance_);
}

// ---- Building

bool Win32Backend::Build(ControlModel& model) {
    model_ = &model;
    if (!CreateMainWindow()) return false;
    for (int i = 0; i < static_cast<int>(kControlCount); ++i) {
        controls_[static_cast<std::size_t>(i)] = CreateControl(i);
        if (controls_[static_cast<std::size_t>(i)] == nullptr) return false;
    }
    PlaceUnderParents();
    Stack();
    for (int i = 0; i < static_cast<int>(kControlCount); ++i) {
        if (model.Control(i).visible) ShowWindow(controls_[static_cast<std::size_t>(i)], SW_SHOWNA);
    }
    return true;
}

bool Win32Backend::CreateMainWindow() {
    const WindowRecord& record = model_->Form().window;
    const int left = CentredOrigin(GetSystemMetrics(SM_CXSCREEN), record.outerWidth);
    const int top = CentredOrigin(GetSystemMetrics(SM_CYSCREEN), record.outerHeight);
    const std::wstring title = Wide(record.title);
    background_ = MakeBrush(record.background);
    window_ = CreateWindowExW(0, win32::kMainWindowClass, title.c_str(), MainWindowStyle(record), left, top,
                              record.outerWidth, record.outerHeight, nullptr, nullptr, instance_, this);
    if (window_ == nullptr) return false;
    // The outer rectangle is the stored size, whatever the frame metrics.
    SetWindowPos(window_, nullptr, left, top, record.outerWidth, record.outerHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // The same icon resource gives the window's large and small image.
    const auto* icon = MAKEINTRESOURCEW(record.iconResource);
    largeIcon_ = static_cast<HICON>(LoadImageW(instance_, icon, IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                               GetSystemMetrics(SM_CYICON), 0));
    smallIcon_ = static_cast<HICON>(LoadImageW(instance_, icon, IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), 0));
    if (largeIcon_ != nullptr) SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(largeIcon_));
    if (smallIcon_ != nullptr) SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
    return true;
}

struct NativeClass {
    const wchar_t* name;
    DWORD style;
    DWORD extendedStyle;
};

// A single-line edit box is never shorter than a full-height character of its font plus the
// thin 3-D edge above and below it.
int LeastEditHeight(HWND edit, HFONT font) {
    HDC dc = GetDC(edit);
    if (dc == nullptr) return 0;
    HGDIOBJ previous = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, L"\u5434", 1, &size);  // 吴
    SelectObject(dc, previous);
    ReleaseDC(edit, dc);
    return size.cy + 2 * GetSystemMetrics(SM_CYEDGE);
}

NativeClass NativeClassOf(const ControlRecord& record) {
    switch (record.controlClass) {
        case ControlClass::EditBox: {
            DWORD style = ES_AUTOHSCROLL;
            if (record.edit.centred) style |= ES_CENTER;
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
            return {win32::kLabelClass, 0, 0};
        case ControlClass::TransLabel:
            // Painted after the label beneath it, so the board shows through.
            return {win32::kOverlayClass, 0, WS_EX_TRANSPARENT};
    }
    return {win32::kLabelClass, 0, 0};
}

HWND Win32Backend::CreateControl(int index) {
    const ControlState& state = model_->Control(index);
    const ControlRecord& record = *state.record;
    const NativeClass native = NativeClassOf(record);
    DWORD style = WS_CHILD | native.style;
    if (state.disabled) style |= WS_DISABLED;
    if (record.tabStop) style |= WS_TABSTOP;
    // Every control is first a child of the window; its stored identity is its control id.
    const std::wstring text = Wide(state.text);
    HWND control = CreateWindowExW(native.extendedStyle, native.name, text.c_str(), style, state.rect.x,
                                   state.rect.y, state.rect.width, state.rect.height, window_,
                                   reinterpret_cast<HMENU>(static_cast<UINT_PTR>(record.identity.value)),
                                   instance_, nullptr);
    if (control == nullptr) return nullptr;
    if (record.controlClass == ControlClass::EditBox || record.controlClass == ControlClass::GroupBox) {
        brushes_[static_cast<std::size_t>(index)] = MakeBrush(record.backColour);
    }
    win32::ControlFont& font = fonts_[static_cast<std::size_t>(index)];
    font = win32::MakeControlFont(record.font);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.font), FALSE);
    if (record.controlClass == ControlClass::EditBox && record.edit.singleLine) {
        leastHeights_[static_cast<std::size_t>(index)] = LeastEditHeight(control, font.font);
        const Rect rect = NativeRect(index);
        SetWindowPos(control, nullptr, rect.x, rect.y, rect.width, rect.height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    switch (record.controlClass) {
        case ControlClass::Label: win32::AttachLabelRecord(control, &record); break;
        case ControlClass::EditBox:
            if (!win32::SubclassEditBox(control, &record)) return nullptr;
            break;
        case ControlClass::GroupBox:
            if (!win32::SubclassGroupBox(control, window_)) return nullptr;
            break;
        default: break;
    }
    controls_[static_cast<std::size_t>(index)] = control;
    if (!PresentAccessibly(index)) return nullptr;
    return control;
}

// A control that belongs to a group box moves under it, keeping its x and y, which from then
// on count from the group box's corner.
void Win32Backend::PlaceUnderParents() {
    for (int i = 0; i < static_cast<int>(kControlCount); ++i) {
        const ControlState& state = model_->Control(i);
        if (state.record->parent == kWindowParent) continue;
        const int parent = model_->IndexOf(state.record->parent);
        if (parent < 0) continue;
        HWND control = controls_[static_cast<std::size_t>(i)];
        SetParent(control, controls_[static_cast<std::size_t>(parent)]);
        const Rect rect = NativeRect(i);
        SetWindowPos(control, nullptr, rect.x, rect.y, rect.width, rect.height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Among siblings the control created last lies on top.
void Win32Backend::Stack() {
    for (HWND control : controls_) {
        SetWindowPos(control, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void Win32Backend::Show() {
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    UpdateWindow(window_);
    FocusControl(model_->NextTabStop(-1, true));
}

// ---- Model to native

void Win32Backend::Update(int index, Change change) {
    if (index < 0 || index >= static_cast<int>(kControlCount)) return;
    HWND control = controls_[static_cast<std::size_t>(index)];
    if (control == nullptr) return;
    const ControlState& state = model_->Control(index);
    switch (change) {
        case Change::Text: {
            const std::wstring text = Wide(state.text);
            SetWindowTextW(control, text.c_str());
            // A caption may describe its control, and a label's caption names the box it labels.
            RefreshAccessible(index, true);
            for (int other = 0; other < static_cast<int>(kControlCount); ++other) {
                if (model_->NamingLabel(other) == index) RefreshAccessible(other, true);
            }
            break;
        }
        case Change::Disabled: {
            const bool hadFocus = GetFocus() == control;
            EnableWindow(control, state.disabled ? FALSE : TRUE);
            if (hadFocus && state.disabled) MoveFocus(true);
            break;
        }
        case Change::Visible: ShowWindow(control, state.visible ? SW_SHOWNA : SW_HIDE); break;
        case Change::Geometry: {
            const Rect rect = NativeRect(index);
            SetWindowPos(control, nullptr, rect.x, rect.y, rect.width, rect.height, SWP_NOZORDER | SWP_NOACTIVATE);
            break;
        }
    }
}

// Labels draw themselves, so the system takes them for unnamed clients; a coordinate box
// would be named after whatever lies before it; the overlay only takes presses for the board.
// Buttons and group boxes the system presents right by itself.
bool Win32Backend::PresentAccessibly(int index) {
    const ControlClass kind = Record(index).controlClass;
    if (kind != ControlClass::Label && kind != ControlClass::EditBox && kind != ControlClass::TransLabel) {
        return true;
    }
    auto facts = std::make_shared<win32::AccessibleFacts>();
    if (kind == ControlClass::Label) {
        facts->role = ROLE_SYSTEM_STATICTEXT;
        facts->addedState = STATE_SYSTEM_READONLY;
    }
    if (model_->AccessibleHidden(index)) facts->addedState |= STATE_SYSTEM_INVISIBLE;
    accessible_[static_cast<std::size_t>(index)] = facts;
    RefreshAccessible(index, false);
    return win32::PresentAccessibly(controls_[static_cast<std::size_t>(index)], facts);
}

void Win32Backend::RefreshAccessible(int index, bool announce) {
    win32::AccessibleFacts* facts = accessible_[static_cast<std::size_t>(index)].get();
    if (facts == nullptr) return;
    HWND control = controls_[static_cast<std::size_t>(index)];
    std::wstring name = Wide(model_->AccessibleName(index));
    if (name != facts->name) {
        facts->name = std::move(name);
        if (announce) NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, control, OBJID_CLIENT, CHILDID_SELF);
    }
    std::wstring description = Wide(model_->AccessibleDescription(index));
    if (description != facts->description) {
        facts->description = std::move(description);
        if (announce) NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, control, OBJID_CLIENT, CHILDID_SELF);
    }
}

Text Win32Backend::ReadEditText(int index) {
    HWND control = controls_[static_cast<std::size_t>(index)];
    const int length = GetWindowTextLengthW(control);
    if (length <= 0) return std::nullopt;
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), length + 1)));
    if (text.empty()) return std::nullopt;
    return win32::Gbk(text);
}

MessageBoxButton Win32Backend::ShowMessageBox(std::string_view message, int32_t style,
                                              std::string_view caption) {
    const std::wstring text = Wide(message);
    const std::wstring title = Wide(caption);
    // No owner: the task-modal style disables every window of the program while it is open.
    const int answer = MessageBoxW(nullptr, text.c_str(), title.c_str(), static_cast<UINT>(style));
    // The window the box interrupted is the active one again, as the system makes it after a
    // box with an owner, so keys reach it at once and the next click is no activating click.
    // Without a window manager Wine leaves no window active after an owner-less box.
    if (window_ != nullptr && GetForegroundWindow() != window_) SetForegroundWindow(window_);
    switch (answer) {
        case IDOK: return MessageBoxButton::Ok;
        case IDCANCEL: return MessageBoxButton::Cancel;
        case IDABORT: return MessageBoxButton::Abort;
        case IDRETRY: return MessageBoxButton::Retry;
        case IDIGNORE: return MessageBoxButton::Ignore;
        case IDYES: return MessageBoxButton::Yes;
        case IDNO: return MessageBoxButton::No;
        default: return MessageBoxButton::Other;
    }
}

void Win32Backend::Close() {
    if (window_ != nullptr) SendMessageW(window_, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void Win32Backend::ReportFatalError(std::string_view what) {
    const std::wstring text = L"Qorvel cannot go on: " + Wide(what);
    MessageBoxW(nullptr, text.c_str(), L"Qorvel", MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

// ---- Message loop and input

int Win32Backend::IndexOf(HWND control) const {
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (controls_[i] == control && control != nullptr) return static_cast<int>(i);
    }
    return -1;
}

Rect Win32Backend::NativeRect(int index) const {
    Rect rect = model_->Control(index).rect;
    rect.height = std::max(rect.height, leastHeights_[static_cast<std::size_t>(index)]);
    return rect;
}

void Win32Backend::FocusControl(int index) {
    if (index < 0) return;
    HWND control = controls_[static_cast<std::size_t>(index)];
    SetFocus(control);
    // As dialogs do, a box reached by the keyboard has its text selected for retyping.
    if (Record(index).controlClass == ControlClass::EditBox) SendMessageW(control, EM_SETSEL, 0, -1);
}

void Win32Backend::MoveFocus(bool forward) {
    FocusControl(model_->NextTabStop(IndexOf(GetFocus()), forward));
}

WindowKey WindowKeyOf(WPARAM virtualKey) {
    switch (virtualKey) {
        case VK_ESCAPE: return WindowKey::Escape;
        case VK_TAB: return WindowKey::Tab;
        case VK_RETURN: return WindowKey::Enter;
        default: return WindowKey::Other;
    }
}

int32_t KeyboardModifiers() {
    int32_t held = 0;
    if (GetKeyState(VK_CONTROL) < 0) held |= keys::Ctrl;
    if (GetKeyState(VK_SHIFT) < 0) held |= keys::Shift;
    if (GetKeyState(VK_MENU) < 0) held |= keys::Alt;
    if (GetKeyState(VK_LWIN) < 0 || GetKeyState(VK_RWIN) < 0) held |= kSystemKey;
    return held;
}

bool Win32Backend::PreviewKeyDown(const MSG& message) {
    if (message.message != WM_KEYDOWN) return false;
    if (message.hwnd != window_ && !IsChild(window_, message.hwnd)) return false;
    switch (DecideKey(model_->Form().window, WindowKeyOf(message.wParam), KeyboardModifiers())) {
        case KeyDecision::PassOn: return false;
        case KeyDecision::CloseWindow: SendMessageW(window_, WM_SYSCOMMAND, SC_CLOSE, 0); return true;
        case KeyDecision::FocusNext: MoveFocus(true); return true;
        case KeyDecision::FocusPrevious: MoveFocus(false); return true;
        case KeyDecision::Consume: return true;
    }
    return false;
}

int32_t ModifierKeys(WPARAM mouseKeys) {
    int32_t held = 0;
    if ((mouseKeys & MK_CONTROL) != 0) held |= keys::Ctrl;
    if ((mouseKeys & MK_SHIFT) != 0) held |= keys::Shift;
    if (GetKeyState(VK_MENU) < 0) held |= keys::Alt;
    return held;
}

bool Win32Backend::PreviewMouse(const MSG& message) {
    if (message.message != WM_LBUTTONDOWN && message.message != WM_LBUTTONDBLCLK) return false;
    const int index = IndexOf(message.hwnd);
    if (index < 0) return false;
    if (message.message == WM_LBUTTONDBLCLK) {
        return model_->LeftButtonDoubleClick(index) == PointerDecision::Consume;
    }
    const auto packed = static_cast<uint32_t>(message.lParam);
    const auto h = static_cast<int32_t>(packed & 0xFFFF);
    const auto v = static_cast<int32_t>((packed >> 16) & 0xFFFF);
    return model_->LeftButtonDown(index, h, v, ModifierKeys(message.wParam)) == PointerDecision::Consume;
}

int Win32Backend::RunMessageLoop() {
    MSG message{};
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(message.wParam);
        if (got < 0) return -1;
        if (PreviewKeyDown(message) || PreviewMouse(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

LRESULT CALLBACK Win32Backend::MainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* backend = static_cast<Win32Backend*>(create->lpCreateParams);
        backend->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(backend));
    }
    auto* backend = reinterpret_cast<Win32Backend*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (backend == nullptr || backend->window_ != window) return DefWindowProcW(window, message, wParam, lParam);
    return backend->OnMessage(message, wParam, lParam);
}

LRESULT Win32Backend::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: OnCommand(wParam, lParam); return 0;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            return OnControlColour(message, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        case WM_ACTIVATE: OnActivate(wParam); return 0;
        case WM_ERASEBKGND: return OnEraseBackground(reinterpret_cast<HDC>(wParam)) ? 1 : 0;
        case WM_DESTROY:
            window_ = nullptr;
            PostQuitMessage(0);
            return 0;
        default: return DefWindowProcW(window_, message, wParam, lParam);
    }
}

void Win32Backend::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) != BN_CLICKED || lParam == 0) return;
    const int index = IndexOf(reinterpret_cast<HWND>(lParam));
    if (index >= 0 && Record(index).controlClass == ControlClass::Button) model_->Click(index);
}

// An enabled box and a group box draw in the colours of their records; a disabled box is
// greyed by the system.
LRESULT Win32Backend::OnControlColour(UINT message, HDC dc, HWND control) {
    const int index = IndexOf(control);
    if (index >= 0) {
        const ControlRecord& record = Record(index);
        const bool edit = message == WM_CTLCOLOREDIT && record.controlClass == ControlClass::EditBox;
        const bool group = message == WM_CTLCOLORSTATIC && record.controlClass == ControlClass::GroupBox;
        if (edit || group) {
            SetTextColor(dc, win32::SystemColour(record.textColour));
            SetBkColor(dc, win32::SystemColour(record.backColour));
            return reinterpret_cast<LRESULT>(brushes_[static_cast<std::size_t>(index)].brush);
        }
    }
    return DefWindowProcW(window_, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
}

bool Win32Backend::OnEraseBackground(HDC dc) {
    RECT client{};
    GetClientRect(window_, &client);
    FillRect(dc, &client, background_.brush);
    return true;
}

// The focus leaves with the window and comes back to the same control, as in a dialog. An
// activation that finds the focus already on a control leaves it there: Wine can report the
// window active a second time, late, after a message box has closed, and by then a click may
// have put the focus on a button it is pressing. Taking the focus away from that button
// would cancel the click.
void Win32Backend::OnActivate(WPARAM wParam) {
    HWND focus = GetFocus();
    const bool focusInside = focus != nullptr && IsChild(window_, focus);
    if (LOWORD(wParam) == WA_INACTIVE) {
        if (focusInside) lastFocus_ = focus;
        return;
    }
    if (focusInside) return;
    if (lastFocus_ != nullptr && IsWindowEnabled(lastFocus_) && IsChild(window_, lastFocus_)) {
        SetFocus(lastFocus_);
    } else if (model_ != nullptr) {
        FocusControl(model_->NextTabStop(-1, true));
    }
}

}  // namespace

std::unique_ptr<Backend> CreatePlatformBackend(int, char**) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    auto backend = std::make_unique<Win32Backend>(GetModuleHandleW(nullptr));
    backend->StartCom();
    if (!backend->RegisterMainClass()) {
        // A windowed program usually has no console, so the box says it too.
        std::fprintf(stderr, "qorvel: the window classes cannot be registered; the window system refused them\n");
        MessageBoxW(nullptr, L"Qorvel cannot register its window classes.", L"Qorvel",
                    MB_OK | MB_ICONERROR | MB_TASKMODAL);
        return nullptr;
    }
    return backend;
}

}  // namespace qorvel::ui
