/*
 * Launches the program under test and drives it through its real windows. Start has to run first,
 * since it fills the process handle and id that WaitForExit and MessageBoxes use. Outcomes go to
 * report_, and a false return from Start means the launch, the window or a control was missing.
 */
#include "tests/win32/e2e_session.h"

#include <utility>

namespace qorvel::e2e {

std::string Number(long value) { return std::to_string(value); }

// Ordinal comparison that ignores case, so "Button" equals "BUTTON" in every locale.
bool SameClass(const std::wstring& a, const std::wstring& b) { return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL; }

bool Session::Start() {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // The quotes keep a path with spaces as one argument; CreateProcessW needs a writable buffer
    // here.
    std::wstring commandLine = L"\"" + program_ + L"\"";
    if (!CreateProcessW(program_.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process_)) {
        return report_.Expect(false, "the program starts", "CreateProcess error " + Number(static_cast<long>(GetLastError())));
    }
    report_.Watch(process_.dwProcessId);
    const bool found = WaitUntil(
        [&] {
            window_ = FindWindowW(kMainClass, kTitle);
            return window_ != nullptr && IsWindowVisible(window_);
        },
        20000);
    if (!report_.Expect(found, "the main window appears with its title", found ? "" : "no visible window")) {
        return false;
    }
    // FindWindowW searches the whole desktop, so an instance already running could match;
    // comparing process ids reveals that.
    DWORD owner = 0;
    GetWindowThreadProcessId(window_, &owner);
    report_.Expect(owner == process_.dwProcessId, "the main window belongs to the started process",
                   "process " + Number(static_cast<long>(owner)));
    // controls_ and kControls share indexes, so their order must agree.
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        controls_[i] = FindControl(window_, kControls[i].id);
        report_.Expect(controls_[i] != nullptr, std::string(kControls[i].name) + " exists", "no such control");
        if (controls_[i] == nullptr) return false;
    }
    WaitForPaints(window_);
    return true;
}

// Empty means the wait did not succeed, which keeps a timeout distinct from exit code 0.
std::optional<DWORD> Session::WaitForExit(DWORD limitMs) {
    if (WaitForSingleObject(process_.hProcess, limitMs) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
}

std::vector<HWND> Session::MessageBoxes() const {
    std::vector<HWND> boxes;
    for (HWND window : TopLevelWindowsOf(process_.dwProcessId)) {
        // #32770 is the system dialog class, so other visible standard dialogs of the process
        // count too.
        if (ClassOf(window) == L"#32770" && IsWindowVisible(window)) boxes.push_back(window);
    }
    return boxes;
}

void Click(Session& s, int control) { ClickCentreOf(s.At(control)); }

bool WaitText(Session& s, int control, const std::wstring& expected, const std::string& check, DWORD limitMs) {
    // A timeout is not handled here: the text is read again and that last value is judged and
    // reported.
    WaitUntil([&] { return s.Text(control) == expected; }, limitMs);
    return s.report_.ExpectText(expected, s.Text(control), check);
}

POINT BoardPoint(Session& s, int overlayX, int overlayY) {
    return ClientToScreenPoint(s.At(kOverlay), overlayX, overlayY);
}

}  // namespace qorvel::e2e
