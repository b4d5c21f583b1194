#include "ui/qt/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QList>
#include <QTextBoundaryFinder>
#include <QVariant>

#include <algorithm>
#include <vector>

#include "ui/accessible_texts.h"
#include "ui/qt/qt_text.h"

namespace qorvel::ui::qt {
namespace {

constexpr const char* kHiddenProperty = "qorvelAccessibleHidden";
constexpr const char* kRoleProperty = "qorvelAccessibleRole";
constexpr const char* kReadOnlyProperty = "qorvelAccessibleReadOnly";
constexpr const char* kReviewTextProperty = "qorvelAccessibleReviewText";

QAccessible::Role QtRole(AccessibleRole role) {
    switch (role) {
        case AccessibleRole::StaticText: return QAccessible::StaticText;
        case AccessibleRole::EditableText: return QAccessible::EditableText;
        case AccessibleRole::PushButton: return QAccessible::Button;
        case AccessibleRole::Grouping: return QAccessible::Grouping;
        case AccessibleRole::Client: return QAccessible::Client;
    }
    return QAccessible::Client;
}

// Our widgets carry no meta-object of their own; Qt's own widgets present themselves.
bool OwnWidget(const QWidget& widget) { return widget.metaObject() == &QWidget::staticMetaObject; }

bool Presented(const QWidget* widget) {
    return !widget->isWindow() && !widget->property(kHiddenProperty).toBool();
}

// ---- Text by boundaries. Qt's own answer loops for ever when asked for the word or sentence
// at the end of a text (the next boundary after the last is "none", which it takes for a
// position before the end), and any assistive client may ask that. These answers come from
// the list of boundaries, computed once per question, and cannot loop.

enum class Side { Before, At, After };

// Every boundary of `text` for the type, from 0 to its length.
std::vector<int> Boundaries(const QString& text, QAccessible::TextBoundaryType type) {
    std::vector<int> cuts{0};
    if (text.isEmpty()) return cuts;
    QTextBoundaryFinder::BoundaryType finderType = QTextBoundaryFinder::Grapheme;
    switch (type) {
        case QAccessible::CharBoundary: finderType = QTextBoundaryFinder::Grapheme; break;
        case QAccessible::WordBoundary: finderType = QTextBoundaryFinder::Word; break;
        case QAccessible::SentenceBoundary: finderType = QTextBoundaryFinder::Sentence; break;
        default: cuts.push_back(static_cast<int>(text.size())); return cuts;  // one line
    }
    QTextBoundaryFinder finder(finderType, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at <= text.size(); at = finder.toNextBoundary()) {
        if (at > cuts.back()) cuts.push_back(static_cast<int>(at));
    }
    if (cuts.back() != text.size()) cuts.push_back(static_cast<int>(text.size()));
    return cuts;
}

// The piece before, at or after `offset` (-1 for the end), with its start and end.
QString PieceOf(const QString& text, int offset, QAccessible::TextBoundaryType type, Side side,
                int* start, int* end) {
    const int length = static_cast<int>(text.size());
    offset = offset < 0 ? length : std::min(offset, length);
    const std::vector<int> cuts = Boundaries(text, type);
    const int pieces = static_cast<int>(cuts.size()) - 1;
    // The piece that holds the offset; at the end, a character is none, a word or a line the last.
    int at = 0;
    while (at < pieces && cuts[static_cast<std::size_t>(at) + 1] <= offset) ++at;
    if (at == pieces && type != QAccessible::CharBoundary && pieces > 0) at = pieces - 1;
    const int wanted = side == Side::Before ? at - 1 : side == Side::After ? at + 1 : at;
    if (wanted < 0 || wanted >= pieces) {
        *start = *end = offset;
        return {};
    }
    *start = cuts[static_cast<std::size_t>(wanted)];
    *end = cuts[static_cast<std::size_t>(wanted) + 1];
    return text.mid(*start, *end - *start);
}

// A window whose children are the widgets it presents: the pointer overlay lies over the
// board only to take presses, so a screen reader meets the board, not an empty filler above it.
class WindowInterface final : public QAccessibleWidget {
public:
    explicit WindowInterface(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    int childCount() const override { return static_cast<int>(Children().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = Children();
        if (index < 0 || index >= children.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(children[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) return -1;
        return static_cast<int>(Children().indexOf(child->object()));
    }

private:
    QList<QWidget*> Children() const {
        QList<QWidget*> presented;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child != nullptr && Presented(child)) presented.append(child);
        }
        return presented;
    }
};

// Our widgets paint themselves: they say the role and state of their presentation, named and
// described as the backend writes it. One with a review text (the board) has it as its text,
// which a screen reader's review commands read in place of what it paints.
class OwnWidgetInterface final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit OwnWidgetInterface(QWidget* widget)
        : QAccessibleWidget(widget, static_cast<QAccessible::Role>(widget->property(kRoleProperty).toInt())) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface && !Review().isEmpty()) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (widget()->property(kReadOnlyProperty).toBool()) state.readOnly = true;
        return state;
    }

    // The text: read only, no caret to move, nothing selected.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return Review().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(Review().size()); }
    QRect characterRect(int) const override { return rect(); }
    int offsetAtPoint(const QPoint&) const override { return 0; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        return PieceOf(Review(), offset, type, Side::Before, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        return PieceOf(Review(), offset, type, Side::At, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        return PieceOf(Review(), offset, type, Side::After, start, end);
    }

private:
    QString Review() const { return widget()->property(kReviewTextProperty).toString(); }
};

// A coordinate box as Qt presents a line edit, but with text boundaries that cannot hang. Edits
// through the accessibility layer go the way of a paste, through the box's insertion rules.
class CoordinateEditInterface final : public QAccessibleWidget,
                                      public QAccessibleTextInterface,
                                      public QAccessibleEditableTextInterface {
public:
    explicit CoordinateEditInterface(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Value ? Edit()->text() : QAccessibleWidget::text(kind);
    }
    void setText(QAccessible::Text kind, const QString& text) override {
        if (kind != QAccessible::Value) return QAccessibleWidget::setText(kind, text);
        replaceText(0, characterCount(), text);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !Edit()->isReadOnly();
        state.readOnly = Edit()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0 || !Edit()->hasSelectedText()) return;
        *start = static_cast<int>(Edit()->selectionStart());
        *end = *start + static_cast<int>(Edit()->selectedText().size());
    }
    int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { Edit()->deselect(); }
    void setSelection(int, int start, int end) override { Edit()->setSelection(start, end - start); }
    int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }
    QString text(int start, int end) const override { return Edit()->text().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(Edit()->text().size()); }
    QRect characterRect(int) const override { return rect(); }
    int offsetAtPoint(const QPoint& point) const override {
        return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }
    // -2 stands for the caret, as Qt's own line edit takes it.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        return PieceOf(Edit()->text(), Caret(offset), type, Side::Before, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        return PieceOf(Edit()->text(), Caret(offset), type, Side::At, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        return PieceOf(Edit()->text(), Caret(offset), type, Side::After, start, end);
    }

    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override {
        if (Edit()->isReadOnly() || !Edit()->isEnabled()) return;
        Edit()->setSelection(start, end - start);
        if (text.isEmpty()) {
            Edit()->del();
        } else {
            Edit()->insert(text);
        }
    }

private:
    QLineEdit* Edit() const { return static_cast<QLineEdit*>(widget()); }
    int Caret(int offset) const { return offset == -2 ? Edit()->cursorPosition() : offset; }
};

// The two widgets of the announcer: a status bar and the notification inside it.
class StatusBarWidget final : public QWidget {
public:
    using QWidget::QWidget;
};
class NoticeWidget final : public QWidget {
public:
    using QWidget::QWidget;
};

// The bar says it is not shown, so that review, which reads what is on the screen, passes over
// it and its notification; the notification is shown for each announcement.
class RoleInterface final : public QAccessibleWidget {
public:
    RoleInterface(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        if (role() == QAccessible::StatusBar) state.invisible = true;
        return state;
    }
};

// Our widgets carry no meta-object of their own, so Qt asks by the name of their Qt base.
QAccessibleInterface* MakeInterface(const QString& className, QObject* object) {
    if (className != QLatin1String("QWidget")) return nullptr;
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) return nullptr;
    if (dynamic_cast<StatusBarWidget*>(widget) != nullptr) return new RoleInterface(widget, QAccessible::StatusBar);
    if (dynamic_cast<NoticeWidget*>(widget) != nullptr) return new RoleInterface(widget, QAccessible::Notification);
    if (widget->isWindow()) return new WindowInterface(widget);
    if (widget->property(kRoleProperty).isValid()) return new OwnWidgetInterface(widget);
    return nullptr;
}

}  // namespace

void InstallAccessibleInterfaces() {
    static const bool installed = [] {
        QAccessible::installFactory(&MakeInterface);
        return true;
    }();
    (void)installed;
}

void PresentCoordinateBox(QLineEdit& edit) {
    // Registered before Qt makes its own, so Qt keeps to this one.
    QAccessible::registerAccessibleInterface(new CoordinateEditInterface(&edit));
}

void ApplyPresentation(QWidget& widget, const AccessiblePresentation& presentation) {
    widget.setProperty(kHiddenProperty, presentation.hidden);
    if (!OwnWidget(widget)) return;
    widget.setProperty(kRoleProperty, static_cast<int>(QtRole(presentation.role)));
    widget.setProperty(kReadOnlyProperty, presentation.readOnly);
}

Announcer::Announcer(QWidget& window) {
    auto* bar = new StatusBarWidget(&window);
    bar->setObjectName(QStringLiteral("announcements"));
    bar->setGeometry(0, 0, 0, 0);
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    notice_ = new NoticeWidget(bar);
    notice_->setGeometry(0, 0, 0, 0);
    notice_->setFocusPolicy(Qt::NoFocus);
    notice_->hide();
}

void Announcer::Say(const QString& words) {
    // Hidden first, so that each announcement is a notification that appears, even when the
    // words are the same as last time.
    notice_->hide();
    notice_->setAccessibleName(words);
    notice_->show();
}

void ApplyAccessibleTexts(QWidget& widget, const ControlModel& model, int index) {
    // Qt's own buttons and group boxes are named by their captions already, and say so when
    // they change. Qt announces every write as a change: write only what changed, so nothing
    // is said twice.
    if (Presentation(model, index).name != NameSource::OwnCaption || OwnWidget(widget)) {
        const QString name = FromGbk(AccessibleName(model, index));
        if (name != widget.accessibleName()) widget.setAccessibleName(name);
    }
    // Orca's where-am-I says a control's description, never the group around it: a control
    // without words of its own is described by its group's caption, which tells the turn.
    std::string words = AccessibleDescription(model, index);
    if (words.empty()) words = AccessibleContext(model, index);
    const QString description = FromGbk(words);
    if (description != widget.accessibleDescription()) widget.setAccessibleDescription(description);
    widget.setProperty(kReviewTextProperty, FromGbk(AccessibleReviewText(model, index)));
}

}  // namespace qorvel::ui::qt
