// Soak benchmark of qorvel.exe: plays the real program with real input for a long time
// (placements at typed coordinates, removals at pressed points, then refused placements whose
// message box is closed with its button) and prints its private bytes as it goes. It reports
// and asserts nothing about the figures; it fails only when an action has no effect.
//
//   qorvel_soak.exe <program> [placements and removals, default 10000] [refusals, default 10000]
//
// bench/win32/soak.sh runs it under Wine.
#include "tests/win32/e2e_session.h"

#include <psapi.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qorvel::e2e {
namespace {

// The program's private bytes, as the system counts what a process has committed for itself.
std::size_t PrivateKb(const Session& s) {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(s.ProcessHandle(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof(counters));
    // The commit charge is the private bytes; Windows gives it in both fields, Wine only in
    // PagefileUsage (PrivateUsage reads 0 there).
    return std::max(counters.PrivateUsage, counters.PagefileUsage) / 1024;
}

// Each step waits for its effect, so a lost input stops the run instead of skewing it.
bool SoakPlaceAndRemove(Session& s, int point) {
    const int x = point % 19 + 1, y = point / 19 + 1;
    const std::wstring empty = s.Text(kBoard);
    for (const auto& [box, value] : {std::pair{kBoxX, x}, std::pair{kBoxY, y}}) {
        Click(s, box);
        if (!WaitUntil([&] { return FocusOf(s.Thread()) == s.At(box); }, 10000)) return false;
        TypeText(std::to_wstring(value));
        if (!WaitUntil([&] { return s.Text(box) == std::to_wstring(value); })) return false;
    }
    Click(s, kPlace);
    if (!WaitUntil([&] { return s.Text(kBoard) != empty; })) return false;
    ClickAt(BoardPoint(s, 16 * x - 8, 16 * y - 8));
    if (!WaitUntil([&] { return s.Text(kBoxX) == std::to_wstring(x) && s.Text(kBoxY) == std::to_wstring(y); })) {
        return false;
    }
    Click(s, kRemove);
    return WaitUntil([&] { return s.Text(kBoard) == empty; });
}

bool SoakRefusal(Session& s) {
    Click(s, kPlace);  // both boxes are empty after every move
    std::vector<HWND> boxes;
    if (!WaitUntil([&] { return (boxes = s.MessageBoxes()).size() == 1; })) return false;
    HWND button = nullptr;
    for (HWND child : ChildrenOf(boxes.front())) {
        if (SameClass(ClassOf(child), L"Button") && IsWindowVisible(child)) button = child;
    }
    if (button == nullptr) return false;
    ClickCentreOf(button);
    return WaitUntil([&] { return s.MessageBoxes().empty() && IsWindowEnabled(s.Window()) != FALSE; });
}

// After a warm-up of 100 actions (half moves, half refusals), prints the private bytes every
// 1,000 actions of `moves` placements and removals, then of `refusals` refused placements.
bool SoakSession(Report& report, const std::wstring& program, int moves, int refusals) {
    Session s(report, program);
    if (!s.Start()) return false;
    Click(s, kStartStop);
    if (!WaitText(s, kStartStop, L"停止", "a game starts")) return false;
    int point = 0;
    const auto move = [&] { return SoakPlaceAndRemove(s, point++ % 361); };
    const auto refuse = [&] { return SoakRefusal(s); };
    for (int action = 0; action < 100; action += 4) {
        if (!move() || !refuse() || !refuse()) return report.Expect(false, "the warm-up plays", "an action had no effect");
    }
    const std::size_t base = PrivateKb(s);
    std::printf("%-24s%8s%14s%11s\n", "phase", "actions", "private kB", "change kB");
    std::printf("%-24s%8d%14zu%11d\n", "after warm-up", 100, base, 0);
    struct Phase {
        const char* name;
        int count;
        int perStep;
        std::function<bool()> step;
    };
    for (const Phase& phase : {Phase{"placements, removals", moves, 2, move}, Phase{"refused placements", refusals, 1, refuse}}) {
        for (int action = phase.perStep; action <= phase.count; action += phase.perStep) {
            if (!phase.step()) return report.Expect(false, std::string(phase.name) + " play", "an action had no effect");
            if (action % 1000 == 0 || action == phase.count) {
                const std::size_t now = PrivateKb(s);
                std::printf("%-24s%8d%14zu%11lld\n", phase.name, action, now,
                            static_cast<long long>(now) - static_cast<long long>(base));
                std::fflush(stdout);
            }
        }
    }
    PressKey(VK_ESCAPE);
    const std::optional<DWORD> code = s.WaitForExit(10000);
    return report.Expect(code == DWORD{0}, "Esc ends the program with exit code 0 after the soak",
                         code ? "exit code " + Number(static_cast<long>(*code)) : "still running");
}

}  // namespace
}  // namespace qorvel::e2e

int main() {
    using namespace qorvel::e2e;
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: qorvel_soak <program> [placements and removals] [refusals]\n");
        return 2;
    }
    const std::wstring full = FullPath(argv[1]);
    const int moves = argc > 2 ? static_cast<int>(std::wcstol(argv[2], nullptr, 10)) : 10000;
    const int refusals = argc > 3 ? static_cast<int>(std::wcstol(argv[3], nullptr, 10)) : 10000;
    Report report("", "soak");
    return SoakSession(report, full, moves, refusals) ? 0 : 1;
}
