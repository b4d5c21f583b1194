/*
 * Works another process's windows from outside: finds them by process id, reads their text,
 * geometry and accessible properties, injects mouse and keyboard input, and copies pixels off the
 * screen. Injected input is handled some time after the call returns, so a step is normally
 * followed by WaitUntil or Settle, and a client-area capture goes through WaitForPaints first.
 * Report draws on the other parts when a check fails, printing the window tree and saving the
 * screen. The accessibility recorder is reached from its hook callback through one file-wide
 * pointer, and its events arrive while the recording thread pumps messages.
 */
#include "tests/win32/e2e_support.h"

#include <oleacc.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace qorvel::e2e {

std::string Utf8(std::wstring_view text) {
    // WideCharToMultiByte treats a source length of 0 as an error, so an empty view is answered
    // here.
    if (text.empty()) return {};
    // The first call has no output buffer and returns the byte count; the second fills a string of
    // that size. The length is given explicitly, so the view needs no terminator and the count
    // includes none.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr,
                        nullptr);
    return out;
}

// A relative path is resolved against this process's current directory at the time of the call.
std::wstring FullPath(const wchar_t* path) {
    wchar_t full[MAX_PATH] = {};
    GetFullPathNameW(path, MAX_PATH, full, nullptr);
    return full;
}

// Works on UTF-16 units before the conversion: CR and LF become the visible pairs \r and \n, which
// keeps a multi-line text on one report line. Other characters are copied unchanged.
std::string Quoted(std::wstring_view text) {
    std::wstring shown;
    for (wchar_t c : text) {
        if (c == L'\r') {
            shown += L"\\r";
        } else if (c == L'\n') {
            shown += L"\\n";
        } else {
            shown += c;
        }
    }
    return "\"" + Utf8(shown) + "\"";
}

// ---- Report

Report::Report(std::string captureFolder, std::string runName)
    : captureFolder_(std::move(captureFolder)), runName_(std::move(runName)) {}

// Returns ok unchanged, so a caller can leave out steps that depend on the check.
bool Report::Expect(bool ok, std::string_view check, const std::string& saw) {
    if (ok) {
        ++passed_;
        return true;
    }
    ++failed_;
    // The check name is a view and may have no terminator, hence the explicit length in %.*s.
    std::printf("FAIL [%s] %.*s: saw %s\n", runName_.c_str(), static_cast<int>(check.size()), check.data(),
                saw.c_str());
    // Flushed before the dump, so the line is out even if the run is killed while the windows are
    // being read.
    std::fflush(stdout);
    // The count has already gone up, so failures 1 to 3 get a dump and a capture and later ones
    // just their line. This bounds the output and time of a run in which everything fails.
    if (failed_ <= 3) DumpAndCapture();
    return false;
}

// Expect has no field for the expected text, so it travels at the end of the "saw" text. Quoting
// both makes stray spaces and line breaks visible.
bool Report::ExpectText(std::wstring_view expected, std::wstring_view saw, std::string_view check) {
    return Expect(expected == saw, check, Quoted(saw) + ", expected " + Quoted(expected));
}

void Report::DumpAndCapture() {
    // The id is 0 until Watch is called; a failure before that still saves the screen.
    if (processId_ != 0) DumpWindows(processId_);
    const std::string path = captureFolder_ + "\\" + runName_ + "-failure-" + std::to_string(failed_) + ".bmp";
    if (SaveScreen(path)) std::printf("  capture saved: %s\n", path.c_str());
    std::fflush(stdout);
}

// ---- Waiting

bool WaitUntil(const std::function<bool()>& condition, DWORD limitMs) {
    // The 64-bit tick count avoids the wrap of the 32-bit one, which comes after about 49.7 days
    // of uptime.
    const ULONGLONG end = GetTickCount64() + limitMs;
    for (;;) {
        // Tested before the clock, so the condition runs at least once even with a limit of 0, and
        // once more after the last sleep. Time spent inside the condition counts towards the limit
        // but is not cut short by it.
        if (condition()) return true;
        if (GetTickCount64() > end) return false;
        Sleep(15);
    }
}

void Settle(HWND window) {
    // A sent message is handled when the program next looks at its queue, so two round trips
    // let it take everything that was already queued in between; the pause lets injected
    // input travel through the window system first.
    for (int i = 0; i < 3; ++i) {
        DWORD_PTR result = 0;
        // The timeout keeps a hung program from blocking the driver. The outcome is dropped, so
        // Settle never reports a hang: three rounds take at least about 180 ms and, without an
        // answer, up to about 6.2 seconds.
        SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result);
        Sleep(60);
    }
}

// ---- Windows

std::wstring TextOf(HWND window) {
    wchar_t buffer[2048] = {};
    DWORD_PTR length = 0;
    // WM_GETTEXT is sent directly because GetWindowTextW does not fetch the text of a control in
    // another process. The system carries the buffer across for this message.
    if (!SendMessageTimeoutW(window, WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer),
                             SMTO_ABORTIFHUNG, 2000, &length)) {
        // A marker instead of an empty string, so that a window that does not answer is not taken
        // for one without text.
        return L"<no answer>";
    }
    // The length is the window's own reply, so it is held to 2047 units to stay inside the buffer;
    // a longer text comes back cut.
    return std::wstring(buffer, std::min<std::size_t>(length, std::size(buffer) - 1));
}

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    const int length = GetClassNameW(window, name, static_cast<int>(std::size(name)));
    // GetClassNameW returns 0 on failure, which gives an empty name.
    return std::wstring(name, static_cast<std::size_t>(std::max(length, 0)));
}

RECT RectInParent(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    // The RECT is passed as two points, its top left and bottom right corners. With the parent's
    // client area at (100,200) on the screen, (116,240,196,264) becomes (16,40,96,64). Without a
    // parent the rectangle stays in screen coordinates.
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

std::vector<HWND> TopLevelWindowsOf(DWORD processId) {
    // A lambda used as a Windows callback cannot capture, so the id to look for and the result
    // list travel together through the LPARAM.
    struct Search {
        DWORD processId;
        std::vector<HWND> found;
    } search{processId, {}};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s->processId) s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Stays on one level, unlike EnumChildWindows, so DumpOne and HasPendingPaint can do the recursion
// themselves.
std::vector<HWND> ChildrenOf(HWND parent) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    return children;
}

// Searches all descendants, so a control inside a group box is found from the main window. The
// root itself is not tested, the first match wins, and the result is null if there is none.
HWND FindControl(HWND root, int id) {
    struct Search {
        int id;
        HWND found;
    } search{id, nullptr};
    EnumChildWindows(
        root,
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            if (GetDlgCtrlID(window) != s->id) return TRUE;
            s->found = window;
            // FALSE ends the enumeration at the match.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// GetFocus sees just the calling thread's own queue, so the other program's focus is asked for by
// thread id. Null means either no focus or a failed query.
HWND FocusOf(DWORD threadId) {
    GUITHREADINFO info{};
    // The call fails unless the structure's size is filled in.
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(threadId, &info)) return nullptr;
    return info.hwndFocus;
}

namespace {
// Prints one line for the window and then its children, two spaces further in per level. Child
// rectangles are relative to the parent's client area, top-level ones to the screen. Text is cut
// to 60 units before it is quoted.
void DumpOne(HWND window, int depth) {
    RECT rect = GetParent(window) != nullptr ? RectInParent(window) : RECT{};
    if (GetParent(window) == nullptr) GetWindowRect(window, &rect);
    std::printf("  %*s%s id=0x%08X text=%s rect=(%ld,%ld,%ld,%ld) style=0x%08lX%s%s\n", depth * 2, "",
                Utf8(ClassOf(window)).c_str(), static_cast<unsigned>(GetDlgCtrlID(window)),
                Quoted(TextOf(window).substr(0, 60)).c_str(), rect.left, rect.top, rect.right - rect.left,
                rect.bottom - rect.top, static_cast<unsigned long>(GetWindowLongW(window, GWL_STYLE)),
                IsWindowVisible(window) ? "" : " hidden", IsWindowEnabled(window) ? "" : " disabled");
    for (HWND child : ChildrenOf(window)) DumpOne(child, depth + 1);
}
}  // namespace

void DumpWindows(DWORD processId) {
    std::printf("  windows of the program:\n");
    for (HWND window : TopLevelWindowsOf(processId)) DumpOne(window, 1);
}

// ---- Input

namespace {
INPUT MouseInput(DWORD flags, LONG dx = 0, LONG dy = 0) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    input.mi.dx = dx;
    input.mi.dy = dy;
    return input;
}

INPUT KeyInput(WORD virtualKey, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    // The scan code is filled in so that the key message carries one, as it does for a physical
    // key.
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

// One SendInput call inserts the whole batch in order, with no other input in between. Sequences
// that belong together, such as a click or a key with its modifiers, must therefore go in one
// call.
void Send(std::vector<INPUT> inputs) {
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}
}  // namespace

// SetCursorPos puts the pointer on the exact pixel; absolute SendInput coordinates are scaled
// to 65536 steps and can land one pixel off.
void MoveTo(POINT screen) { SetCursorPos(screen.x, screen.y); }


void ClickCentreOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    // GetWindowRect is already in screen coordinates: (100,200,180,232) is clicked at (140,216).
    // The click goes to whatever window is in front at that point.
    ClickAt({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

// Absolute coordinates are in 65536 steps over the screen: a quarter pixel in from the pixel's
// left and top edge lands on it whether the system rounds down or to the nearest.
INPUT AbsoluteMove(POINT screen) {
    // On a screen 1920 wide, x = 100 gives 401 * 65536 / 7680 = 3421, and 3421 * 1920 / 65536 is
    // 100.2, which is pixel 100 either way.
    const LONGLONG width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    return MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE,
                      static_cast<LONG>((4 * screen.x + 1) * 65536 / (4 * width)),
                      static_cast<LONG>((4 * screen.y + 1) * 65536 / (4 * height)));
}

// A button going down or up at an exact pixel. The position travels with the button: a button
// event without one happens wherever the pointer is when Wine takes it, and the program's own
// window-system thread moves the pointer too, when it reads late the motion an earlier
// SetCursorPos caused. Under load that put a click meant for 落子 on the board.
namespace {
INPUT ButtonAt(DWORD button, POINT screen) {
    INPUT input = AbsoluteMove(screen);
    input.mi.dwFlags |= button;
    return input;
}
}  // namespace

void ClickAt(POINT screen) {
    MoveTo(screen);
    Send({ButtonAt(MOUSEEVENTF_LEFTDOWN, screen), ButtonAt(MOUSEEVENTF_LEFTUP, screen)});
}

// Must be followed by ButtonUpAt, or the left button stays down for the whole desktop.
void ButtonDownAt(POINT screen) {
    MoveTo(screen);
    Send({ButtonAt(MOUSEEVENTF_LEFTDOWN, screen)});
}

void ButtonUpAt(POINT screen) { Send({ButtonAt(MOUSEEVENTF_LEFTUP, screen)}); }

POINT DoubleClickAt(POINT first, POINT second) {
    // All five events go in one batch, so next to no time passes between the clicks. The second
    // press carries its own position, so the two clicks may land on different windows.
    Send({ButtonAt(MOUSEEVENTF_LEFTDOWN, first), ButtonAt(MOUSEEVENTF_LEFTUP, first),
          AbsoluteMove(second), ButtonAt(MOUSEEVENTF_LEFTDOWN, second), ButtonAt(MOUSEEVENTF_LEFTUP, second)});
    // The pointer follows the injected moves a little later.
    POINT at{};
    // The result of the wait is not needed: after a timeout the caller gets the last position read
    // and can compare it with the second point.
    WaitUntil([&] {
        GetCursorPos(&at);
        return at.x == second.x && at.y == second.y;
    }, 2000);
    return at;
}

void Drag(POINT from, POINT to) {
    SetCursorPos(from.x, from.y);
    Send({MouseInput(MOUSEEVENTF_LEFTDOWN)});
    // Gives the program time to handle the press before the pointer leaves the starting point.
    Sleep(100);
    for (int step = 1; step <= 4; ++step) {
        // Multiplying before dividing makes the fourth step land exactly on the target: from 10 to
        // 21 the stops are 12, 15, 18 and 21.
        SetCursorPos(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4);
        // A relative move of zero adds a motion event without shifting the pointer.
        Send({MouseInput(MOUSEEVENTF_MOVE, 0, 0)});
        Sleep(50);
    }
    Send({MouseInput(MOUSEEVENTF_LEFTUP)});
}

// Modifiers go down in the given order and come up in reverse, around the key. Ctrl and Shift with
// X gives Ctrl, Shift, X down, then X, Shift, Ctrl up, so none is left held.
void PressKey(WORD virtualKey, std::initializer_list<WORD> modifiers) {
    std::vector<INPUT> inputs;
    for (WORD modifier : modifiers) inputs.push_back(KeyInput(modifier, false));
    inputs.push_back(KeyInput(virtualKey, false));
    inputs.push_back(KeyInput(virtualKey, true));
    for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it) inputs.push_back(KeyInput(*it, true));
    Send(std::move(inputs));
}

// KEYEVENTF_UNICODE sends the UTF-16 unit itself in the scan code field, with no virtual key, so
// the text does not depend on the keyboard layout. A character outside the basic plane goes as its
// two surrogates in turn.
void TypeText(std::wstring_view text) {
    std::vector<INPUT> inputs;
    for (wchar_t c : text) {
        for (bool up : {false, true}) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wScan = c;
            input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
            inputs.push_back(input);
        }
    }
    Send(std::move(inputs));
}

POINT ClientToScreenPoint(HWND window, int x, int y) {
    POINT point{x, y};
    ClientToScreen(window, &point);
    return point;
}

// ---- Captures

namespace {
// Zero sizes and no pixels mean that the copy failed; otherwise there are width * height pixels,
// row by row from the top.
struct ScreenBits {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// Copies what the screen shows, so a window in front of the wanted one is captured too.
ScreenBits CopyScreen(int left, int top, int width, int height) {
    ScreenBits bits;
    if (width <= 0 || height <= 0) return bits;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so row 0 comes first and At can index it
    // directly.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* data = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &data, nullptr, 0);
    if (bitmap != nullptr && memory != nullptr) {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, screen, left, top, SRCCOPY);
        // GDI may batch its drawing; the flush makes sure the copy has reached the memory that is
        // read next.
        GdiFlush();
        const auto* pixels = static_cast<const uint32_t*>(data);
        bits.width = width;
        bits.height = height;
        bits.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        // A bitmap cannot be deleted while it is selected into a device context, so the previous
        // one goes back first. The pixels were copied because the section's memory goes with the
        // bitmap.
        SelectObject(memory, previous);
    }
    if (bitmap != nullptr) DeleteObject(bitmap);
    if (memory != nullptr) DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return bits;
}

bool WriteBmp(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = -height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    const DWORD imageBytes = static_cast<DWORD>(pixels.size() * sizeof(uint32_t));
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    // The pixels start at byte 14 + 40 = 54, so a 2 by 2 image makes a file of 70 bytes. Rows of
    // 32-bit pixels need no padding.
    file.bfOffBits = sizeof(file) + sizeof(header);
    file.bfSize = file.bfOffBits + imageBytes;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof(file));
    out.write(reinterpret_cast<const char*>(&header), sizeof(header));
    out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(imageBytes));
    return static_cast<bool>(out);
}

bool HasPendingPaint(HWND window) {
    RECT update{};
    // FALSE asks without having the background erased, and the query leaves the update region as
    // it is, so looking does not disturb the paint.
    if (GetUpdateRect(window, &update, FALSE)) return true;
    for (HWND child : ChildrenOf(window)) {
        if (HasPendingPaint(child)) return true;
    }
    return false;
}
}  // namespace

// The first Settle lets queued work run that may itself invalidate windows; the second follows the
// last paint before pixels are read. If painting goes on past 3 seconds, the capture is taken
// anyway.
void WaitForPaints(HWND window) {
    Settle(window);
    WaitUntil([&] { return !HasPendingPaint(window); }, 3000);
    Settle(window);
}

Capture Capture::OfClient(HWND window) {
    WaitForPaints(window);
    RECT client{};
    GetClientRect(window, &client);
    const POINT origin = ClientToScreenPoint(window, 0, 0);
    // A client rectangle starts at (0,0), so its right and bottom are its size: 313 by 310 at
    // (100,200) gives (100,200,413,510).
    return OfScreen({origin.x, origin.y, origin.x + client.right, origin.y + client.bottom});
}

Capture Capture::OfScreen(RECT screen) {
    ScreenBits bits = CopyScreen(screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top);
    Capture capture;
    capture.width_ = bits.width;
    capture.height_ = bits.height;
    capture.pixels_ = std::move(bits.pixels);
    return capture;
}

COLORREF Capture::At(int x, int y) const {
    // Also the answer for every point of an empty capture, whose width and height are 0.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
    const uint32_t bgra = pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                  static_cast<std::size_t>(x)];
    // A pixel holds red in bits 16 to 23, a COLORREF in its lowest byte: 0x00112233 becomes
    // 0x00332211.
    return RGB((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF);
}

bool Capture::SaveBmp(const std::string& path) const { return WriteBmp(path, width_, height_, pixels_); }

bool SaveScreen(const std::string& path) {
    // These metrics cover the primary monitor.
    const ScreenBits bits = CopyScreen(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    return !bits.pixels.empty() && WriteBmp(path, bits.width, bits.height, bits.pixels);
}

// ---- Accessibility

namespace {

// Takes ownership of the string and frees it. A null BSTR counts as empty, and the length comes
// from the BSTR itself, so embedded zeros are kept.
std::wstring TakeBstr(BSTR text) {
    std::wstring out = text != nullptr ? std::wstring(text, SysStringLen(text)) : std::wstring();
    SysFreeString(text);
    return out;
}

// A WinEvent callback gets no user data, so OnEvent finds its recorder here.
AccessibleEvents* gRecorder = nullptr;

}  // namespace

// A property that cannot be read keeps its default, so an empty name may also mean that the query
// failed; found tells whether there was an object at all.
AccessibleView ReadAccessible(HWND window) {
    AccessibleView view;
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object))) ||
        object == nullptr) {
        return view;
    }
    view.found = true;
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    if (SUCCEEDED(object->get_accName(self, &text))) view.name = TakeBstr(text);
    // TakeBstr has freed the string, so the pointer is reset before the next call.
    text = nullptr;
    if (SUCCEEDED(object->get_accDescription(self, &text))) view.description = TakeBstr(text);
    text = nullptr;
    if (SUCCEEDED(object->get_accValue(self, &text))) view.value = TakeBstr(text);
    VARIANT number{};
    // MSAA allows a role or state to be a string; just the numeric form is taken. VariantClear
    // then releases either form and leaves the variant empty for reuse.
    if (SUCCEEDED(object->get_accRole(self, &number)) && number.vt == VT_I4) view.role = number.lVal;
    VariantClear(&number);
    if (SUCCEEDED(object->get_accState(self, &number)) && number.vt == VT_I4) view.state = number.lVal;
    VariantClear(&number);
    object->Release();
    return view;
}

AccessibleEvents::AccessibleEvents(DWORD processId) {
    gRecorder = this;
    // Name, description and value change have consecutive event numbers, so one range covers them.
    // Thread 0 means all threads of the process, and out of context means that OnEvent runs on
    // this thread.
    hook_ = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr, &OnEvent, processId, 0,
                            WINEVENT_OUTOFCONTEXT);
}

AccessibleEvents::~AccessibleEvents() {
    // Unhooking works from the thread that set the hook, so a recorder must be destroyed on the
    // thread that made it.
    if (hook_ != nullptr) UnhookWinEvent(hook_);
    gRecorder = nullptr;
}

void CALLBACK AccessibleEvents::OnEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG, DWORD, DWORD) {
    if (gRecorder != nullptr) gRecorder->seen_.push_back({event, window, object});
}

// Call it before the action under test, since WaitFor is also satisfied by an event recorded
// earlier.
void AccessibleEvents::Clear() { seen_.clear(); }

bool AccessibleEvents::WaitFor(DWORD event, HWND window, DWORD limitMs) {
    return WaitUntil(
        [&] {
            // Pumping is what lets the system call OnEvent, which fills the list searched below.
            // It also dispatches messages for this thread's own windows.
            MSG message{};
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
            return std::any_of(seen_.begin(), seen_.end(),
                               [&](const Event& seen) { return seen.event == event && seen.window == window; });
        },
        limitMs);
}

// A name change on the client area of control 7 reads "800c on id 7 object -4". "no hook" sets a
// failed registration apart from "none", where nothing arrived.
std::string AccessibleEvents::Seen() const {
    if (hook_ == nullptr) return "no hook";
    std::string text;
    for (const Event& seen : seen_) {
        char line[80];
        std::snprintf(line, sizeof line, "%s%04lx on id %d object %ld", text.empty() ? "" : "; ",
                      static_cast<unsigned long>(seen.event & 0xFFFF), GetDlgCtrlID(seen.window),
                      static_cast<long>(seen.object));
        text += line;
    }
    return text.empty() ? "none" : text;
}

}  // namespace qorvel::e2e
