// The Qt 6 Widgets backend: the window and its thirteen controls mirrored from the control
// model, native input turned into the model's events.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QSpacerItem>

#include <array>
#include <map>
#include <memory>
#include <utility>

#include "ui/backend.h"
#include "ui/control_model.h"
#include "ui/form_tree.h"
#include "ui/qt/accessibility.h"

class QApplication;
class QKeyEvent;
class QMouseEvent;
class QTranslator;
class QWidget;

namespace qorvel::ui::qt {

class QtBackend final : public QObject, public Backend {
public:
    // Uses the running QApplication when there is one (tests make their own), else makes it.
    QtBackend(int argc, char** argv);
    ~QtBackend() override;

    bool Build(ControlModel& model) override;
    void Show() override;
    void Update(int index, Change change) override;
    void Announce(std::string_view words) override;
    MessageBoxButton ShowMessageBox(std::string_view message, int32_t style,
                                    std::string_view caption) override;
    int RunMessageLoop() override;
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
    std::unique_ptr<QTranslator> translator_;
    ControlModel* model_ = nullptr;
    FormTree tree_;
    std::unique_ptr<QWidget> window_;
    std::array<QWidget*, kControlCount> controls_{};
    // One message box for each style, owned by the window or by none, made for its first
    // message and shown again for each later one (ShowMessageBox says why); cleared before the
    // window goes.
    struct KeptBox {
        std::unique_ptr<QMessageBox> box;
        QSpacerItem* captionSpace = nullptr;  // the box's layout holds it
        bool refusesMaximise = false;
    };
    std::map<std::pair<int32_t, bool>, KeptBox> messageBoxes_;
    std::unique_ptr<Announcer> announcer_;
};

}  // namespace qorvel::ui::qt
