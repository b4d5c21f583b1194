// The Linux program's window, built through the runtime with the game's own handlers and
// driven by simulated mouse and keyboard input on the offscreen platform. Every input goes
// through the top-level QWindow, so Qt's hit-testing, focus and modality decide where it
// lands, as they do for a user.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStyleOptionButton>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleHints>
#include <QTimer>
#include <QWindow>
#include <QtMath>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "board/board_text.h"
#include "board/handlers.h"
#include "services/board_glyphs.h"
#include "ui/accessible_texts.h"
#include "ui/codepage.h"
#include "ui/glyphs.h"
#include "ui/label_layout.h"
#include "ui/qt/label_painter.h"
#include "ui/platform_backend.h"
#include "ui/qt/qt_backend.h"
#include "ui/runtime.h"

namespace {

using namespace qorvel;
using namespace qorvel::ui;

// The start button's two captions and the turn group's three, as the user sees them.
const QString kStart = QString::fromUtf8("开始");
const QString kStop = QString::fromUtf8("停止");
const QString kTarget = QString::fromUtf8("目标位置");
const QString kBlackToMove = QString::fromUtf8("目标位置（黑方执子）");
const QString kWhiteToMove = QString::fromUtf8("目标位置（白方执子）");

// The cell of board point (column, row) in window client coordinates.
QRect CellOf(int column, int row) { return QRect(16 * column - 5, 16 * row - 8, 16, 16); }

// The ratio of device pixels to window pixels that the tests run at (QT_SCALE_FACTOR).
qreal Ratio() { return qApp->devicePixelRatio(); }

// Where a grab of the window shows a cell: its 16 x 16 window pixels are 16r device pixels
// from the device pixel nearest to its corner.
QRect DeviceCell(QRect cell) {
    const int side = GlyphCellPixels(Ratio());
    return QRect(qRound(cell.x() * Ratio()), qRound(cell.y() * Ratio()), side, side);
}
QRect DeviceCellOf(int column, int row) { return DeviceCell(CellOf(column, row)); }

// The glyph block of the board in device pixels.
QRect DeviceBlock() { return DeviceCellOf(1, 1).united(DeviceCellOf(19, 19)); }

// The window pixel in the middle of a point's press band.
QPoint BandCentre(int column, int row) { return QPoint(16 * column + 1, 16 * row - 2); }

QColor FaceColour() { return QGuiApplication::palette().color(QPalette::Active, QPalette::Button); }

// What a pixel of a glyph cell must look like: the text colour over the face colour by the
// mask's coverage.
QColor Blend(const QColor& back, const QColor& ink, int coverage) {
    const auto mix = [coverage](int b, int i) { return (b * (255 - coverage) + i * coverage + 127) / 255; };
    return QColor(mix(back.red(), ink.red()), mix(back.green(), ink.green()), mix(back.blue(), ink.blue()));
}

bool Near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2;
}

// The first pixel of a cell that differs from the glyph drawn in black, as "x,y", or "".
// The cell is given in window pixels and checked in the device pixels of the grab.
QString CellMismatch(const QImage& image, QRect logicalCell, char32_t glyph) {
    const QRect cell = DeviceCell(logicalCell);
    const GlyphMask* mask = BoardGlyphMask(glyph, cell.width());
    if (mask == nullptr) return QStringLiteral("no built-in glyph");
    for (int y = 0; y < cell.height(); ++y) {
        for (int x = 0; x < cell.width(); ++x) {
            const QColor want = Blend(FaceColour(), Qt::black, mask->At(x, y));
            const QColor got = image.pixelColor(cell.x() + x, cell.y() + y);
            if (!Near(want, got)) {
                return QStringLiteral("device pixel %1,%2 is %3, not %4")
                    .arg(cell.x() + x).arg(cell.y() + y).arg(got.name(), want.name());
            }
        }
    }
    return {};
}

char32_t GlyphAt(int column, int row) { return GbkToUtf16(board::BoardGlyphAt(column, row)).front(); }

bool IsInk(const QImage& image, int x, int y) { return image.pixelColor(x, y).lightness() < 128; }

// What the overlay reported to the press handler, in order.
struct Reported {
    int32_t h, v, keys;
    friend bool operator==(const Reported&, const Reported&) = default;
};
std::vector<Reported>& PressesReported() {
    static std::vector<Reported> reported;
    return reported;
}
void RecordPress(int32_t h, int32_t v, int32_t keysHeld) { PressesReported().push_back({h, v, keysHeld}); }

// The game's handlers with the press handler replaced by the recorder.
std::vector<HandlerEntry> RecordingHandlers() {
    std::vector<HandlerEntry> table(board::Handlers().begin(), board::Handlers().end());
    for (HandlerEntry& entry : table) {
        if (std::holds_alternative<PressHandler>(entry.procedure)) entry.procedure = PressHandler{RecordPress};
    }
    return table;
}

// Counts the paints of one widget and joins up the areas they covered.
class PaintWatch final : public QObject {
public:
    explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

// Whether a program may activate its own window. On Wayland the compositor decides, and it
// places the window too.
bool ActivatesItself() { return !QGuiApplication::platformName().startsWith(QStringLiteral("wayland")); }

}  // namespace

// Keys reach a control only through the keyboard of a seat, which a Wayland compositor may
// lack (a headless one): Qt's Wayland input method then has no seat to talk to.
#define REQUIRE_KEYBOARD()                                                                         \
    do {                                                                                           \
        if (!HasKeyboard()) QSKIP("the compositor has no input seat, so no keyboard to type with"); \
    } while (false)

class WindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Backend> backend_;
    qt::QtBackend* qt_ = nullptr;
    // Whether the compositor gave the first window the keyboard focus, where a program cannot
    // activate its window itself.
    std::optional<bool> keyboard_;

    bool HasKeyboard() const { return ActivatesItself() || keyboard_.value_or(false); }

    QWidget* Window() const { return qt_->Window(); }
    QWindow* Handle() const { return Window()->windowHandle(); }
    QWidget* Widget(ControlId id) const { return qt_->ControlWidget(Model().IndexOf(id)); }
    QLineEdit* Edit(ControlId id) const { return qobject_cast<QLineEdit*>(Widget(id)); }
    QPushButton* Button(ControlId id) const { return qobject_cast<QPushButton*>(Widget(id)); }
    QString GroupCaption() const { return qobject_cast<QGroupBox*>(Widget(分组框1))->title(); }
    QString FocusName() const {
        const QWidget* focus = Window()->focusWidget();
        return focus != nullptr ? focus->objectName() : QString();
    }
    static std::string BoardText() {
        const Text text = std::get<Text>(GetProperty(MainWindow, 标签1, property::Caption));
        return text.value_or(std::string());
    }
    QImage Grab() const { return Window()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    void Click(ControlId id) { Click(Widget(id)); }
    void Click(QWidget* widget) {
        QTest::mouseClick(Handle(), Qt::LeftButton, {}, widget->mapTo(Window(), widget->rect().center()));
    }
    void PressAt(QPoint windowPixel, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(Handle(), Qt::LeftButton, modifiers, windowPixel);
    }
    // Types ASCII characters one key at a time into the window's focus.
    void Type(const QString& text) {
        for (const QChar c : text) QTest::keyClick(Handle(), c.toLatin1());
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(Handle(), key, modifiers); }
    // The box's text as the model holds it, which the handlers read: what the box reported.
    static QString ModelText(ControlId box) {
        const Text text = std::get<Text>(GetProperty(MainWindow, box, property::EditText));
        return QString::fromStdU16String(GbkToUtf16(text.value_or(std::string())));
    }
    void StartGame() {
        Click(按钮1);
        QCOMPARE(Button(按钮1)->text(), kStop);
    }
    void FocusOn(ControlId id) {
        Widget(id)->setFocus(Qt::OtherFocusReason);
        QCOMPARE(FocusName(), Widget(id)->objectName());
    }
    void Paste(const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        Key(Qt::Key_V, Qt::ControlModifier);
    }

    // Runs `whileOpen` once the modal message box is up, then closes it with its OK button.
    // Returns a flag that says whether a box was seen.
    std::shared_ptr<bool> WhenMessageBoxOpens(std::function<void(QMessageBox&)> whileOpen) {
        auto seen = std::make_shared<bool>(false);
        auto* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [poll, seen, whileOpen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) return;
            poll->stop();
            poll->deleteLater();
            *seen = true;
            whileOpen(*box);
            box->button(QMessageBox::Ok)->click();
        });
        poll->start(0);
        return seen;
    }

    // The first text that does not fit its control, as "name: what", or "".
    QString TextsFit() const {
        class Measure final : public TextMeasure {
        public:
            explicit Measure(const QFont& font) : metrics_(font) {}
            int LineHeight() const override { return metrics_.ascent() + metrics_.descent(); }
            int Width(std::u16string_view text) const override {
                return metrics_.horizontalAdvance(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
            }

        private:
            QFontMetrics metrics_;
        };
        for (int index = 0; index < static_cast<int>(kControlCount); ++index) {
            const ControlState& control = Model().Control(index);
            const ControlRecord& record = *control.record;
            QWidget* widget = qt_->ControlWidget(index);
            const QString name = widget->objectName();
            const QString caption = QString::fromUtf16(GbkToUtf16(control.text).c_str());
            const QFontMetrics metrics(widget->font());
            if (caption.isEmpty()) continue;
            switch (record.controlClass) {
                case ControlClass::Label: {
                    const Measure measure(widget->font());
                    for (const LabelRun& run : LayOutLabel(GbkToUtf16(control.text), widget->width(),
                                                           widget->height(), record.label, measure)) {
                        if (run.boardGlyph) continue;
                        const QString text = QString::fromUtf16(run.text.data(), static_cast<qsizetype>(run.text.size()));
                        const QRect ink = metrics.tightBoundingRect(text).translated(run.x, run.y + metrics.ascent());
                        if (run.x < 0 || run.y < 0 || run.x + run.width > widget->width() ||
                            run.y + run.height > widget->height() || !widget->rect().contains(ink)) {
                            return QStringLiteral("%1: \"%2\" at %3,%4 leaves the label")
                                .arg(name, text).arg(run.x).arg(run.y);
                        }
                    }
                    if (record.identity == 标签1) break;
                    // Ink on the bottom or right edge is a glyph cut off there.
                    const QImage image = widget->grab().toImage();
                    const QColor back = image.pixelColor(image.width() / 2, image.height() - 1);
                    for (int x = 0; x < image.width(); ++x) {
                        if (image.pixelColor(x, image.height() - 1) != back) {
                            return QStringLiteral("%1: ink on the bottom edge at %2").arg(name).arg(x);
                        }
                    }
                    for (int y = 0; y < image.height(); ++y) {
                        if (image.pixelColor(image.width() - 1, y) != back) {
                            return QStringLiteral("%1: ink on the right edge at %2").arg(name).arg(y);
                        }
                    }
                    break;
                }
                case ControlClass::Button: {
                    QStyleOptionButton option;
                    option.initFrom(widget);
                    const QRect face = widget->style()->subElementRect(QStyle::SE_PushButtonContents, &option, widget);
                    if (metrics.horizontalAdvance(caption) > face.width() || metrics.height() > face.height()) {
                        return QStringLiteral("%1: \"%2\" is wider or taller than %3 x %4")
                            .arg(name, caption).arg(face.width()).arg(face.height());
                    }
                    break;
                }
                case ControlClass::GroupBox:
                    // The caption starts 8 pixels in and keeps 8 clear of the right edge.
                    if (8 + metrics.horizontalAdvance(caption) > widget->width() - 8) {
                        return QStringLiteral("%1: \"%2\" runs past the box").arg(name, caption);
                    }
                    break;
                case ControlClass::EditBox:
                case ControlClass::TransLabel: break;
            }
        }
        return {};
    }

    void Open(std::span<const HandlerEntry> handlers) {
        static int argc = 1;
        static char name[] = "qorvel_window_tests";
        static char* argv[] = {name, nullptr};
        backend_.reset();
        StopServices();
        backend_ = CreatePlatformBackend(argc, argv);
        QVERIFY(backend_ != nullptr);
        qt_ = static_cast<qt::QtBackend*>(backend_.get());
        StartServices(backend_.get(), handlers);
        LoadWindow(MainWindow);
        QVERIFY(QTest::qWaitForWindowExposed(Window()));
        if (ActivatesItself()) {
            QVERIFY(QTest::qWaitForWindowActive(Window()));
            return;
        }
        // A compositor with a keyboard gives it to a new window: the first one tells whether
        // this one has any, and every later one must get it too.
        // The waits are generous: a busy machine's compositor may be slow to hand it over.
        const int wait = !keyboard_ ? 5000 : *keyboard_ ? 10000 : 0;
        const bool active = QTest::qWaitFor([this] { return Window()->isActiveWindow(); }, wait);
        if (!keyboard_) keyboard_ = active;
        QVERIFY(active || !*keyboard_);
    }

private slots:
    void init() { Open(board::Handlers()); }

    void cleanup() {
        backend_.reset();
        StopServices();
        QGuiApplication::clipboard()->clear();
    }

    // ---- Qt's own texts: the message box's button in the locale's language, as the system's
    // box reads on Windows.

    void messageBoxButtonInTheLocaleLanguage_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("ok");
        QTest::newRow("zh_CN") << QStringLiteral("zh_CN") << QString::fromUtf8("确定");
        QTest::newRow("zh_TW") << QStringLiteral("zh_TW") << QString::fromUtf8("確定");
        QTest::newRow("en_US") << QStringLiteral("en_US") << QStringLiteral("OK");
        QTest::newRow("C") << QStringLiteral("C") << QStringLiteral("OK");
    }
    void messageBoxButtonInTheLocaleLanguage() {
        QFETCH(QString, locale);
        QFETCH(QString, ok);
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        Open(board::Handlers());
        QLocale::setDefault(before);
        QString shown;
        const auto seen = WhenMessageBoxOpens([&](QMessageBox& box) {
            shown = box.button(QMessageBox::Ok)->text().remove(QLatin1Char('&'));
        });
        Click(按钮1);
        Click(按钮4);  // no coordinates entered
        QVERIFY(*seen);
        QCOMPARE(shown, ok);
    }

    // ---- The window and its controls as built

    void window() {
        QCOMPARE(Window()->windowTitle(), QString::fromUtf8("Qorvel V1.10 - Velmar技术组"));
        QCOMPARE(Window()->size(), QSize(550, 323));
        QCOMPARE(Window()->minimumSize(), QSize(550, 323));
        QCOMPARE(Window()->maximumSize(), QSize(550, 323));
        const Qt::WindowFlags flags = Window()->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        const QIcon icon = Window()->windowIcon();
        for (const int size : {16, 32, 48}) {
            QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
        }
    }

    // Under X11 (and Windows) the window opens centred on the primary screen, its outer 556 x
    // 348 counted from the frame's corner. A Wayland compositor places every window itself.
    void centredOnPrimaryScreen() {
        if (!ActivatesItself()) QSKIP("on Wayland the compositor places the window, not the program");
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(Window()->frameGeometry().topLeft(),
                 screen.topLeft() + QPoint((screen.width() - 556) / 2, (screen.height() - 348) / 2));
    }

    // Each widget tells the accessibility layer the role, state and name ui/ decides for its
    // control, whether Qt's own class presents it (edit boxes, buttons, group boxes) or the
    // backend's (labels); a hidden one is none of the window's children.
    void accessiblePresentation() {
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(Window());
        QVERIFY(window != nullptr);
        QList<QObject*> presented;
        for (int child = 0; child < window->childCount(); ++child) presented.append(window->child(child)->object());
        for (int index = 0; index < static_cast<int>(kControlCount); ++index) {
            QWidget* widget = qt_->ControlWidget(index);
            const AccessiblePresentation presentation = ui::Presentation(Model(), index);
            const QByteArray name = widget->objectName().toUtf8();
            if (widget->parentWidget() == Window()) QVERIFY2(presented.contains(widget) != presentation.hidden, name.constData());
            if (presentation.hidden) continue;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            QVERIFY2(accessible != nullptr, name.constData());
            const QAccessible::Role role = [&] {
                switch (presentation.role) {
                    case AccessibleRole::StaticText: return QAccessible::StaticText;
                    case AccessibleRole::EditableText: return QAccessible::EditableText;
                    case AccessibleRole::PushButton: return QAccessible::Button;
                    case AccessibleRole::Grouping: return QAccessible::Grouping;
                    case AccessibleRole::Client: return QAccessible::Client;
                }
                return QAccessible::NoRole;
            }();
            QVERIFY2(accessible->role() == role, name.constData());
            QVERIFY2(bool(accessible->state().readOnly) == presentation.readOnly, name.constData());
            QCOMPARE(accessible->text(QAccessible::Name),
                     QString::fromStdU16String(GbkToUtf16(ui::AccessibleName(Model(), index))));
        }
    }

    void controlGeometry_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QPoint>("inWindow");
        const QString window = QStringLiteral("MainWindow");
        const QString group1 = QString::fromUtf8("分组框1");
        const QString group2 = QString::fromUtf8("分组框2");
        const auto row = [](const char* name, const QString& parent, QRect rect, QPoint inWindow) {
            QTest::newRow(name) << QString::fromUtf8(name) << parent << rect << inWindow;
        };
        row("标签1", window, {7, 8, 313, 310}, {7, 8});
        row("分组框1", window, {328, 16, 208, 136}, {328, 16});
        row("编辑框1", group1, {16, 40, 80, 24}, {344, 56});
        row("编辑框2", group1, {16, 96, 80, 24}, {344, 112});
        row("标签2", group1, {16, 16, 48, 24}, {344, 32});
        row("分组框2", window, {328, 232, 208, 72}, {328, 232});
        row("按钮1", group2, {16, 24, 80, 32}, {344, 256});
        row("按钮3", group2, {112, 24, 80, 32}, {440, 256});
        row("按钮4", group1, {112, 32, 80, 32}, {440, 48});
        row("按钮5", group1, {112, 88, 80, 32}, {440, 104});
        row("标签4", window, {336, 168, 192, 48}, {336, 168});
        row("标签5", group1, {16, 72, 48, 24}, {344, 88});
        row("透明标签1", window, {10, 7, 306, 306}, {10, 7});
    }
    void controlGeometry() {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, rect);
        QFETCH(QPoint, inWindow);
        auto* widget = Window()->findChild<QWidget*>(name);
        QVERIFY(widget != nullptr);
        QCOMPARE(widget->parentWidget()->objectName(), parent);
        QCOMPARE(widget->geometry(), rect);
        QCOMPARE(widget->mapTo(Window(), QPoint(0, 0)), inWindow);
        QVERIFY(widget->isVisible());
    }

    void stacking_data() {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QStringList>("bottomToTop");
        QTest::newRow("window") << QStringLiteral("MainWindow")
                                << QString::fromUtf8("标签1 分组框1 分组框2 标签4 透明标签1").split(' ');
        QTest::newRow("分组框1") << QString::fromUtf8("分组框1")
                                 << QString::fromUtf8("编辑框1 编辑框2 标签2 按钮4 按钮5 标签5").split(' ');
        QTest::newRow("分组框2") << QString::fromUtf8("分组框2") << QString::fromUtf8("按钮1 按钮3").split(' ');
    }
    void stacking() {
        QFETCH(QString, parent);
        QFETCH(QStringList, bottomToTop);
        QWidget* holder = parent == Window()->objectName() ? Window() : Window()->findChild<QWidget*>(parent);
        QVERIFY(holder != nullptr);
        QStringList order;  // Qt keeps a parent's children bottom to top
        for (const QObject* child : holder->children()) {
            if (child->isWidgetType() && bottomToTop.contains(child->objectName())) order << child->objectName();
        }
        QCOMPARE(order, bottomToTop);
    }

    // Which control a window pixel belongs to: the overlay over the whole glyph block and
    // one pixel around it, the board label on the strips outside it.
    void hitTest_data() {
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<QString>("control");
        const QString overlay = QString::fromUtf8("透明标签1");
        const QString board = QString::fromUtf8("标签1");
        QTest::newRow("overlay corner") << QPoint(10, 7) << overlay;
        QTest::newRow("first cell") << QPoint(11, 8) << overlay;
        QTest::newRow("overlay far corner") << QPoint(315, 312) << overlay;
        QTest::newRow("left strip") << QPoint(9, 100) << board;
        QTest::newRow("right strip") << QPoint(316, 100) << board;
        QTest::newRow("bottom strip") << QPoint(100, 313) << board;
    }
    void hitTest() {
        QFETCH(QPoint, pixel);
        QFETCH(QString, control);
        QCOMPARE(Window()->childAt(pixel)->objectName(), control);
    }

    void initialState() {
        QCOMPARE(GroupCaption(), kTarget);
        QCOMPARE(qobject_cast<QGroupBox*>(Widget(分组框2))->title(), QString::fromUtf8("控制"));
        QCOMPARE(Button(按钮1)->text(), kStart);
        QCOMPARE(Button(按钮3)->text(), QString::fromUtf8("重置"));
        QCOMPARE(Button(按钮4)->text(), QString::fromUtf8("落子"));
        QCOMPARE(Button(按钮5)->text(), QString::fromUtf8("提子"));
        QVERIFY(Button(按钮1)->isEnabled());
        QVERIFY(Button(按钮3)->isEnabled());
        QVERIFY(!Button(按钮4)->isEnabled());
        QVERIFY(!Button(按钮5)->isEnabled());
        QVERIFY(!Edit(编辑框1)->isEnabled());
        QVERIFY(!Edit(编辑框2)->isEnabled());
        QVERIFY(Edit(编辑框1)->text().isEmpty());
        QVERIFY(Edit(编辑框2)->text().isEmpty());
        QCOMPARE(BoardText(), std::string(board::EmptyBoard()));
        for (const ControlId id : {按钮1, 按钮3, 按钮4, 按钮5}) {
            QVERIFY(!Button(id)->isDefault());
            QVERIFY(!Button(id)->autoDefault());
        }
    }

    // ---- Keyboard of the window

    void tabOrder_data() {
        QTest::addColumn<bool>("inGame");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QStringList>("visited");  // the first is where the focus starts
        QTest::newRow("idle, Tab") << false << true << QString::fromUtf8("按钮1 按钮3 按钮1 按钮3").split(' ');
        QTest::newRow("idle, Shift+Tab") << false << false << QString::fromUtf8("按钮3 按钮1 按钮3").split(' ');
        QTest::newRow("game, Tab") << true << true
                                   << QString::fromUtf8("编辑框1 编辑框2 按钮1 按钮4 按钮5 编辑框1").split(' ');
        QTest::newRow("game, Shift+Tab") << true << false
                                         << QString::fromUtf8("编辑框1 按钮5 按钮4 按钮1 编辑框2 编辑框1").split(' ');
    }
    void tabOrder() {
        REQUIRE_KEYBOARD();
        QFETCH(bool, inGame);
        QFETCH(bool, forward);
        QFETCH(QStringList, visited);
        if (inGame) StartGame();
        Window()->findChild<QWidget*>(visited.front())->setFocus();
        QStringList seen{FocusName()};
        for (qsizetype step = 1; step < visited.size(); ++step) {
            Key(Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
            seen << FocusName();
        }
        QCOMPARE(seen, visited);
    }

    void escape_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("closes");
        const QString edit = QString::fromUtf8("编辑框1");
        const QString button = QString::fromUtf8("按钮1");
        QTest::newRow("Esc in a box") << edit << 0 << true;
        QTest::newRow("Esc on a button") << button << 0 << true;
        QTest::newRow("Esc, no control focused") << QString() << 0 << true;
        QTest::newRow("Shift+Esc") << edit << int(Qt::ShiftModifier) << false;
        QTest::newRow("Ctrl+Esc") << button << int(Qt::ControlModifier) << false;
        QTest::newRow("Alt+Esc") << button << int(Qt::AltModifier) << false;
    }
    void escape() {
        REQUIRE_KEYBOARD();
        QFETCH(QString, focus);
        QFETCH(int, modifiers);
        QFETCH(bool, closes);
        StartGame();
        if (focus.isEmpty()) {
            if (Window()->focusWidget() != nullptr) Window()->focusWidget()->clearFocus();
            QVERIFY(Window()->focusWidget() == nullptr);
        } else {
            Window()->findChild<QWidget*>(focus)->setFocus();
            QCOMPARE(FocusName(), focus);
        }
        Key(Qt::Key_Escape, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(Window()->isVisible(), !closes);
    }

    void enterAndSpace() {
        REQUIRE_KEYBOARD();
        FocusOn(按钮1);
        Key(Qt::Key_Return);
        Key(Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(Button(按钮1)->text(), kStart);
        QCOMPARE(FocusName(), Widget(按钮1)->objectName());
        Key(Qt::Key_Space);
        QCOMPARE(Button(按钮1)->text(), kStop);
    }

    // Closing the window ends the message loop with code 0, a game in progress or not.
    void closingEndsTheLoop() {
        REQUIRE_KEYBOARD();
        StartGame();
        QTimer::singleShot(0, this, [this] { Key(Qt::Key_Escape); });
        QCOMPARE(RunMessageLoop(), 0);
        QVERIFY(!WindowLoaded());
    }

    // ---- The coordinate boxes

    void typing_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter refused") << "a" << "";
        QTest::newRow("plus refused") << "+" << "";
        QTest::newRow("one") << "1" << "1";
        QTest::newRow("nine") << "9" << "9";
        QTest::newRow("minus") << "-" << "-";
        QTest::newRow("third character refused") << "123" << "12";
        QTest::newRow("letter between digits") << "1a2" << "12";
        QTest::newRow("blank refused") << " 7" << "7";
    }
    void typing() {
        REQUIRE_KEYBOARD();
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        StartGame();
        FocusOn(编辑框1);
        Type(typed);
        QCOMPARE(Edit(编辑框1)->text(), shown);
        QCOMPARE(ModelText(编辑框1), shown);
    }

    void controlKeysPass() {
        REQUIRE_KEYBOARD();
        StartGame();
        FocusOn(编辑框2);
        Type("12");
        Key(Qt::Key_Backspace);
        QCOMPARE(Edit(编辑框2)->text(), QStringLiteral("1"));
        Key(Qt::Key_Home);
        Type("-");
        QCOMPARE(Edit(编辑框2)->text(), QStringLiteral("-1"));
        QCOMPARE(ModelText(编辑框2), QStringLiteral("-1"));
    }

    // A refused key over a selection takes nothing away; an accepted one replaces it.
    void refusedKeyOverASelection() {
        REQUIRE_KEYBOARD();
        StartGame();
        FocusOn(编辑框1);
        Type("12");
        Key(Qt::Key_A, Qt::ControlModifier);
        Type("a");
        QCOMPARE(Edit(编辑框1)->text(), QStringLiteral("12"));
        QVERIFY(Edit(编辑框1)->hasSelectedText());
        Type("3");
        QCOMPARE(Edit(编辑框1)->text(), QStringLiteral("3"));
    }

    void pasting_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        QTest::newRow("full-width digit fills the box") << "" << QString::fromUtf8("１") << QString::fromUtf8("１");
        QTest::newRow("cut to whole characters") << "" << QString::fromUtf8("1２") << "1";
        QTest::newRow("letters are not filtered") << "" << "abc" << "ab";
        QTest::newRow("after a typed digit") << "1" << "23" << "12";
        QTest::newRow("no room left") << "12" << "3" << "12";
        QTest::newRow("ends at the first line break") << "" << "1\r\n2" << "1";
        QTest::newRow("nothing before the line break") << "" << "\n12" << "";
        QTest::newRow("full-width into a half-full box") << "1" << QString::fromUtf8("２") << "1";
        QTest::newRow("character GBK lacks counts as one byte") << "" << QString::fromUtf8("😀😀😀")
                                                                << QString::fromUtf8("😀😀");
        QTest::newRow("emoji after a digit stays whole") << "" << QString::fromUtf8("5😀") << QString::fromUtf8("5😀");
        QTest::newRow("digit before a lone low surrogate")
            << "1" << QString(u'5') + QChar(0xDC00) << QStringLiteral("15");
    }
    void pasting() {
        REQUIRE_KEYBOARD();
        QFETCH(QString, before);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        // A Wayland clipboard passes the text through the compositor as UTF-8, which cannot
        // hold a lone surrogate: Qt's Wayland client ends the connection on such an offer.
        if (!ActivatesItself() && !pasted.isValidUtf16()) QSKIP("a Wayland clipboard cannot carry a lone surrogate");
        StartGame();
        FocusOn(编辑框1);
        Type(before);
        Paste(pasted);
        QCOMPARE(Edit(编辑框1)->text(), shown);
        QCOMPARE(ModelText(编辑框1), QString::fromStdU16String(GbkToUtf16(Utf16ToGbk(shown.toStdU16String()))));
    }

    void inputMethod_data() {
        QTest::addColumn<QString>("committed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("digit") << "7" << "7";
        QTest::newRow("two digits") << "42" << "42";
        QTest::newRow("cut to the limit") << "123" << "12";
        QTest::newRow("letter refused") << "x" << "";
        // As a Windows box gets a commit: one keystroke per character.
        QTest::newRow("letter between digits left out") << "4x2" << "42";
    }
    void inputMethod() {
        REQUIRE_KEYBOARD();
        QFETCH(QString, committed);
        QFETCH(QString, shown);
        StartGame();
        FocusOn(编辑框1);
        QInputMethodEvent event;
        event.setCommitString(committed);
        QApplication::sendEvent(Edit(编辑框1), &event);
        QCOMPARE(Edit(编辑框1)->text(), shown);
        QCOMPARE(ModelText(编辑框1), shown);
    }

    // Texts a handler writes are not cut; the box shows and gives back all of them.
    void handlerWritesAreNotLimited() {
        SetProperty(MainWindow, 编辑框1, property::EditText, Text("12345"));
        QCOMPARE(Edit(编辑框1)->text(), QStringLiteral("12345"));
        QCOMPARE(std::get<Text>(GetProperty(MainWindow, 编辑框1, property::EditText)), Text("12345"));
        SetProperty(MainWindow, 编辑框1, property::EditText, Text());
        QCOMPARE(std::get<Text>(GetProperty(MainWindow, 编辑框1, property::EditText)), Text());
    }

    // A label's caption names the box it labels: written by a handler, it renames the box,
    // and only that box.
    void namingLabelCaptionRenamesItsBox() {
        QCOMPARE(Widget(编辑框1)->accessibleName(), QString::fromUtf8("横坐标"));
        SetProperty(MainWindow, 标签2, property::Caption, Text(Utf16ToGbk(u"列")));
        QCOMPARE(Widget(编辑框1)->accessibleName(), QString::fromUtf8("列"));
        QCOMPARE(Widget(编辑框2)->accessibleName(), QString::fromUtf8("纵坐标"));
    }

    void selectionHiddenWithoutFocus() {
        REQUIRE_KEYBOARD();
        StartGame();
        FocusOn(编辑框1);
        Type("88");
        Key(Qt::Key_A, Qt::ControlModifier);
        QVERIFY(Edit(编辑框1)->hasSelectedText());
        const QColor highlight = Edit(编辑框1)->palette().color(QPalette::Active, QPalette::Highlight);
        const auto highlighted = [&] {
            const QImage image = Edit(编辑框1)->grab().toImage();
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (Near(image.pixelColor(x, y), highlight)) return true;
                }
            }
            return false;
        };
        QVERIFY(highlighted());
        Key(Qt::Key_Tab);
        QCOMPARE(FocusName(), Widget(编辑框2)->objectName());
        QVERIFY(!highlighted());
    }

    // ---- Pointing at the board

    void pressBands_data() {
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::newRow("overlay corner") << QPoint(10, 7) << "1" << "1";
        QTest::newRow("last pixel of band 1") << QPoint(25, 22) << "1" << "1";
        QTest::newRow("bottom-right pixel of cell (1,1)") << QPoint(26, 23) << "2" << "2";
        QTest::newRow("first pixel of band 19") << QPoint(298, 295) << "19" << "19";
        QTest::newRow("last pixel of band 18") << QPoint(297, 294) << "18" << "18";
        QTest::newRow("overlay far corner") << QPoint(315, 312) << "19" << "19";
        QTest::newRow("point (3,4)") << BandCentre(3, 4) << "3" << "4";
    }
    void pressBands() {
        QFETCH(QPoint, pixel);
        QFETCH(QString, x);
        QFETCH(QString, y);
        StartGame();
        PressAt(pixel, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Edit(编辑框1)->text(), x);
        QCOMPARE(Edit(编辑框2)->text(), y);
    }

    void pressOutsideOverlay_data() {
        QTest::addColumn<QPoint>("pixel");
        QTest::newRow("left strip") << QPoint(8, 150);
        QTest::newRow("right strip") << QPoint(318, 150);
        QTest::newRow("bottom strip") << QPoint(150, 316);
    }
    void pressOutsideOverlay() {
        QFETCH(QPoint, pixel);
        StartGame();
        PressAt(BandCentre(5, 6));
        PressAt(pixel);
        QCOMPARE(Edit(编辑框1)->text(), QStringLiteral("5"));
        QCOMPARE(Edit(编辑框2)->text(), QStringLiteral("6"));
    }

    void pressWithoutGame() {
        PressAt(BandCentre(5, 6));
        QVERIFY(Edit(编辑框1)->text().isEmpty());
        QVERIFY(Edit(编辑框2)->text().isEmpty());
    }

    // The overlay reports each press relative to its corner with the modifier bits, whether a
    // game runs or not (the handler decides what to do with it).
    void pressReports_data() {
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("v");
        QTest::addColumn<int>("keys");
        QTest::newRow("corner, no key") << QPoint(10, 7) << 0 << 0 << 0 << 0;
        QTest::newRow("far corner, Ctrl+Shift") << QPoint(315, 312) << int(Qt::ControlModifier | Qt::ShiftModifier) << 305 << 305 << 3;
        QTest::newRow("inside, Alt") << QPoint(100, 50) << int(Qt::AltModifier) << 90 << 43 << 4;
        QTest::newRow("all three") << QPoint(26, 23) << int(Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier) << 16 << 16 << 7;
    }
    void pressReports() {
        QFETCH(QPoint, pixel);
        QFETCH(int, modifiers);
        QFETCH(int, h);
        QFETCH(int, v);
        QFETCH(int, keys);
        const std::vector<HandlerEntry> handlers = RecordingHandlers();
        Open(handlers);
        PressesReported().clear();
        PressAt(pixel, Qt::KeyboardModifiers(modifiers));
        PressAt(QPoint(8, 150));  // the board label's strip: no report
        QCOMPARE(PressesReported(), (std::vector<Reported>{{h, v, keys}}));
    }

    // On a high-density screen the pointer sits on a device pixel, which Qt reports as a
    // fraction of a window pixel. A press on any device pixel of a point's drawn glyph,
    // short of the cell's last window pixel (which belongs to the next band), picks that
    // point; the overlay reports the window pixel that holds the device pixel.
    void pressOnDevicePixels_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        for (const auto& [column, row] : {std::pair{1, 1}, {2, 7}, {10, 10}, {18, 3}, {19, 19}}) {
            QTest::addRow("(%d,%d)", column, row) << column << row;
        }
    }
    void pressOnDevicePixels() {
        QFETCH(int, column);
        QFETCH(int, row);
        const std::vector<HandlerEntry> handlers = RecordingHandlers();
        Open(handlers);
        const QRect cell = DeviceCellOf(column, row);
        // The glyph's device pixels that lie in the cell's first 15 window pixels each way.
        const int inBand = qFloor((CellOf(column, row).x() + 15) * Ratio()) - cell.x();
        const int inBandY = qFloor((CellOf(column, row).y() + 15) * Ratio()) - cell.y();
        int time = QTest::lastMouseTimestamp + 1000;
        for (const QPoint device : {cell.topLeft(), cell.center(), cell.topLeft() + QPoint(inBand - 1, inBandY - 1)}) {
            PressesReported().clear();
            const QPointF at(device.x() / Ratio(), device.y() / Ratio());
            time += 1000;  // never a double-click
            qt_handleMouseEvent(Handle(), at, Handle()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                                QEvent::MouseButtonPress, {}, time);
            qt_handleMouseEvent(Handle(), at, Handle()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                                QEvent::MouseButtonRelease, {}, time + 20);
            QCOMPARE(PressesReported().size(), std::size_t{1});
            const Reported press = PressesReported().front();
            const QString where = QStringLiteral("device pixel %1,%2 reported %3,%4").arg(device.x()).arg(device.y()).arg(press.h).arg(press.v);
            QVERIFY2(press.h == qFloor(at.x()) - 10 && press.v == qFloor(at.y()) - 7, qPrintable(where));
            QVERIFY2(std::min(press.h / 16 + 1, 19) == column && std::min(press.v / 16 + 1, 19) == row, qPrintable(where));
        }
        QTest::lastMouseTimestamp = time + 1000;
    }

    // The second press of a double-click runs nothing; the same two presses further apart in
    // time are two presses. The presses are 3 px apart, across a band edge.
    void doubleClickVersusTwoPresses_data() {
        QTest::addColumn<bool>("slow");
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::newRow("double-click") << false << "1" << "1";
        QTest::newRow("two slow presses") << true << "2" << "2";
    }
    void doubleClickVersusTwoPresses() {
        QFETCH(bool, slow);
        QFETCH(QString, x);
        QFETCH(QString, y);
        StartGame();
        const QPoint first(10 + 14, 7 + 14);   // overlay (14, 14): point (1, 1)
        const QPoint second(10 + 17, 7 + 17);  // overlay (17, 17): point (2, 2)
        // QTest spaces its own clicks out so they never pair up; these carry their own times.
        const int pause = slow ? QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100 : 50;
        int time = QTest::lastMouseTimestamp + 1000;
        const auto send = [&](QPoint at, QEvent::Type type, Qt::MouseButtons held, int after) {
            time += after;
            qt_handleMouseEvent(Handle(), at, Handle()->mapToGlobal(at), held, Qt::LeftButton, type, {}, time);
        };
        send(first, QEvent::MouseButtonPress, Qt::LeftButton, 0);
        send(first, QEvent::MouseButtonRelease, Qt::NoButton, 20);
        send(second, QEvent::MouseButtonPress, Qt::LeftButton, pause);
        send(second, QEvent::MouseButtonRelease, Qt::NoButton, 20);
        QTest::lastMouseTimestamp = time + QTest::mouseDoubleClickInterval;
        QCoreApplication::processEvents();
        QCOMPARE(Edit(编辑框1)->text(), x);
        QCOMPARE(Edit(编辑框2)->text(), y);
    }

    // ---- The board display

    // The window as it opens is the picture of the default window, whatever theme the desktop
    // hands Qt, with the program's light face colours in its palette.
    void sameWindowAsTheDefault() {
        if (Ratio() != 1) QSKIP("the picture is of a screen of ratio 1");
        const QImage expected = QImage(QStringLiteral(QORVEL_DEFAULT_WINDOW)).convertToFormat(QImage::Format_RGB32);
        QVERIFY(!expected.isNull());
        const QImage shown = Grab();
        QCOMPARE(shown.size(), expected.size());
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) differing += shown.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
        }
        QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 pixels differ; face %2").arg(differing)
                                                .arg(QColor(shown.pixel(2, 2)).name())));
    }
    void lightFaceColours() {
        const QPalette fusion = QStyleFactory::create(QStringLiteral("Fusion"))->standardPalette();
        if (fusion.color(QPalette::Window).lightness() < 128) QSKIP("Fusion's own palette is dark under this theme");
        const QPalette palette = QApplication::palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                if (role == QPalette::NoRole) continue;
                const auto colourRole = static_cast<QPalette::ColorRole>(role);
                QVERIFY2(palette.color(group, colourRole) == fusion.color(group, colourRole),
                         qPrintable(QStringLiteral("group %1, role %2: %3, Fusion's %4").arg(group).arg(role)
                                        .arg(palette.color(group, colourRole).name(QColor::HexArgb),
                                             fusion.color(group, colourRole).name(QColor::HexArgb))));
            }
        }
    }

    void emptyBoardPixels() {
        const QImage image = Grab();
        for (int row = 1; row <= 19; ++row) {
            for (int column = 1; column <= 19; ++column) {
                const QString mismatch = CellMismatch(image, CellOf(column, row), GlyphAt(column, row));
                QVERIFY2(mismatch.isEmpty(),
                         qPrintable(QStringLiteral("cell (%1,%2): %3").arg(column).arg(row).arg(mismatch)));
            }
        }
        // Lines run on from cell to cell: ink at a cell's edge meets ink across it, at most half
        // a gap along (a heavy line meets a double one), which is one stroke's width.
        const int reach = std::max(1, qRound(Ratio()));
        const auto meets = [&](QPoint from, QPoint across, QPoint along) {
            if (!IsInk(image, from.x(), from.y())) return true;
            for (int shift = -reach; shift <= reach; ++shift) {
                const QPoint to = across + shift * along;
                if (IsInk(image, to.x(), to.y())) return true;
            }
            return false;
        };
        for (int row = 1; row <= 19; ++row) {
            for (int column = 1; column <= 19; ++column) {
                const QRect cell = DeviceCellOf(column, row);
                for (int i = 0; i < cell.width(); ++i) {
                    const QPoint right(cell.right(), cell.y() + i), nextRight(cell.right() + 1, cell.y() + i);
                    const QPoint bottom(cell.x() + i, cell.bottom()), nextBottom(cell.x() + i, cell.bottom() + 1);
                    const QPoint down(0, 1), sideways(1, 0);
                    if (column < 19) {
                        QVERIFY2(meets(right, nextRight, down) && meets(nextRight, right, down),
                                 qPrintable(QStringLiteral("row %1, columns %2-%3, y %4").arg(row).arg(column).arg(column + 1).arg(i)));
                    }
                    if (row < 19) {
                        QVERIFY2(meets(bottom, nextBottom, sideways) && meets(nextBottom, bottom, sideways),
                                 qPrintable(QStringLiteral("column %1, rows %2-%3, x %4").arg(column).arg(row).arg(row + 1).arg(i)));
                    }
                }
            }
        }
        // Around the glyph block the label shows only its background: every device pixel of
        // the label's window pixels 7-319 x 8-317 outside the block.
        const QRect label(QPoint(qCeil(7 * Ratio()), qCeil(8 * Ratio())),
                          QPoint(qFloor(320 * Ratio()) - 1, qFloor(318 * Ratio()) - 1));
        const QRect block = DeviceBlock();
        for (int y = label.top(); y <= label.bottom(); ++y) {
            for (int x = label.left(); x <= label.right(); ++x) {
                if (block.contains(x, y)) continue;
                QVERIFY2(Near(image.pixelColor(x, y), FaceColour()), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
        }
    }

    // A caption change repaints the whole label at the next paint request, not before.
    void boardRepaintsAfterChange() {
        QWidget* board = Widget(标签1);
        QCoreApplication::processEvents();
        PaintWatch watch(board);
        const int before = watch.paints;
        SetProperty(MainWindow, 标签1, property::Caption,
                    Text(board::PutGlyph(board::EmptyBoard(), board::PointPosition(7, 7), GbkOf(BoardGlyph::BlackStone))));
        QCOMPARE(watch.paints, before);  // setting the caption only marks the label
        // The next paint request comes at once under X11; a compositor paces it by its frame
        // callbacks, so under Wayland it may take a few rounds of the event loop.
        QTRY_VERIFY(watch.paints > before);
        QCOMPARE(watch.painted.boundingRect(), board->rect());
        QVERIFY(CellMismatch(Grab(), CellOf(7, 7), U'●').isEmpty());
    }

    // Every text shows whole, in the program's own face whatever the locale: each text run of
    // a label inside its rectangle as the label lays it out, with no ink on the label's edges
    // (the credits' third line included), a button's caption inside its face, a group box's
    // caption on its top line. The captions a game brings are checked too.
    void textsFitTheirControls() {
        const QString face = QString::fromLatin1(qt::kInterfaceFaces[0]);
        QVERIFY2(QFontDatabase::families().contains(face), qPrintable(face + " is not installed"));
        for (const ControlId id : {标签2, 标签4, 标签5, 按钮1, 按钮3, 按钮4, 按钮5, 分组框1, 分组框2}) {
            QCOMPARE(QFontInfo(Widget(id)->font()).family(), face);
        }
        QVERIFY2(TextsFit().isEmpty(), qPrintable(TextsFit()));
        StartGame();
        QVERIFY2(TextsFit().isEmpty(), qPrintable(TextsFit()));
    }

    // A caption wider than its button wraps onto a second line instead of being cut. Ink is a
    // pixel nearer the caption's colour than the face's, whichever of them is the darker.
    void buttonCaptionWraps() {
        const QPalette& palette = Widget(按钮1)->palette();
        const int ink = palette.color(QPalette::ButtonText).lightness();
        const int face = palette.color(QPalette::Button).lightness();
        const auto inkRows = [this, ink, face] {
            const QImage image = Widget(按钮1)->grab().toImage();
            int first = -1, last = -1;
            for (int y = 4; y < image.height() - 4; ++y) {
                for (int x = 4; x < image.width() - 4; ++x) {
                    const int lightness = image.pixelColor(x, y).lightness();
                    if (std::abs(lightness - ink) < std::abs(lightness - face)) {
                        if (first < 0) first = y;
                        last = y;
                        break;
                    }
                }
            }
            return last - first + 1;
        };
        const int oneLine = inkRows();
        SetProperty(MainWindow, 按钮1, property::ButtonCaption,
                    Text("\xBF\xAA\xCA\xBC\xBF\xAA\xCA\xBC\xBF\xAA\xCA\xBC"));  // 开始开始开始
        const int lineHeight = qRound(QFontMetrics(Widget(按钮1)->font()).height() * Ratio());
        QVERIFY2(oneLine < lineHeight, qPrintable(QString::number(oneLine)));
        QVERIFY2(inkRows() > lineHeight, qPrintable(QString::number(inkRows())));
    }

    // A whole game with the mouse: presses fill the boxes, "落子" draws the stone in the
    // point's cell and passes the turn, "提子" gives the point its glyph back, a reset empties
    // the board. Every cell the game did not touch keeps its pixels.
    void gameByMouse() {
        const QImage empty = Grab();
        StartGame();
        QCOMPARE(GroupCaption(), kBlackToMove);
        struct Move {
            int column, row;
            char32_t stone;
            QString after;
        };
        const Move moves[] = {{4, 4, U'●', kWhiteToMove}, {16, 4, U'○', kBlackToMove},
                              {1, 1, U'●', kWhiteToMove}, {19, 19, U'○', kBlackToMove}};
        for (const Move& move : moves) {
            PressAt(BandCentre(move.column, move.row));
            QCOMPARE(Edit(编辑框1)->text(), QString::number(move.column));
            QCOMPARE(Edit(编辑框2)->text(), QString::number(move.row));
            Click(按钮4);
            QCOMPARE(GroupCaption(), move.after);
            QVERIFY(Edit(编辑框1)->text().isEmpty());
            QVERIFY(Edit(编辑框2)->text().isEmpty());
            const QString mismatch = CellMismatch(Grab(), CellOf(move.column, move.row), move.stone);
            QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        }
        PressAt(BandCentre(16, 4));
        Click(按钮5);
        QCOMPARE(GroupCaption(), kBlackToMove);
        const QImage played = Grab();
        QVERIFY(CellMismatch(played, CellOf(16, 4), GlyphAt(16, 4)).isEmpty());
        const QRect block = DeviceBlock();
        for (int y = block.top(); y <= block.bottom(); ++y) {
            for (int x = block.left(); x <= block.right(); ++x) {
                const bool stone = DeviceCellOf(4, 4).contains(x, y) || DeviceCellOf(1, 1).contains(x, y) ||
                                   DeviceCellOf(19, 19).contains(x, y);
                if (!stone) QVERIFY2(played.pixel(x, y) == empty.pixel(x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
        }
        Click(按钮1);
        QCOMPARE(Button(按钮1)->text(), kStart);
        QCOMPARE(GroupCaption(), kTarget);
        Click(按钮3);
        QCOMPARE(Grab().copy(block), empty.copy(block));
        QCOMPARE(BoardText(), std::string(board::EmptyBoard()));
    }

    // The same with the keyboard alone: Tab, digits and Space.
    void gameByKeyboard() {
        REQUIRE_KEYBOARD();
        FocusOn(按钮1);
        Key(Qt::Key_Space);
        QCOMPARE(Button(按钮1)->text(), kStop);
        const auto place = [this](const char* x, const char* y) {
            FocusOn(按钮5);
            Key(Qt::Key_Tab);  // wraps to 编辑框1
            QCOMPARE(FocusName(), Widget(编辑框1)->objectName());
            Type(x);
            Key(Qt::Key_Tab);
            Type(y);
            Key(Qt::Key_Tab);
            Key(Qt::Key_Tab);
            QCOMPARE(FocusName(), Widget(按钮4)->objectName());
            Key(Qt::Key_Space);
        };
        place("3", "4");
        QCOMPARE(GroupCaption(), kWhiteToMove);
        QVERIFY(CellMismatch(Grab(), CellOf(3, 4), U'●').isEmpty());
        place("17", "15");
        QCOMPARE(GroupCaption(), kBlackToMove);
        QVERIFY(CellMismatch(Grab(), CellOf(17, 15), U'○').isEmpty());
        std::string expected =
            board::PutGlyph(board::EmptyBoard(), board::PointPosition(3, 4), GbkOf(BoardGlyph::BlackStone));
        expected = board::PutGlyph(expected, board::PointPosition(17, 15), GbkOf(BoardGlyph::WhiteStone));
        QCOMPARE(BoardText(), expected);
    }

    // ---- The four messages: each box blocks the window while open and changes nothing.

    void messages_data() {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::addColumn<bool>("stoneFirst");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        const QString place = QString::fromUtf8("按钮4");
        const QString remove = QString::fromUtf8("按钮5");
        QTest::newRow("no x") << "" << "5" << false << place << QString::fromUtf8("请输入坐标");
        QTest::newRow("off the board") << "20" << "5" << false << remove << QString::fromUtf8("棋盘尺寸为19×19");
        QTest::newRow("pasted character GBK lacks") << QString::fromUtf8("😀") << "5" << false << place
                                                    << QString::fromUtf8("棋盘尺寸为19×19");
        QTest::newRow("point taken") << "5" << "5" << true << place << QString::fromUtf8("此处已有棋子");
        QTest::newRow("nothing to remove") << "6" << "5" << true << remove << QString::fromUtf8("此处没有棋子");
    }
    void messages() {
        REQUIRE_KEYBOARD();
        QFETCH(QString, x);
        QFETCH(QString, y);
        QFETCH(bool, stoneFirst);
        QFETCH(QString, button);
        QFETCH(QString, message);
        StartGame();
        if (stoneFirst) {
            PressAt(BandCentre(5, 5));
            Click(按钮4);
        }
        FocusOn(编辑框1);
        Paste(x);
        FocusOn(编辑框2);
        Paste(y);
        const std::string boardBefore = BoardText();
        const QString captionBefore = GroupCaption();
        const QRect boardLabel(7, 8, 313, 310);  // the caret blinks elsewhere
        const QImage pixelsBefore = Grab().copy(boardLabel);

        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;
        QString boxesWhileOpen;
        bool stillOpen = false;
        const auto seen = WhenMessageBoxOpens([&](QMessageBox& box) {
            title = box.windowTitle();
            text = box.text();
            icon = box.icon();
            buttons = static_cast<int>(box.buttons().size());
            // Input aimed at the main window must not reach it while the box is up.
            PressAt(BandCentre(9, 9));
            Click(按钮1);
            QTest::keyClick(Handle(), Qt::Key_Escape);
            Type("7");
            boxesWhileOpen = Edit(编辑框1)->text() + '|' + Edit(编辑框2)->text() + '|' + Button(按钮1)->text();
            stillOpen = Window()->isVisible();
        });
        Click(Window()->findChild<QWidget*>(button));
        QVERIFY(*seen);
        QCOMPARE(title, QStringLiteral("Velmar"));
        QCOMPARE(text, message);
        QCOMPARE(icon, QMessageBox::Warning);
        QCOMPARE(buttons, 1);
        QCOMPARE(boxesWhileOpen, x + '|' + y + '|' + kStop);
        QVERIFY(stillOpen);
        QCOMPARE(Edit(编辑框1)->text(), x);
        QCOMPARE(Edit(编辑框2)->text(), y);
        QCOMPARE(BoardText(), boardBefore);
        QCOMPARE(GroupCaption(), captionBefore);
        QCOMPARE(Grab().copy(boardLabel), pixelsBefore);
        // Input reaches the window again.
        PressAt(BandCentre(9, 9));
        QCOMPARE(Edit(编辑框1)->text(), QStringLiteral("9"));
    }

    // The refusal box belongs to the window, so that the window manager or compositor keeps it
    // above the window, and has nothing to minimise or maximise. When the window is activated
    // (a compositor gives it the keyboard on a click), the box takes the keyboard back.
    void refusalBoxOwnedByTheWindow() {
        REQUIRE_KEYBOARD();
        StartGame();
        PressAt(BandCentre(5, 5));
        Click(按钮4);
        QWidget* owner = nullptr;
        QWindow* transientParent = nullptr;
        Qt::WindowModality modality = Qt::NonModal;
        Qt::WindowFlags flags;
        int width = 0;
        int captionWidth = 0;
        bool boxActive = false;
        bool windowActivated = false;
        bool reclaimed = false;
        const auto seen = WhenMessageBoxOpens([&](QMessageBox& box) {
            owner = box.parentWidget();
            transientParent = box.windowHandle()->transientParent();
            modality = box.windowModality();
            flags = box.windowFlags();
            width = box.width();
            QFont font = QGuiApplication::font();
            font.setPixelSize(14);
            captionWidth = QFontMetrics(font).horizontalAdvance(box.windowTitle());
            if (!ActivatesItself()) return;  // the compositor decides which window is active
            boxActive = QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == box.windowHandle(); }, 2000);
            const auto watch = connect(qApp, &QGuiApplication::focusWindowChanged, this,
                                       [&](QWindow* focused) { windowActivated |= focused == Handle(); });
            Window()->activateWindow();
            reclaimed = QTest::qWaitFor([&] {
                return windowActivated && QGuiApplication::focusWindow() == box.windowHandle();
            }, 2000);
            disconnect(watch);
        });
        Click(按钮4);
        QVERIFY(*seen);
        QCOMPARE(owner, Window());
        QCOMPARE(transientParent, Handle());
        QCOMPARE(modality, Qt::ApplicationModal);
        QCOMPARE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint), Qt::WindowFlags());
        // The caption, centred in the title bar, clears three buttons on either side.
        QVERIFY2(width >= captionWidth + 2 * 80, qPrintable(QStringLiteral("%1 px wide").arg(width)));
        if (!ActivatesItself()) QSKIP("on Wayland the compositor decides which window is active");
        QVERIFY(boxActive);
        QVERIFY(windowActivated);
        QVERIFY(reclaimed);
    }
};

QTEST_MAIN(WindowTest)
#include "window_test.moc"
