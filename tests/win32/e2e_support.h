// What the end-to-end driver needs to drive another process's windows with real input and
// to report what it saw: one line per failed check, a window dump and a screen capture.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qorvel::e2e {

std::string Utf8(std::wstring_view text);
// A text made readable in a report: control characters escaped, quotes around it.
std::string Quoted(std::wstring_view text);
// A path from the command line made absolute, as the program is started by it.
std::wstring FullPath(const wchar_t* path);

// Counts checks and prints one line for each failure; the first failures also dump the
// program's windows and save a capture of the screen.
class Report {
public:
    Report(std::string captureFolder, std::string runName);
    bool Expect(bool ok, std::string_view check, const std::string& saw);
    bool ExpectText(std::wstring_view expected, std::wstring_view saw, std::string_view check);
    void Watch(DWORD processId) { processId_ = processId; }
    int Passed() const { return passed_; }
    int Failed() const { return failed_; }

private:
    void DumpAndCapture();

    std::string captureFolder_;
    std::string runName_;
    DWORD processId_ = 0;
    int passed_ = 0;
    int failed_ = 0;
};

// ---- Waiting: input is delivered asynchronously, so every step waits for what it expects
// (with a generous limit) instead of sleeping for a guessed time.
bool WaitUntil(const std::function<bool()>& condition, DWORD limitMs = 5000);
// Lets the program process everything sent and posted so far.
void Settle(HWND window);

// ---- Windows of another process
std::wstring TextOf(HWND window);
std::wstring ClassOf(HWND window);
RECT RectInParent(HWND window);  // outer rectangle in its parent's client coordinates
std::vector<HWND> TopLevelWindowsOf(DWORD processId);
std::vector<HWND> ChildrenOf(HWND parent);  // direct children, top of the stacking order first
HWND FindControl(HWND root, int id);
HWND FocusOf(DWORD threadId);
void DumpWindows(DWORD processId);

// ---- Real input
void MoveTo(POINT screen);
void ClickAt(POINT screen);
void ClickCentreOf(HWND window);
// The two halves of a click, for what must happen while the button is held.
void ButtonDownAt(POINT screen);
void ButtonUpAt(POINT screen);
// Two clicks in one burst, the second after a move to `second`; returns where the pointer
// ended up.
POINT DoubleClickAt(POINT first, POINT second);
void Drag(POINT from, POINT to);
void PressKey(WORD virtualKey, std::initializer_list<WORD> modifiers = {});
void TypeText(std::wstring_view text);
POINT ClientToScreenPoint(HWND window, int x, int y);

// ---- Screen captures of a window's client area, read after all pending paints are done.
class Capture {
public:
    static Capture OfClient(HWND window);  // after the window's pending paints are done
    static Capture OfScreen(RECT screen);
    COLORREF At(int x, int y) const;  // relative to the captured rectangle
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool SaveBmp(const std::string& path) const;
    bool Empty() const { return pixels_.empty(); }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;  // top-down BGRA
};
void WaitForPaints(HWND window);
bool SaveScreen(const std::string& path);

// ---- What a window's client area tells MSAA, as a screen reader reads it (needs COM).
struct AccessibleView {
    bool found = false;
    std::wstring name;
    std::wstring description;
    std::wstring value;
    long role = 0;
    long state = 0;
};
AccessibleView ReadAccessible(HWND window);

// The name, description and value changes a process announces, taken while messages are pumped
// (the system delivers them to this thread's queue). One recorder at a time.
class AccessibleEvents {
public:
    explicit AccessibleEvents(DWORD processId);
    ~AccessibleEvents();
    AccessibleEvents(const AccessibleEvents&) = delete;
    AccessibleEvents& operator=(const AccessibleEvents&) = delete;

    void Clear();
    // Pumps messages until `event` has arrived for `window`, or the limit has passed.
    bool WaitFor(DWORD event, HWND window, DWORD limitMs = 5000);
    // The events seen so far, for a report.
    std::string Seen() const;

private:
    struct Event {
        DWORD event;
        HWND window;
        LONG object;
    };
    static void CALLBACK OnEvent(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object, LONG child,
                                 DWORD thread, DWORD time);
    HWINEVENTHOOK hook_ = nullptr;
    std::vector<Event> seen_;
};

}  // namespace qorvel::e2e
