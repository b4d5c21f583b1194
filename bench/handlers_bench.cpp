// The handlers through the headless control model, as a window delivers their events: one
// click or press is one handler call with every property read and write it makes.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "board/board_text.h"
#include "board/handlers.h"
#include "ui/runtime.h"

namespace {

using namespace qorvel;

// The real form with the real handlers, started and loaded; stopped again at the end.
class Window {
public:
    explicit Window(bool gameInProgress) {
        ui::StartServices(nullptr, board::Handlers());
        ui::LoadWindow(MainWindow);
        if (gameInProgress) Click(按钮1);
    }
    ~Window() { ui::StopServices(); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    static int Index(ControlId control) { return ui::Model().IndexOf(control); }
    static void Click(ControlId button) { ui::Model().Click(Index(button)); }
    static void Enter(const Text& x, const Text& y) {
        SetProperty(MainWindow, 编辑框1, property::EditText, x);
        SetProperty(MainWindow, 编辑框2, property::EditText, y);
    }
    static std::string Read(ControlId control, int32_t number) {
        return std::get<Text>(GetProperty(MainWindow, control, number)).value_or(std::string());
    }
    static std::string Board() { return Read(标签1, property::Caption); }
};

// Reports a run whose handlers did not do what was measured, so no figure stands for a
// handler that failed early.
void Expect(benchmark::State& state, bool holds, const char* what) {
    if (!holds) state.SkipWithError(what);
}

// Typing the point and clicking 落子, then typing it again and clicking 提子: two handler calls.
void BM_PlaceAndRemoveStone(benchmark::State& state) {
    Window window(/*gameInProgress=*/true);
    const int place = Window::Index(按钮4);
    const int remove = Window::Index(按钮5);
    const Text x("3");
    const Text y("4");
    for (auto _ : state) {
        Window::Enter(x, y);
        ui::Model().Click(place);
        Window::Enter(x, y);
        ui::Model().Click(remove);
    }
    Expect(state, ui::ShownMessageBoxes().empty(), "a placement or removal was refused");
    Expect(state, Window::Board() == board::EmptyBoard(), "the stone was not taken off again");
    state.SetItemsProcessed(state.iterations() * 2);
    state.SetLabel("items = handler calls");
}
BENCHMARK(BM_PlaceAndRemoveStone);

// A press on the board overlay: PickPoint writes both boxes and compares them with "20".
void BM_PickPoint(benchmark::State& state) {
    Window window(/*gameInProgress=*/true);
    const int overlay = Window::Index(透明标签1);
    int32_t pixel = 0;
    for (auto _ : state) {
        ui::Model().Press(overlay, pixel, 305 - pixel, 0);
        pixel = pixel == 305 ? 0 : pixel + 1;
    }
    Expect(state, !Window::Read(编辑框1, property::EditText).empty(), "the press wrote no point");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PickPoint);

// A click on 重置 between games: the whole 758-byte board written back.
void BM_ResetBoard(benchmark::State& state) {
    Window window(/*gameInProgress=*/false);
    const int reset = Window::Index(按钮3);
    for (auto _ : state) ui::Model().Click(reset);
    Expect(state, Window::Board() == board::EmptyBoard(), "the board is not the empty board");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ResetBoard);

// A refused placement on an occupied point: the handler reads, finds the stone and shows its
// message box (recorded headless), changing nothing.
void BM_PlaceStoneRefused(benchmark::State& state) {
    Window window(/*gameInProgress=*/true);
    const int place = Window::Index(按钮4);
    Window::Enter(Text("3"), Text("4"));
    ui::Model().Click(place);
    Window::Enter(Text("3"), Text("4"));
    for (auto _ : state) {
        ui::Model().Click(place);
        ui::ClearShownMessageBoxes();
    }
    ui::Model().Click(place);
    Expect(state, ui::ShownMessageBoxes().size() == 1, "the placement was not refused");
    Expect(state, Window::Read(编辑框1, property::EditText) == "3", "the refusal emptied the boxes");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlaceStoneRefused);

}  // namespace

BENCHMARK_MAIN();
