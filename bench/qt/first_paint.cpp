#include "first_paint.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace qorvel::bench {
namespace {

class FirstPaint final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            const auto* widget = qobject_cast<const QWidget*>(watched);
            if (widget != nullptr && widget->isVisible()) {
                seen_ = true;
                // Queued: the whole window is painted and flushed within this delivery.
                QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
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
