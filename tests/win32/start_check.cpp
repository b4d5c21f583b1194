// Checks an installed qorvel.exe the way a user meets it, for the installer's test:
//
//   qorvel_start_check.exe run <program> <shortcut>
//       the shortcut leads to the program; the program, started, shows its main window with
//       its title, and Esc ends it with exit code 0
//   qorvel_start_check.exe wait-window     waits until a main window of the program is shown
//   qorvel_start_check.exe close-window    closes that window with Esc
//
// Prints one line per failed check and closes with "N passed, N failed"; exits 1 on any
// failure.
#include "tests/win32/e2e_support.h"

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <optional>
#include <string>

namespace qorvel::e2e {
namespace {

constexpr const wchar_t* kTitle = L"Qorvel V1.10 - Velmar技术组";
constexpr const wchar_t* kMainClass = L"QorvelMainWindow";

HWND WaitForMainWindow(DWORD limitMs) {
    HWND window = nullptr;
    WaitUntil(
        [&] {
            window = FindWindowW(kMainClass, kTitle);
            return window != nullptr && IsWindowVisible(window);
        },
        limitMs);
    return window != nullptr && IsWindowVisible(window) ? window : nullptr;
}

// Esc on the window's own client area, where no control takes the key first.
void PressEscapeOn(HWND window) {
    ClickAt(ClientToScreenPoint(window, 500, 5));
    Settle(window);
    PressKey(VK_ESCAPE);
}

std::optional<std::wstring> ShortcutTarget(const std::wstring& shortcut) {
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link)))) {
        return std::nullopt;
    }
    std::optional<std::wstring> target;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        wchar_t path[MAX_PATH] = {};
        if (SUCCEEDED(file->Load(shortcut.c_str(), STGM_READ)) &&
            SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, 0))) {
            target = path;
        }
        file->Release();
    }
    link->Release();
    return target;
}

void Run(Report& report, const std::wstring& program, const std::wstring& shortcut) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::optional<std::wstring> target = ShortcutTarget(shortcut);
    report.Expect(target && CompareStringOrdinal(target->c_str(), -1, program.c_str(), -1, TRUE) == CSTR_EQUAL,
                  "the shortcut leads to the installed program", target ? Utf8(*target) : "no shortcut");
    CoUninitialize();

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!report.Expect(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                      nullptr, &startup, &process) != 0,
                       "the installed program starts", "CreateProcess error " + std::to_string(GetLastError()))) {
        return;
    }
    report.Watch(process.dwProcessId);
    const HWND window = WaitForMainWindow(20000);
    if (report.Expect(window != nullptr, "its main window appears with its title", "no visible window")) {
        PressEscapeOn(window);
        const bool ended = WaitForSingleObject(process.hProcess, 10000) == WAIT_OBJECT_0;
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        if (report.Expect(ended, "Esc ends it", "still running")) {
            report.Expect(code == 0, "exit code 0", std::to_string(code));
        }
    }
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

}  // namespace
}  // namespace qorvel::e2e

int main() {
    using namespace qorvel::e2e;
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const std::wstring command = argv != nullptr && argc >= 2 ? argv[1] : L"";
    Report report(".", "start");
    if (command == L"run" && argc == 4) {
        Run(report, FullPath(argv[2]), FullPath(argv[3]));
    } else if (command == L"wait-window" && argc == 2) {
        report.Expect(WaitForMainWindow(20000) != nullptr, "the program's main window appears", "none");
    } else if (command == L"close-window" && argc == 2) {
        const HWND window = WaitForMainWindow(0);
        if (report.Expect(window != nullptr, "the program's main window is open", "none")) {
            PressEscapeOn(window);
            report.Expect(WaitUntil([&] { return !IsWindow(window); }, 10000), "Esc closes it", "still open");
        }
    } else {
        std::fprintf(stderr,
                     "usage: qorvel_start_check run <program> <shortcut> | wait-window | close-window\n");
        return 2;
    }
    std::printf("%d passed, %d failed\n", report.Passed(), report.Failed());
    return report.Failed() == 0 ? 0 : 1;
}
