/*
 * Paints the form's labels, buttons, group boxes and edit fields, and filters what the user puts
 * into an edit. CoordinateEdit's handlers set the kind of insertion and then call QLineEdit, which
 * runs the validator in the middle of that call. The validator compares the new text with the last
 * accepted one and passes only the inserted part through AcceptInsertion. textChanged then hands
 * the result back as the basis of the next comparison, while WriteText suspends the rules for the
 * program's own text.
 */
#include "ui/qt/widgets.h"

#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

#include "ui/codepage.h"
#include "ui/edit_rules.h"
#include "ui/qt/label_painter.h"
#include "ui/qt/qt_text.h"

namespace qorvel::ui::qt {

// Counts bytes, not characters: an ASCII digit is one, a Chinese character two.
std::size_t GbkLength(const QString& text) { return Gbk(text).size(); }

// ---- LabelWidget

LabelWidget::LabelWidget(const ControlModel& model, int index, QWidget* parent)
    : QWidget(parent), model_(model), index_(index) {
    // The paint fills its whole area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The control is read from the model at each paint, so a change there shows only after a repaint.
void LabelWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    PaintLabel(painter, model_.Control(index_), size(), event->rect());
}

// QWidget would ignore the press and Qt would pass it on to the parent; accepting ends it here.
void LabelWidget::mousePressEvent(QMouseEvent* event) { event->accept(); }
void LabelWidget::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

// ---- TransLabelWidget

TransLabelWidget::TransLabelWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

void TransLabelWidget::mousePressEvent(QMouseEvent* event) { event->accept(); }
void TransLabelWidget::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

// ---- PushButton

PushButton::PushButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

// The style draws the button with an empty caption, then the caption is drawn over it with word
// wrap, so a long one breaks into lines.
void PushButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    option.text = caption;
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    painter.drawItemText(area, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, palette(),
                         isEnabled(), caption, QPalette::ButtonText);
}

// ---- GroupBoxWidget

GroupBoxWidget::GroupBoxWidget(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {}

void GroupBoxWidget::paintEvent(QPaintEvent*) {
    constexpr int kCaptionLeft = 8;  // where the caption starts on the top line
    constexpr int kCaptionGap = 2;   // background kept clear on each side of the caption
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int line = metrics.height() / 2;
    // At 100 by 60 with a font height of 16, the top line is at y 8. drawRect covers one pixel
    // more than the size it is given, so the dark frame spans x 0 to 98 and the light one 1 to 99.
    const QRect frame(0, line, width() - 1, height() - line - 1);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.adjusted(1, 1, 0, 0));
    if (title().isEmpty()) return;
    const int textWidth = metrics.horizontalAdvance(title());
    // Must follow the frame, whose top line it wipes out behind the caption.
    painter.fillRect(kCaptionLeft - kCaptionGap, 0, textWidth + 2 * kCaptionGap, metrics.height(),
                     palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QPoint(kCaptionLeft, metrics.ascent()), title());
}

// ---- InsertionRules

InsertionRules::InsertionRules(const EditSettings& settings, QObject* parent)
    : QValidator(parent), settings_(settings) {}

QValidator::State InsertionRules::validate(QString& input, int& position) const {
    if (suspended_) return Acceptable;
    // What the edit inserted lies between the longest common head and tail of the text
    // before and after it.
    const QString& before = accepted_;
    const qsizetype shorter = std::min(before.size(), input.size());
    qsizetype head = 0;
    while (head < shorter && before[head] == input[head]) ++head;
    qsizetype tail = 0;
    // Stopping at shorter - head keeps head and tail from overlapping: from "11" to "111" the head
    // is 2, the tail 0 and the insertion one "1".
    while (tail < shorter - head && before[before.size() - 1 - tail] == input[input.size() - 1 - tail]) {
        ++tail;
    }
    const QString inserted = input.mid(head, input.size() - head - tail);
    if (inserted.isEmpty()) return Acceptable;  // a deletion, also from a longer handler-written text
    // A replaced selection no longer counts: typing 9 over "34" in "12345" keeps "125", 3 bytes.
    const std::size_t kept = GbkLength(input.left(head) + input.right(tail));
    const AcceptedText accepted = AcceptInsertion(settings_, kept, Utf16Of(inserted), how_);
    const QString taken = QString::fromStdU16String(accepted.utf16);
    if (taken == inserted) return Acceptable;
    // Invalid makes QLineEdit undo the whole edit, which also brings back a selection it replaced.
    if (taken.isEmpty()) return Invalid;
    // If only "3" is taken of "a3" put between "1" and "2", the text becomes "132" with the cursor
    // at 2.
    input = input.left(head) + taken + input.right(tail);
    position = static_cast<int>(head + taken.size());
    return Acceptable;
}

// ---- CoordinateEdit

CoordinateEdit::CoordinateEdit(const EditSettings& settings, QWidget* parent)
    : QLineEdit(parent), settings_(settings) {
    // The single thin border is drawn by paintEvent, not by the style's frame.
    setFrame(false);
    setTextMargins(1, 1, 1, 1);
    if (settings.centred) setAlignment(Qt::AlignCenter);
    rules_ = new InsertionRules(settings, this);
    // Fires for program writes too, so the next edit is compared with the text really shown.
    connect(this, &QLineEdit::textChanged, rules_, &InsertionRules::SetAccepted);
    setValidator(rules_);
    setAttribute(Qt::WA_InputMethodEnabled);
}

void CoordinateEdit::WriteText(const QString& text) {
    rules_->SetSuspended(true);
    writing_ = true;
    setText(text);
    writing_ = false;
    rules_->SetSuspended(false);
    // setText leaves the cursor at the end; moving it to 0 shows a long text from its start.
    setCursorPosition(0);
}

void CoordinateEdit::keyPressEvent(QKeyEvent* event) {
    // A key's text is typed, unless the key is a shortcut such as Ctrl+V.
    const bool shortcut = (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
    // Ctrl+V can carry a control character as its text, so a non-empty text alone does not prove
    // typing.
    if (!shortcut && !event->text().isEmpty()) rules_->SetKind(InsertionKind::Typed);
    QLineEdit::keyPressEvent(event);
    // Pasted is the resting kind, so a menu paste or a drop, which sets none, counts as pasted.
    rules_->SetKind(InsertionKind::Pasted);
}

void CoordinateEdit::inputMethodEvent(QInputMethodEvent* event) {
    rules_->SetKind(InsertionKind::Committed);
    QLineEdit::inputMethodEvent(event);
    rules_->SetKind(InsertionKind::Pasted);
}

void CoordinateEdit::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    if (!settings_.thinBorder) return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Shadow));
    // Drawn after the base class so that the border stays on top.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace qorvel::ui::qt
