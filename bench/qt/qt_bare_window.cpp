// The yardstick of the start-up benchmark: an empty Qt Widgets window of the program's
// client size and title, with nothing else.
#include <QApplication>
#include <QWidget>

#include "first_paint.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Qorvel V1.10 - Velmar\u6280\u672f\u7ec4"));
    window.setFixedSize(550, 323);
    window.show();
    qorvel::bench::QuitAfterFirstPaint();
    return QApplication::exec();
}
