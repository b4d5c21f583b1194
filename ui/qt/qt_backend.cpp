#include "ui/qt/qt_backend.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QTranslator>
#include <QWindow>
#include <QtMath>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "ui/accessible_texts.h"
#include "ui/announcement.h"
#include "ui/focus_order.h"
#include "ui/platform_backend.h"
#include "ui/qt/accessibility.h"
#include "ui/qt/display_probe.h"
#include "ui/qt/label_painter.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/wayland_modal.h"
#include "ui/qt/widgets.h"
#include "ui/window_rules.h"

namespace qorvel::ui {
namespace qt {
namespace {

QString NameOf(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

Qt::WindowFlags WindowFlagsOf(const WindowRecord& window) {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
    if (window.captionBar) flags |= Qt::WindowTitleHint;
    if (window.systemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (window.minimiseBox) flags |= Qt::WindowMinimizeButtonHint;
    if (window.maximiseBox) flags |= Qt::WindowMaximizeButtonHint;
    if (window.topMost) flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

// The embedded icon files are PNG, which Qt decodes itself. Naming the format and turning off
// detection keeps Qt from loading every image-format plugin (and the JPEG library) only to ask
// each whether it reads PNG: a quarter of a megabyte at start-up for nothing.
QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48}) {
        QImageReader reader(QStringLiteral(":/icon/qorvel-%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

// A box as narrow as its text leaves its title bar too little room for the caption between
// the frame's icon and buttons, and the frame cuts it ("Vel", "V…r"): the box is made wide
// enough for the caption, centred, to clear three buttons on either side (Qt's own bar on
// Wayland writes 14-pixel type, with 18-pixel buttons and their gaps and margins: 80 pixels).
// `space` is the spacer a box shown before was given, which is resized for the new caption.
void FitCaption(QMessageBox& box, QSpacerItem*& space) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) return;
    QFont font = QGuiApplication::font();
    font.setPixelSize(14);
    const int width = QFontMetrics(font).horizontalAdvance(box.windowTitle()) + 2 * 80;
    if (space != nullptr) {
        space->changeSize(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
        grid->invalidate();
        return;
    }
    space = new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    grid->addItem(space, grid->rowCount(), 0, 1, grid->columnCount());
}

int32_t KeysOf(Qt::KeyboardModifiers modifiers) {
    int32_t held = 0;
    if (modifiers & Qt::ControlModifier) held |= keys::Ctrl;
    if (modifiers & Qt::ShiftModifier) held |= keys::Shift;
    if (modifiers & Qt::AltModifier) held |= keys::Alt;
    if (modifiers & Qt::MetaModifier) held |= kSystemKey;
    return held;
}

// Qt reports Shift+Tab as Backtab, and the keypad's Enter as a key of its own.
WindowKey WindowKeyOf(int key) {
    switch (key) {
        case Qt::Key_Escape: return WindowKey::Escape;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return WindowKey::Tab;
        case Qt::Key_Return:
        case Qt::Key_Enter: return WindowKey::Enter;
        default: return WindowKey::Other;
    }
}

// Message-box styles: the low four bits choose the buttons, the next four the icon.
QMessageBox::StandardButtons ButtonsOf(int32_t style) {
    switch (style & 0xF) {
        case 1: return QMessageBox::Ok | QMessageBox::Cancel;
        case 2: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
        case 3: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case 4: return QMessageBox::Yes | QMessageBox::No;
        case 5: return QMessageBox::Retry | QMessageBox::Cancel;
        default: return QMessageBox::Ok;
    }
}

QMessageBox::Icon IconOf(int32_t style) {
    switch (style & 0xF0) {
        case 0x10: return QMessageBox::Critical;
        case 0x20: return QMessageBox::Question;
        case 0x30: return QMessageBox::Warning;
        case 0x40: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

MessageBoxButton ButtonOf(int result) {
    switch (result) {
        case QMessageBox::Ok: return MessageBoxButton::Ok;
        case QMessageBox::Cancel: return MessageBoxButton::Cancel;
        case QMessageBox::Abort: return MessageBoxButton::Abort;
        case QMessageBox::Retry: return MessageBoxButton::Retry;
        case QMessageBox::Ignore: return MessageBoxButton::Ignore;
        case QMessageBox::Yes: return MessageBoxButton::Yes;
        case QMessageBox::No: return MessageBoxButton::No;
        default: return MessageBoxButton::Other;
    }
}

void SetColours(QWidget& widget, QPalette::ColorRole text, QPalette::ColorRole back,
                const ControlRecord& record) {
    QPalette palette = widget.palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, text, ColourOf(record.textColour));
        palette.setColor(group, back, ColourOf(record.backColour));
    }
    widget.setPalette(palette);
}

// The program's light face colours, those of Fusion's light palette. Fusion's own palette
// turns dark when the platform theme reports a dark appearance (GTK's on Wayland, which reads
// GNOME's colour scheme from GSettings): the form's black ink would then lie on a dark face.
QPalette LightPalette() {
    const QColor face(239, 239, 239);
    const QColor mid = face.darker(130);
    const QColor dark = face.darker(150);
    const QColor shadow = dark.darker(135);
    const QColor disabledText(190, 190, 190);
    QPalette palette;
    const auto set = [&palette](QPalette::ColorRole role, const QColor& colour) {
        palette.setColor(QPalette::All, role, colour);
    };
    set(QPalette::Window, face);
    set(QPalette::WindowText, Qt::black);
    set(QPalette::Base, Qt::white);
    set(QPalette::AlternateBase, QColor(247, 247, 247));
    set(QPalette::ToolTipBase, QColor(255, 255, 220));
    set(QPalette::ToolTipText, Qt::black);
    set(QPalette::PlaceholderText, QColor(0, 0, 0, 128));
    set(QPalette::Text, Qt::black);
    set(QPalette::Button, face);
    set(QPalette::ButtonText, Qt::black);
    set(QPalette::BrightText, Qt::white);
    set(QPalette::Light, face.lighter(150));
    set(QPalette::Midlight, mid.lighter(110));
    set(QPalette::Mid, mid);
    set(QPalette::Dark, dark);
    set(QPalette::Shadow, shadow);
    set(QPalette::Highlight, QColor(48, 140, 198));
    set(QPalette::HighlightedText, Qt::white);
    set(QPalette::Link, Qt::blue);
    set(QPalette::LinkVisited, Qt::magenta);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::Dark}) {
        palette.setColor(QPalette::Disabled, role, disabledText);
    }
    palette.setColor(QPalette::Disabled, QPalette::Base, face);
    palette.setColor(QPalette::Disabled, QPalette::Shadow, shadow.lighter(150));
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(145, 145, 145));
    return palette;
}

// The form fixes every pixel of the window, and its captions fit their controls in one style's
// metrics: the program draws with that style and its own light face colours whatever style
// or palette a desktop theme hands Qt (a dark palette would put the form's black ink on a
// dark face). An application palette that is set also keeps a platform theme from setting
// its own later, as long as it marks every role as set.
void UseProgramStyle() {
    QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"));
    if (style == nullptr) return;
    QApplication::setStyle(style);
    QPalette palette = LightPalette();
    palette.setResolveMask(~QPalette::ResolveMask(0));
    QApplication::setPalette(palette);
}

// A title bar Qt draws itself (on Wayland) offers to maximise every window, fixed or not (the
// message box too, whatever its flags), and the compositor then asks for a size the fixed
// window does not take: Weston ends a client whose window keeps another size. So the window
// takes the compositor's size, asks at once to be restored, and takes its own size back once
// the compositor has restored it. `window` must have its window handle.
class MaximiseRefusal final : public QObject {
public:
    explicit MaximiseRefusal(QWidget& window) : QObject(&window), window_(window) {
        window.installEventFilter(this);
        connect(window.windowHandle(), &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
            if ((state & kRefused) == 0 || lifted_) return;
            lifted_ = true;
            fixed_ = window_.size();  // the message box's size is its text's
            window_.setMinimumSize(0, 0);
            window_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_ || event->type() != QEvent::Resize || !lifted_) return false;
        QWindow* handle = window_.windowHandle();
        if ((handle->windowStates() & kRefused) != 0) {
            QTimer::singleShot(0, this, [handle] { handle->setWindowStates(handle->windowStates() & ~kRefused); });
        } else if (window_.size() == fixed_) {
            lifted_ = false;
            window_.setFixedSize(fixed_);
        }
        return false;
    }

private:
    static constexpr Qt::WindowStates kRefused = Qt::WindowMaximized | Qt::WindowFullScreen;
    QWidget& window_;
    QSize fixed_;
    bool lifted_ = false;
};

}  // namespace

QtBackend::QtBackend(int argc, char** argv) : argc_(argc) {
    if (QCoreApplication::instance() == nullptr) {
        ownApplication_ = std::make_unique<QApplication>(argc_, argv);
    }
    ReleaseProbeConnections();
    // A Wayland compositor finds the window's icon and name in the desktop entry its app id
    // names: the one the package installs.
    QGuiApplication::setDesktopFileName(QStringLiteral(QORVEL_APP_ID));
    UseProgramStyle();
    // Qt's own texts (the message box's button) in the locale's language, as the system's
    // own box speaks it on Windows; the window's texts are the form's and do not change.
    translator_ = std::make_unique<QTranslator>();
    if (translator_->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator_.get());
    }
    if (const QString notice = UseInterfaceFaces(); !notice.isEmpty()) {
        std::fprintf(stderr, "%s\n", notice.toLocal8Bit().constData());
    }
}

QtBackend::~QtBackend() {
    if (QCoreApplication::instance() != nullptr) {
        qApp->removeEventFilter(this);
        QCoreApplication::removeTranslator(translator_.get());
    }
    messageBoxes_.clear();  // before the window, which owns some of them
    window_.reset();
}

bool QtBackend::Build(ControlModel& model) {
    model_ = &model;
    tree_ = TreeOf(model.Form());
    InstallAccessibleInterfaces();
    const WindowRecord& record = model.Form().window;
    window_ = std::make_unique<QWidget>(nullptr, WindowFlagsOf(record));
    window_->setObjectName(QStringLiteral("MainWindow"));
    window_->setWindowTitle(FromGbk(record.title));
    // Qt leaves the frame to the window manager: the client area is what a fixed frame leaves.
    const ClientSize client = ClientSizeInFixedFrame(record);
    window_->setFixedSize(client.width, client.height);
    QPalette palette = window_->palette();
    palette.setColor(QPalette::Window, ColourOf(record.background));
    window_->setPalette(palette);
    window_->setAutoFillBackground(true);
    const QIcon icon = ProgramIcon();
    if (!icon.isNull()) {
        window_->setWindowIcon(icon);
        QApplication::setWindowIcon(icon);
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen(); screen != nullptr) {
        const QRect area = screen->geometry();
        // move() places the frame's corner, which is what the stored outer size centres.
        window_->move(area.x() + CentredOrigin(area.width(), record.outerWidth),
                      area.y() + CentredOrigin(area.height(), record.outerHeight));
    }
    for (int index = 0; index < static_cast<int>(kControlCount); ++index) {
        controls_[static_cast<std::size_t>(index)] = MakeControl(index);
    }
    // Grouped controls move under their group box keeping x and y, which now count from it.
    for (int index = 0; index < static_cast<int>(kControlCount); ++index) {
        const int parent = tree_.ParentOf(index);
        if (parent < 0) continue;
        const Rect& rect = model.Control(index).rect;
        QWidget* widget = ControlWidget(index);
        widget->setParent(ControlWidget(parent));
        widget->setGeometry(rect.x, rect.y, rect.width, rect.height);
    }
    for (int index = 0; index < static_cast<int>(kControlCount); ++index) {
        ApplyPresentation(*ControlWidget(index), Presentation(model, index));
        ApplyAccessibleTexts(*ControlWidget(index), model, index);
    }
    for (const int index : tree_.stacking) ControlWidget(index)->raise();
    // After the controls, also in the order a screen reader meets the window's children.
    announcer_ = std::make_unique<Announcer>(*window_);
    for (int index = 0; index < static_cast<int>(kControlCount); ++index) {
        ControlWidget(index)->setVisible(model.Control(index).visible);
    }
    qApp->installEventFilter(this);
    return true;
}

QWidget* QtBackend::MakeControl(int index) {
    const ControlState& control = model_->Control(index);
    const ControlRecord& record = *control.record;
    QWidget* widget = nullptr;
    switch (record.controlClass) {
        case ControlClass::EditBox: {
            auto* edit = new CoordinateEdit(record.edit, window_.get());
            PresentCoordinateBox(*edit);
            SetColours(*edit, QPalette::Text, QPalette::Base, record);
            edit->WriteText(FromGbk(control.text));
            // The model owns the text: each change the user makes is reported to it. The box's
            // own writes of the model's text are not.
            connect(edit, &QLineEdit::textChanged, this, [this, edit, index](const QString& text) {
                if (model_ != nullptr && !edit->Writing()) model_->BoxTextChanged(index, Gbk(text));
            });
            widget = edit;
            break;
        }
        case ControlClass::Button: {
            auto* button = new PushButton(FromGbk(control.text), window_.get());
            button->setAutoDefault(false);
            button->setDefault(false);
            // Mouse release over the button or Space released on it, as the style decides.
            connect(button, &QPushButton::clicked, this, [this, index] { model_->Click(index); });
            widget = button;
            break;
        }
        case ControlClass::GroupBox: {
            auto* group = new GroupBoxWidget(FromGbk(control.text), window_.get());
            SetColours(*group, QPalette::WindowText, QPalette::Window, record);
            group->setAutoFillBackground(true);
            widget = group;
            break;
        }
        case ControlClass::Label: widget = new LabelWidget(*model_, index, window_.get()); break;
        case ControlClass::TransLabel: widget = new TransLabelWidget(window_.get()); break;
    }
    widget->setObjectName(NameOf(record.name));
    widget->setGeometry(control.rect.x, control.rect.y, control.rect.width, control.rect.height);
    widget->setFont(ControlFont(record.font));
    widget->setEnabled(!control.disabled);
    widget->setFocusPolicy(record.tabStop ? Qt::StrongFocus : Qt::NoFocus);
    widget->hide();
    return widget;
}

void QtBackend::Show() {
    if (!window_) return;
    const int first = NextTabStop(*model_, -1, true);
    if (first >= 0) ControlWidget(first)->setFocus(Qt::OtherFocusReason);
    window_->show();
    if (!model_->Form().window.maximiseBox && window_->windowHandle() != nullptr) new MaximiseRefusal(*window_);
    window_->activateWindow();
}

void QtBackend::Update(int index, Change change) {
    QWidget* widget = ControlWidget(index);
    if (widget == nullptr) return;
    const ControlState& control = model_->Control(index);
    switch (change) {
        case Change::Text:
            switch (control.record->controlClass) {
                case ControlClass::EditBox: {
                    static_cast<CoordinateEdit*>(widget)->WriteText(FromGbk(control.text));
                    break;
                }
                case ControlClass::Button:
                    // The screen reader says the focused button's new name itself.
                    static_cast<QPushButton*>(widget)->setText(FromGbk(control.text));
                    break;
                case ControlClass::GroupBox: static_cast<QGroupBox*>(widget)->setTitle(FromGbk(control.text)); break;
                case ControlClass::Label:
                case ControlClass::TransLabel: widget->update(); break;
            }
            break;
        case Change::AccessibleTexts: ApplyAccessibleTexts(*widget, *model_, index); break;
        case Change::Disabled: widget->setEnabled(!control.disabled); break;
        case Change::Visible: widget->setVisible(control.visible); break;
        case Change::Geometry:
            widget->setGeometry(control.rect.x, control.rect.y, control.rect.width,
                                control.rect.height);
            break;
    }
}

void QtBackend::Announce(std::string_view words) {
    if (!announcer_) return;
    announcer_->Say(FromGbk(words), FromGbk(StatusWords(words, *model_)));
}

MessageBoxButton QtBackend::ShowMessageBox(std::string_view message, int32_t style,
                                           std::string_view caption) {
    // Owned by the window, so that the window manager or compositor keeps it above the window
    // and over it; application-modal, so every window of the program waits for it. A dialog's
    // flags ask for no minimise or maximise button. (Flags of its own, without Qt's, leave
    // Orca late to speak its button on X.)
    QWidget* owner = window_ && window_->isVisible() ? window_.get() : nullptr;
    // A new box would get palettes of its own: Qt gives each new widget a fresh copy of the
    // application palette the program sets (a detached copy without its resolve mask), and the
    // style keeps what it draws of each button in Qt's pixmap cache under the palette's key, so
    // every new box left about 14 kB there, up to the cache's 10 MB. The box of each style is
    // made once, with its icon and buttons, and shown again for each later message.
    KeptBox& kept = messageBoxes_[{style, owner != nullptr}];
    if (!kept.box) {
        kept.box = std::make_unique<QMessageBox>(IconOf(style), QString(), QString(), ButtonsOf(style), owner);
        kept.box->setWindowModality(Qt::ApplicationModal);
        if (owner != nullptr && QGuiApplication::platformName() != QLatin1String("xcb")) {
            // mutter takes a parented box for an ordinary window, placed below its window and
            // left without the keyboard when the window is clicked, unless told it is modal.
            MarkModalOnWayland(*kept.box);
            // A Wayland compositor may give the keyboard to the window when it is clicked
            // (KWin), and the box, the one window that takes input, then hears no key: as an
            // owned box does on Windows, it comes to the front and takes the keyboard back
            // whenever its window is still the active one once the events of the moment are
            // handled. Qt's X platform hands the focus of a window a modal box blocks to the
            // box itself.
            QMessageBox* box = kept.box.get();
            connect(qApp, &QGuiApplication::focusWindowChanged, box, [box, owner](QWindow* focused) {
                if (focused == nullptr || focused != owner->windowHandle()) return;
                QTimer::singleShot(0, box, [box, owner] {
                    if (box->isVisible() && QGuiApplication::focusWindow() == owner->windowHandle()) {
                        box->raise();
                        box->activateWindow();
                        ActivateOnWayland(*box);
                    }
                });
            });
        } else if (owner != nullptr) {
            KeepOverThroughXWayland(*kept.box, *owner);
        }
    }
    QMessageBox* box = kept.box.get();
    box->setWindowTitle(FromGbk(caption));
    box->setText(FromGbk(message));
    if (owner != nullptr) FitCaption(*box, kept.captionSpace);
    if (!kept.refusesMaximise) {
        kept.refusesMaximise = true;
        // Once it shows, when its window handle exists.
        QTimer::singleShot(0, box, [box] {
            if (box->windowHandle() != nullptr) new MaximiseRefusal(*box);
        });
    }
    return ButtonOf(box->exec());
}

int QtBackend::RunMessageLoop() {
    if (!window_ || !window_->isVisible()) return 0;
    const int code = QApplication::exec();
    // The loop ends when the window is closed: it and its controls are gone from here on.
    qApp->removeEventFilter(this);
    controls_.fill(nullptr);
    announcer_.reset();
    messageBoxes_.clear();  // before the window, which owns some of them
    window_.reset();
    model_ = nullptr;
    return code;
}

void QtBackend::ReportFatalError(std::string_view what) {
    const QString text = QString::fromLatin1(what.data(), static_cast<qsizetype>(what.size()));
    std::fprintf(stderr, "qorvel: %s\n", text.toLocal8Bit().constData());
    if (QCoreApplication::instance() != nullptr) {
        QMessageBox::critical(nullptr, QStringLiteral("Qorvel"), text);
    }
}

int QtBackend::IndexOf(const QObject* object) const {
    for (std::size_t index = 0; index < controls_.size(); ++index) {
        if (controls_[index] == object) return static_cast<int>(index);
    }
    return -1;
}

bool QtBackend::eventFilter(QObject* watched, QEvent* event) {
    if (!window_ || model_ == nullptr) return false;
    switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* widget = qobject_cast<const QWidget*>(watched);
            if (widget == nullptr || widget->window() != window_.get()) return false;
            return OnKeyPress(static_cast<QKeyEvent*>(event));
        }
        case QEvent::MouseButtonPress: {
            const int index = IndexOf(watched);
            return index >= 0 && OnMousePress(index, static_cast<QMouseEvent*>(event));
        }
        case QEvent::MouseButtonDblClick: {
            const int index = IndexOf(watched);
            if (index < 0 || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
                return false;
            }
            return model_->DoubleClick(index) == PointerDecision::Consume;
        }
        default: return false;
    }
}

bool QtBackend::OnKeyPress(QKeyEvent* event) {
    int32_t modifiers = KeysOf(event->modifiers());
    if (event->key() == Qt::Key_Backtab) modifiers |= keys::Shift;  // Shift+Tab, whatever Qt says
    switch (DecideKey(model_->Form().window, WindowKeyOf(event->key()), modifiers)) {
        case KeyDecision::PassOn: return false;
        case KeyDecision::CloseWindow: window_->close(); return true;
        case KeyDecision::FocusNext: MoveFocus(true); return true;
        case KeyDecision::FocusPrevious: MoveFocus(false); return true;
        case KeyDecision::Consume: return true;
    }
    return false;
}

bool QtBackend::OnMousePress(int index, QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return false;
    // On a scaled screen the pointer is a fraction of a window pixel, which Qt rounds away
    // when it hands the press to a child widget. Taken from the position in the window, the
    // pixel that holds the pointer's device pixel is the one it is over, not the nearest.
    const QWidget* widget = ControlWidget(index);
    const QPointF at = event->scenePosition() - QPointF(widget->mapTo(window_.get(), QPoint(0, 0)));
    return model_->Press(index, qFloor(at.x()), qFloor(at.y()), KeysOf(event->modifiers())) ==
           PointerDecision::Consume;
}

void QtBackend::MoveFocus(bool forward) {
    const int next = NextTabStop(*model_, IndexOf(window_->focusWidget()), forward);
    if (next >= 0) ControlWidget(next)->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

}  // namespace qt

std::unique_ptr<Backend> CreatePlatformBackend(int argc, char** argv) {
    if (QCoreApplication::instance() == nullptr) {
        std::string refusal;
        const std::optional<std::string> platform = qt::ChooseQtPlatform(&refusal);
        if (!platform) {
            const std::string why = refusal.empty() ? std::string() : "; the X server says: " + refusal;
            std::fprintf(stderr,
                         "qorvel: no display found (no X display or Wayland compositor answers%s); run it in "
                         "a desktop session, or under xvfb-run for a virtual one\n",
                         why.c_str());
            return nullptr;
        }
        // The user's own choice stays as it is.
        setenv("QT_QPA_PLATFORM", platform->c_str(), 0);
    }
    return std::make_unique<qt::QtBackend>(argc, argv);
}

}  // namespace qorvel::ui
