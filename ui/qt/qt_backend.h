// The Qt 6 Widgets backend: the window and its thirteen controls mirrored from the control
// model, native input turned into the model's events.
#pragma once

#include <QObject>
#include <QPointer>

#include <array>
#include <memory>

#include "ui/backend.h"
#include "ui/control_model.h"

class QApplication;
class QKeyEvent;
class QMouseEvent;
class QWidget;

namespace qorvel::ui::qt {

// The window's client size. Qt leaves the frame to the window manager, so the client area is
// what a fixed Windows frame leaves of the stored outer size: 3 px on each side, a 22 px
// caption bar with its top frame, 3 px at the bottom (the figures Wine's fixed frame shows),
// which makes 550 x 323 of 556 x 348. The controls reach x 536 and y 318, inside it.
inline constexpr int kFrameSide = 3;
inline constexpr int kFrameTop = 22;
inline constexpr int kFrameBottom = 3;
constexpr int ClientWidth(int outerWidth) { return outerWidth - 2 * kFrameSide; }
constexpr int ClientHeight(int outerHeight) { return outerHeight - kFrameTop - kFrameBottom; }

class QtBackend final : public QObject, public Backend {
public:
    // Uses the running QApplication when there is one (tests make their own), else makes it.
    QtBackend(int argc, char** argv);
    ~QtBackend() override;

    bool Build(ControlModel& model) override;
    void Show() override;
    void Update(int index, Change change) override;
    Text ReadEditText(int index) override;
    MessageBoxButton ShowMessageBox(std::string_view message, int32_t style,
                                    std::string_view caption) override;
    int RunMessageLoop() override;
    void Close() override;
    void ReportFatalError(std::string_view what) override;

    QWidget* Window() const { return window_.get(); }
    QWidget* ControlWidget(int index) const { return controls_[static_cast<std::size_t>(index)]; }

protected:
    // Looks at every key and mouse event of the window before its controls do.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* MakeControl(int index);
    int IndexOf(const QObject* object) const;
    bool OnKeyPress(QKeyEvent* event);
    bool OnMousePress(int index, QMouseEvent* event);
    void MoveFocus(bool forward);

    int argc_;  // QApplication keeps a reference to it
    std::unique_ptr<QApplication> ownApplication_;
    ControlModel* model_ = nullptr;
    std::unique_ptr<QWidget> window_;
    std::array<QWidget*, kControlCount> controls_{};
};

}  // namespace qorvel::ui::qt
