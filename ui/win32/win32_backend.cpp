// The Windows backend: the main window and its thirteen controls as real Win32 windows,
// the message loop with the window's own keyboard rules, and the task-modal message box.
#include "ui/win32/native_control.h"

#include <commctrl.h>
#include <objbase.h>
#include <oleacc.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "ui/accessible_texts.h"
#include "ui/backend.h"
#include "ui/control_model.h"
#include "ui/focus_order.h"
#include "ui/form_tree.h"
#include "ui/platform_backend.h"
#include "ui/win32/win32_accessible.h"
#include "ui/win32/win32_announcer.h"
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

struct IconDestroyer {
    void operator()(HICON icon) const { DestroyIcon(icon); }
};
using Icon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDestroyer>;

// One image of the icon resource, at the size the system uses for `width` and `height`.
Icon LoadIconImage(HINSTANCE instance, int resource, int width, int height) {
    return Icon(static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(resource), IMAGE_ICON,
                                              GetSystemMetrics(width), GetSystemMetrics(height), 0)));
}

class Win32Backend final : public Backend {
public:
    explicit Win32Backend(HINSTANCE instance) : instance_(instance) {}
    ~Win32Backend() override;

    bool Build(ControlModel& model) override;
    void Show() override;
    void Update(int index, Change change) override;
    void Announce(std::string_view words) override;
    MessageBoxButton ShowMessageBox(std::string_view message, int32_t style,
                                    std::string_view caption) override;
    int RunMessageLoop() override;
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
    bool CreateControl(int index);
    void PlaceUnderParents();
    void Stack();

    int IndexOf(HWND control) const;
    win32::NativeControl& Native(int index) { return controls_[static_cast<std::size_t>(index)]; }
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
    FormTree tree_;
    win32::Brush background_;
    Icon largeIcon_;
    Icon smallIcon_;
    std::array<win32::NativeControl, kControlCount> controls_;
    HWND window_ = nullptr;
    HWND lastFocus_ = nullptr;
    bool writingText_ = false;  // a box's EN_CHANGE is the model's own write, not the user's
    std::unique_ptr<win32::Announcer> announcer_;
    bool comStarted_ = false;
};

// The controls, brushes and icons release themselves; the window goes first, taking its
// controls' windows with it.
Win32Backend::~Win32Backend() {
    if (window_ != nullptr) DestroyWindow(window_);
    announcer_.reset();  // a COM object, given back while COM is still there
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
    tree_ = TreeOf(model.Form());
    if (!CreateMainWindow()) return false;
    announcer_ = std::make_unique<win32::Announcer>(window_);
    for (int i = 0; i < static_cast<int>(kControlCount); ++i) {
        if (!CreateControl(i)) return false;
    }
    PlaceUnderParents();
    Stack();
    for (int i = 0; i < static_cast<int>(kControlCount); ++i) {
        if (model.Control(i).visible) ShowWindow(Native(i).Window(), SW_SHOWNA);
    }
    return true;
}

bool Win32Backend::CreateMainWindow() {
    const WindowRecord& record = model_->Form().window;
    const int left = CentredOrigin(GetSystemMetrics(SM_CXSCREEN), record.outerWidth);
    const int top = CentredOrigin(GetSystemMetrics(SM_CYSCREEN), record.outerHeight);
    const std::wstring title = Wide(record.title);
    background_ = win32::MakeColourBrush(record.background);
    window_ = CreateWindowExW(0, win32::kMainWindowClass, title.c_str(), MainWindowStyle(record), left, top,
                              record.outerWidth, record.outerHeight, nullptr, nullptr, instance_, this);
    if (window_ == nullptr) return false;
    // The outer rectangle is the stored size, whatever the frame metrics.
    SetWindowPos(window_, nullptr, left, top, record.outerWidth, record.outerHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // The same icon resource gives the window's large and small image.
    largeIcon_ = LoadIconImage(instance_, record.iconResource, SM_CXICON, SM_CYICON);
    smallIcon_ = LoadIconImage(instance_, record.iconResource, SM_CXSMICON, SM_CYSMICON);
    if (largeIcon_) SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(largeIcon_.get()));
    if (smallIcon_) SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.get()));
    return true;
}

bool Win32Backend::CreateControl(int index) {
    return Native(index).Create(instance_, window_, model_->Control(index)) && PresentAccessibly(index);
}

// A control that belongs to a group box moves under it, keeping its x and y, which from then
// on count from the group box's corner.
void Win32Backend::PlaceUnderParents() {
    for (int i = 0; i < static_cast<int>(kControlCount); ++i) {
        const int parent = tree_.ParentOf(i);
        if (parent < 0) continue;
        SetParent(Native(i).Window(), Native(parent).Window());
        Native(i).Place(model_->Control(i).rect);
    }
}

// Each control in turn goes to the top of its siblings, from the bottom of the order up.
void Win32Backend::Stack() {
    for (const int index : tree_.stacking) {
        SetWindowPos(Native(index).Window(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void Win32Backend::Show() {
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    UpdateWindow(window_);
    FocusControl(NextTabStop(*model_, -1, true));
}

// ---- Model to native

void Win32Backend::Update(int index, Change change) {
    if (index < 0 || index >= static_cast<int>(kControlCount)) return;
    HWND control = Native(index).Window();
    if (control == nullptr) return;
    const ControlState& state = model_->Control(index);
    switch (change) {
        case Change::Text: {
            const std::wstring text = Wide(state.text);
            writingText_ = true;
            SetWindowTextW(control, text.c_str());
            writingText_ = false;
            break;
        }
        case Change::AccessibleTexts: RefreshAccessible(index, true); break;
        case Change::Disabled: {
            const bool hadFocus = GetFocus() == control;
            EnableWindow(control, state.disabled ? FALSE : TRUE);
            if (hadFocus && state.disabled) MoveFocus(true);
            break;
        }
        case Change::Visible: ShowWindow(control, state.visible ? SW_SHOWNA : SW_HIDE); break;
        case Change::Geometry: Native(index).Place(state.rect); break;
    }
}

// Every control says the role, name and state ui/ decides: the system would take our labels
// for unnamed clients and name a coordinate box after whatever lies before it, and Wine
// presents its own buttons and group boxes as plain clients.
bool Win32Backend::PresentAccessibly(int index) {
    const AccessiblePresentation presentation = Presentation(*model_, index);
    auto facts = std::make_shared<win32::AccessibleFacts>();
    facts->role = win32::MsaaRole(presentation.role);
    facts->addedState = win32::MsaaAddedState(presentation);
    const bool presented = Native(index).PresentAccessibly(std::move(facts));
    RefreshAccessible(index, false);
    return presented;
}

void Win32Backend::RefreshAccessible(int index, bool announce) {
    win32::AccessibleFacts* facts = Native(index).Facts();
    if (facts == nullptr) return;
    HWND control = Native(index).Window();
    const bool systemAnnounces = win32::SystemAnnouncesNameChange(Record(index).controlClass, Presentation(*model_, index));
    std::wstring name = Wide(AccessibleName(*model_, index));
    if (name != facts->name) {
        facts->name = std::move(name);
        if (announce && !systemAnnounces) NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, control, OBJID_CLIENT, CHILDID_SELF);
    }
    // The value changes with its description, which says it.
    facts->value = Wide(AccessibleReviewText(*model_, index));
    std::wstring description = Wide(AccessibleDescription(*model_, index));
    if (description != facts->description) {
        facts->description = std::move(description);
        if (announce) NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, control, OBJID_CLIENT, CHILDID_SELF);
    }
}

void Win32Backend::Announce(std::string_view words) {
    if (announcer_ != nullptr) announcer_->Announce(Wide(words));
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

void Win32Backend::ReportFatalError(std::string_view what) {
    const std::wstring text = L"Qorvel cannot go on: " + Wide(what);
    MessageBoxW(nullptr, text.c_str(), L"Qorvel", MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

// ---- Message loop and input

int Win32Backend::IndexOf(HWND control) const {
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (controls_[i].Window() == control && control != nullptr) return static_cast<int>(i);
    }
    return -1;
}

void Win32Backend::FocusControl(int index) {
    if (index < 0) return;
    HWND control = Native(index).Window();
    SetFocus(control);
    // As dialogs do, a box reached by the keyboard has its text selected for retyping.
    if (Record(index).controlClass == ControlClass::EditBox) SendMessageW(control, EM_SETSEL, 0, -1);
}

void Win32Backend::MoveFocus(bool forward) {
    FocusControl(NextTabStop(*model_, IndexOf(GetFocus()), forward));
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
        return model_->DoubleClick(index) == PointerDecision::Consume;
    }
    const auto packed = static_cast<uint32_t>(message.lParam);
    const auto h = static_cast<int32_t>(packed & 0xFFFF);
    const auto v = static_cast<int32_t>((packed >> 16) & 0xFFFF);
    return model_->Press(index, h, v, ModifierKeys(message.wParam)) == PointerDecision::Consume;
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
            // Its controls' windows are destroyed with it, right after this.
            for (win32::NativeControl& control : controls_) control.Forget();
            window_ = nullptr;
            PostQuitMessage(0);
            return 0;
        default: return DefWindowProcW(window_, message, wParam, lParam);
    }
}

void Win32Backend::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (lParam == 0) return;
    HWND control = reinterpret_cast<HWND>(lParam);
    const int index = IndexOf(control);
    if (index < 0) return;
    const ControlClass controlClass = Record(index).controlClass;
    if (HIWORD(wParam) == BN_CLICKED && controlClass == ControlClass::Button) model_->Click(index);
    // The model owns the box's text: each change the user makes is reported to it.
    if (HIWORD(wParam) == EN_CHANGE && controlClass == ControlClass::EditBox && !writingText_) {
        model_->BoxTextChanged(index, win32::Gbk(win32::WindowText(control)));
    }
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
            SetTextColor(dc, group ? win32::InkColour(record) : win32::SystemColour(record.textColour));
            SetBkColor(dc, win32::SystemColour(record.backColour));
            return reinterpret_cast<LRESULT>(Native(index).Brush());
        }
    }
    return DefWindowProcW(window_, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
}

bool Win32Backend::OnEraseBackground(HDC dc) {
    RECT client{};
    GetClientRect(window_, &client);
    FillRect(dc, &client, background_.Get());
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
        FocusControl(NextTabStop(*model_, -1, true));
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
