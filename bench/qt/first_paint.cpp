#include "first_paint.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

namespace qorvel::bench {
namespace {

// With QORVEL_SMAPS_OUT set, the process's memory map at the first paint and its status, whose
// VmHWM tells whether the peak came earlier (bench/qt/smaps_diff.py compares two of them).
void SaveMemoryMap() {
    const char* path = std::getenv("QORVEL_SMAPS_OUT");
    if (path == nullptr || *path == '\0') return;
    QFile out(QString::fromLocal8Bit(path));
    if (!out.open(QIODevice::WriteOnly)) return;
    for (const char* source : {"/proc/self/smaps", "/proc/self/status"}) {
        QFile in(QString::fromLatin1(source));
        if (in.open(QIODevice::ReadOnly)) out.write(in.readAll());
    }
}

class FirstPaint final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            const auto* widget = qobject_cast<const QWidget*>(watched);
            if (widget != nullptr && widget->isVisible()) {
                seen_ = true;
                // Queued: the whole window is painted and flushed within this delivery.
                QTimer::singleShot(0, qApp, [] {
                    SaveMemoryMap();
                    QCoreApplication::exit(0);
                });
            }
        }
        return false;
    }

private:
    bool seen_ = false;
};

}  // namespace

void QuitAfterFirstPaint() { qApp->installEventFilter(new FirstPaint); }

}  // namespace qorvel::bench
