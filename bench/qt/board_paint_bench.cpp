// A full repaint of the board label, as the window does it after every move: background
// fill, layout of the 758-byte caption and all 361 glyphs, into an image of the label's size.
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string_view>

#include "board/handlers.h"
#include "ui/control_model.h"
#include "ui/qt/label_painter.h"

namespace {

using qorvel::ui::ControlModel;

void BM_FullBoardRepaint(benchmark::State& state) {
    ControlModel model(qorvel::ui::MainWindowForm(), qorvel::board::Handlers(),
                       [](std::string_view) { std::abort(); });
    const int board = model.IndexOf(qorvel::标签1);
    const auto& control = model.Control(board);
    const QSize size(control.rect.width, control.rect.height);
    QImage image(size, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        qorvel::ui::qt::PaintLabel(painter, control, size, QRect(QPoint(0, 0), size));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_FullBoardRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Fonts and the palette need an application; no window is shown.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
