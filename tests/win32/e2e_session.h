// The program as the Windows test programs know it: its main window and controls, written out
// here in UTF-16 and not taken from the program's code or its form, and one run of it that
// finds them. The end-to-end driver checks them; the soak benchmark plays them.
#pragma once

#include "tests/win32/e2e_support.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qorvel::e2e {

// ---- The controls: class, parent and rectangle in the parent's client area

enum Control : int {
    kBoard,         // 标签1
    kTargetGroup,   // 分组框1
    kBoxX,          // 编辑框1
    kBoxY,          // 编辑框2
    kLabelX,        // 标签2
    kControlGroup,  // 分组框2
    kStartStop,     // 按钮1
    kReset,         // 按钮3
    kPlace,         // 按钮4
    kRemove,        // 按钮5
    kCredits,       // 标签4
    kLabelY,        // 标签5
    kOverlay,       // 透明标签1
    kControlCount
};
inline constexpr int kWindowParent = -1;

enum class Kind { Label, GroupBox, EditBox, Button, TransLabel };

struct ExpectedControl {
    const char* name;
    int id;  // the stored identity, which is the control's id
    Kind kind;
    int parent;
    int x, y, width, height;
    bool enabledAtStart;
};

inline constexpr std::array<ExpectedControl, kControlCount> kControls{{
    {"标签1", 0x16010002, Kind::Label, kWindowParent, 7, 8, 313, 310, true},
    {"分组框1", 0x1601000C, Kind::GroupBox, kWindowParent, 328, 16, 208, 136, true},
    {"编辑框1", 0x16010010, Kind::EditBox, kTargetGroup, 16, 40, 80, 24, false},
    {"编辑框2", 0x1601000F, Kind::EditBox, kTargetGroup, 16, 96, 80, 24, false},
    {"标签2", 0x1601000E, Kind::Label, kTargetGroup, 16, 16, 48, 24, true},
    {"分组框2", 0x16010011, Kind::GroupBox, kWindowParent, 328, 232, 208, 72, true},
    {"按钮1", 0x16010012, Kind::Button, kControlGroup, 16, 24, 80, 32, true},
    {"按钮3", 0x16010013, Kind::Button, kControlGroup, 112, 24, 80, 32, true},
    {"按钮4", 0x16010015, Kind::Button, kTargetGroup, 112, 32, 80, 32, false},
    {"按钮5", 0x1601001A, Kind::Button, kTargetGroup, 112, 88, 80, 32, false},
    {"标签4", 0x1601001C, Kind::Label, kWindowParent, 336, 168, 192, 48, true},
    {"标签5", 0x1601180B, Kind::Label, kTargetGroup, 16, 72, 48, 24, true},
    {"透明标签1", 0x1601183E, Kind::TransLabel, kWindowParent, 10, 7, 306, 306, true},
}};

inline constexpr const wchar_t* kTitle = L"Qorvel V1.10 - Velmar技术组";
inline constexpr const wchar_t* kMainClass = L"QorvelMainWindow";

std::string Number(long value);
// Window class names compare without regard to case.
bool SameClass(const std::wstring& a, const std::wstring& b);

// ---- One run of the program

class Session {
public:
    Session(Report& report, std::wstring program) : report_(report), program_(std::move(program)) {}
    ~Session() {
        if (process_.hProcess != nullptr) {
            if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 99);
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
    }

    bool Start();
    HWND Window() const { return window_; }
    HWND At(int control) const { return controls_[static_cast<std::size_t>(control)]; }
    std::wstring Text(int control) const { return TextOf(At(control)); }
    DWORD Thread() const { return process_.dwThreadId; }
    DWORD Process() const { return process_.dwProcessId; }
    HANDLE ProcessHandle() const { return process_.hProcess; }

    // Waits for the process to end and returns its exit code, or nothing if it did not end.
    std::optional<DWORD> WaitForExit(DWORD limitMs);
    bool Running() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }
    std::vector<HWND> MessageBoxes() const;

    Report& report_;

private:
    std::wstring program_;
    PROCESS_INFORMATION process_{};
    HWND window_ = nullptr;
    std::array<HWND, kControlCount> controls_{};
};

// ---- Steps of a game

void Click(Session& s, int control);
// Waits for the control's text and checks it.
bool WaitText(Session& s, int control, const std::wstring& expected, const std::string& check, DWORD limitMs = 5000);
// A point of the board, in the overlay's client coordinates, on the screen.
POINT BoardPoint(Session& s, int overlayX, int overlayY);

}  // namespace qorvel::e2e
