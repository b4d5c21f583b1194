// The handlers with the Linux program's window attached, as it runs them: each click is one
// handler call whose every property read and write reaches the model, and each write the
// window's widgets. Reads of the boxes' texts are where a window can cost more than the
// headless model (bench/handlers_bench.cpp), so the boxes are read on every call.
#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "board/board_text.h"
#include "board/handlers.h"
#include "ui/platform_backend.h"
#include "ui/runtime.h"

namespace {

using namespace qorvel;

std::unique_ptr<ui::Backend> OpenWindow() {
    static int argc = 1;
    static char name[] = "qorvel_window_handlers_bench";
    static char* argv[] = {name, nullptr};
    std::unique_ptr<ui::Backend> backend = ui::CreatePlatformBackend(argc, argv);
    if (backend == nullptr) std::abort();
    ui::StartServices(backend.get(), board::Handlers());
    ui::LoadWindow(MainWindow);
    QApplication::processEvents();
    return backend;
}

int Index(ControlId control) { return ui::Model().IndexOf(control); }

void Enter(const Text& x, const Text& y) {
    SetProperty(MainWindow, 编辑框1, property::EditText, x);
    SetProperty(MainWindow, 编辑框2, property::EditText, y);
}

// Typing the point and clicking 落子, then typing it again and clicking 提子: two handler calls.
void BM_PlaceAndRemoveStoneInTheWindow(benchmark::State& state) {
    const std::unique_ptr<ui::Backend> backend = OpenWindow();
    ui::Model().Click(Index(按钮1));
    const int place = Index(按钮4);
    const int remove = Index(按钮5);
    const Text x("3");
    const Text y("4");
    for (auto _ : state) {
        Enter(x, y);
        ui::Model().Click(place);
        Enter(x, y);
        ui::Model().Click(remove);
    }
    const Text board = std::get<Text>(GetProperty(MainWindow, 标签1, property::Caption));
    if (board.value_or(std::string()) != board::EmptyBoard()) state.SkipWithError("the stone was not taken off again");
    state.SetItemsProcessed(state.iterations() * 2);
    state.SetLabel("items = handler calls");
    ui::StopServices();
}
BENCHMARK(BM_PlaceAndRemoveStoneInTheWindow);

// A read of a box's text alone, as every handler that reads the point makes it.
void BM_ReadBoxTextInTheWindow(benchmark::State& state) {
    const std::unique_ptr<ui::Backend> backend = OpenWindow();
    ui::Model().Click(Index(按钮1));
    Enter(Text("16"), Text("4"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetProperty(MainWindow, 编辑框1, property::EditText));
    }
    state.SetItemsProcessed(state.iterations());
    ui::StopServices();
}
BENCHMARK(BM_ReadBoxTextInTheWindow);

}  // namespace

int main(int argc, char** argv) {
    // No window is shown to anyone.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
