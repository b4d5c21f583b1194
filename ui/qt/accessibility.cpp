#include "ui/qt/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QLineEdit>
#include <QList>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QVariant>
#include <QVariantMap>

#include <algorithm>
#include <vector>

#include "ui/accessible_texts.h"
#include "ui/announcement.h"
#include "ui/qt/qt_text.h"

namespace qorvel::ui::qt {
namespace {

constexpr const char* kHiddenProperty = "qorvelAccessibleHidden";
constexpr const char* kRoleProperty = "qorvelAccessibleRole";
constexpr const char* kReadOnlyProperty = "qorvelAccessibleReadOnly";
constexpr const char* kReviewWordsProperty = "qorvelAccessibleReviewWords";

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

// The piece before, at or after `offset` (-1 for the end), with its start and end, of a text
// cut at `cuts` (from 0 to its length) for the type.
QString PieceOf(const QString& text, const std::vector<int>& cuts, int offset, QAccessible::TextBoundaryType type,
                Side side, int* start, int* end) {
    const int length = static_cast<int>(text.size());
    offset = offset < 0 ? length : std::min(offset, length);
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

QString PieceOf(const QString& text, int offset, QAccessible::TextBoundaryType type, Side side, int* start, int* end) {
    return PieceOf(text, Boundaries(text, type), offset, type, side, start, end);
}

// A text has no attributes of its own: one run, the whole text, whatever the offset. A screen
// reader builds the line it speaks from these runs, and one run of no length would lose a
// character.
QString NoAttributes(int length, int* start, int* end) {
    *start = 0;
    *end = length;
    return {};
}

// ---- The board's review text, for the text interface: Orca's review by word cuts a text at its
// white space, so the words are kept apart by a space and a stone's own space becomes a word
// joiner, which is no space and says nothing ("棋盘： 黑\u20604,4； 白\u206016,16").

constexpr char16_t kWordJoiner = u'\u2060';

QString ReviewTextOf(const QStringList& words) {
    QStringList joined;
    for (QString word : words) joined.append(word.replace(u' ', kWordJoiner));
    return joined.join(u' ');
}

// Where each word begins, with the space after it its own, and the text's end.
std::vector<int> ReviewWordCuts(const QStringList& words) {
    std::vector<int> cuts{0};
    for (const QString& word : words) cuts.push_back(cuts.back() + static_cast<int>(word.size()) + 1);
    if (cuts.size() > 1) --cuts.back();  // no space after the last
    return cuts;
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
    QString attributes(int, int* start, int* end) const override { return NoAttributes(characterCount(), start, end); }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        return Piece(offset, type, Side::Before, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        return Piece(offset, type, Side::At, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        return Piece(offset, type, Side::After, start, end);
    }

private:
    QStringList Words() const { return widget()->property(kReviewWordsProperty).toStringList(); }
    QString Review() const { return ReviewTextOf(Words()); }
    QString Piece(int offset, QAccessible::TextBoundaryType type, Side side, int* start, int* end) const {
        const QString text = Review();
        if (type != QAccessible::WordBoundary) return PieceOf(text, offset, type, side, start, end);
        return PieceOf(text, ReviewWordCuts(Words()), offset, type, side, start, end);
    }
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
    QString attributes(int, int* start, int* end) const override { return NoAttributes(characterCount(), start, end); }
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

// The widgets of the announcer: a status bar holding the notification, and the window's status.
class AnnouncementBarWidget final : public QWidget {
public:
    using QWidget::QWidget;
};
class NoticeWidget final : public QWidget {
public:
    using QWidget::QWidget;
};
class StatusWidget final : public QWidget {
public:
    using QWidget::QWidget;
};

// The announcements' bar says it is not shown, so that review, which reads what is on the
// screen, passes over it and its notification; the notification is shown for each
// announcement. The status says it is shown, so that the screen reader's command for the
// status bar finds it; having no size and nothing inside, it is not on the screen for review.
class RoleInterface final : public QAccessibleWidget {
public:
    RoleInterface(QWidget* widget, QAccessible::Role role, bool hidden)
        : QAccessibleWidget(widget, role), hidden_(hidden) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        if (hidden_) state.invisible = true;
        return state;
    }

private:
    bool hidden_;
};

// ---- Name and description changes. Qt 6.4's bridge sends them with the changed object where
// the new text belongs: a screen reader that speaks the new text of the focused control then
// gets an object (Orca logs "bad content sent to speak()"), and the client library, which
// keeps the text it is sent, drops the name it cached. So these two go out here, on Qt's own
// connection to the accessibility bus and to the object's path, with the text itself; every
// other event goes on to Qt.

QAccessible::UpdateHandler qtHandler = nullptr;

bool SendTextChange(QAccessibleEvent* event) {
    const bool name = event->type() == QAccessible::NameChanged;
    if (!name && event->type() != QAccessible::DescriptionChanged) return false;
    QAccessibleInterface* changed = event->accessibleInterface();
    if (changed == nullptr || !changed->isValid() || changed->role() == QAccessible::Application) return false;
    QDBusConnection bus(QStringLiteral("a11y"));  // the bridge's connection, when it has one
    if (!bus.isConnected()) return false;
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(changed)),
        QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("PropertyChange"));
    const QString text = changed->text(name ? QAccessible::Name : QAccessible::Description);
    signal << (name ? QStringLiteral("accessible-name") : QStringLiteral("accessible-description")) << 0 << 0
           << QVariant::fromValue(QDBusVariant(text)) << QVariantMap();
    return bus.send(signal);
}

// Qt selects a box's text as the focus enters it, and says that the focus moved only after:
// a screen reader then speaks the selection ("12", "selected") before it knows the box, and
// again with the box ("纵坐标 text", "12 selected"). Until the focus is said, the focused
// widget's selection and caret say nothing; the focus brings them.
const QObject* focusSaid = nullptr;

bool BeforeItsFocus(const QAccessibleEvent* event) {
    if (event->type() == QAccessible::Focus) {
        focusSaid = event->object();
        return false;
    }
    if (event->type() != QAccessible::TextSelectionChanged && event->type() != QAccessible::TextCaretMoved) return false;
    const QObject* object = event->object();
    if (object == nullptr || object != QGuiApplication::focusObject() || object == focusSaid) return false;
    // Qt says the focus right after, in the same call; should it not, the box's selection and
    // caret speak again from the next round of the event loop on.
    QMetaObject::invokeMethod(
        qApp, [object] { if (QGuiApplication::focusObject() == object) focusSaid = object; }, Qt::QueuedConnection);
    return true;
}

void OnAccessibilityUpdate(QAccessibleEvent* event) {
    if (BeforeItsFocus(event) || SendTextChange(event)) return;
    if (qtHandler != nullptr) return qtHandler(event);
    // With no handler installed, Qt hands the event to its bridge.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&OnAccessibilityUpdate);
}

// Our widgets carry no meta-object of their own, so Qt asks by the name of their Qt base.
QAccessibleInterface* MakeInterface(const QString& className, QObject* object) {
    if (className != QLatin1String("QWidget")) return nullptr;
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) return nullptr;
    if (dynamic_cast<AnnouncementBarWidget*>(widget) != nullptr) {
        return new RoleInterface(widget, QAccessible::StatusBar, true);
    }
    if (dynamic_cast<NoticeWidget*>(widget) != nullptr) return new RoleInterface(widget, QAccessible::Notification, false);
    if (dynamic_cast<StatusWidget*>(widget) != nullptr) return new RoleInterface(widget, QAccessible::StatusBar, false);
    if (widget->isWindow()) return new WindowInterface(widget);
    if (widget->property(kRoleProperty).isValid()) return new OwnWidgetInterface(widget);
    return nullptr;
}

}  // namespace

void InstallAccessibleInterfaces() {
    static const bool installed = [] {
        QAccessible::installFactory(&MakeInterface);
        qtHandler = QAccessible::installUpdateHandler(&OnAccessibilityUpdate);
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
    auto* bar = new AnnouncementBarWidget(&window);
    bar->setObjectName(QStringLiteral("announcements"));
    bar->setGeometry(0, 0, 0, 0);
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    notice_ = new NoticeWidget(bar);
    notice_->setGeometry(0, 0, 0, 0);
    notice_->setFocusPolicy(Qt::NoFocus);
    notice_->hide();
    status_ = new StatusWidget(&window);
    status_->setObjectName(QStringLiteral("status"));
    status_->setGeometry(0, 0, 0, 0);
    status_->setFocusPolicy(Qt::NoFocus);
    status_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Announcer::Say(const QString& words, const QString& status) {
    // The status first: it is what a player asks for after the words, and says nothing itself.
    if (status != status_->accessibleName()) status_->setAccessibleName(status);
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
    // A control in a group box is not described by the group's caption: the screen reader says
    // the caption as it enters the group, and the turn is in the window's status.
    // What the board says of its stones, made once here for both its accessible texts.
    const std::string described = AccessibleDescription(model, index);
    const QString description = FromGbk(described);
    if (description != widget.accessibleDescription()) widget.setAccessibleDescription(description);
    QStringList words;
    if (!described.empty()) {
        for (const std::string& word : ReviewWords(AccessibleName(model, index), described)) {
            words.append(FromGbk(word));
        }
    }
    widget.setProperty(kReviewWordsProperty, words);
}

}  // namespace qorvel::ui::qt
