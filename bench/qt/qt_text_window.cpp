// A second yardstick of the start-up benchmark: the bare window with one QLabel showing the
// Chinese and Latin texts the program's window shows. The program cannot draw its texts
// without the font stack and the glyphs of a CJK face; this window pays the same, so the
// program's excess over it is what its own widgets and code cost.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "first_paint.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Qorvel V1.10 - Velmar\u6280\u672f\u7ec4"));
    window.setFixedSize(550, 323);
    // 目标位置 横坐标 纵坐标 控制 开始 重置 落子 提子, then the three credit lines.
    QLabel label(QStringLiteral("\u76ee\u6807\u4f4d\u7f6e \u6a2a\u5750\u6807 \u7eb5\u5750\u6807 "
                                "\u63a7\u5236 \u5f00\u59cb \u91cd\u7f6e \u843d\u5b50 \u63d0\u5b50\n"
                                "\u5236\u4f5c\uff1aVelmar\u6280\u672f\u7ec4\n"
                                "\u4f5c\u8005\uff1aQorvel\u5f00\u53d1\u7ec4\n"
                                "\u7535\u8bdd\uff1a000-0000-0000"),
                 &window);
    window.show();
    qorvel::bench::QuitAfterFirstPaint();
    return QApplication::exec();
}
