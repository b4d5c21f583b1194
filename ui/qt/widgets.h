// The widgets of the Qt backend that Qt has no ready-made class for: a label that paints by
// the form's label rules, the invisible transparent label over the board, and the coordinate box that applies
// the edit-box rules to what the user types and pastes.
#pragma once

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QValidator>
#include <QWidget>

#include <string>

#include "ui/control_model.h"
#include "ui/edit_rules.h"

namespace qorvel::ui::qt {

// Paints the caption the model holds for its control; a caption change only invalidates it.
class LabelWidget final : public QWidget {
public:
    LabelWidget(const ControlModel& model, int index, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    // Presses are reported to the model by the backend; a label keeps them so they do not
    // wander to the window beneath.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    const ControlModel& model_;
    int index_;
};

// Draws nothing and hides nothing: the board label shows through, and presses anywhere in
// its rectangle land here rather than on the board.
class TransLabelWidget final : public QWidget {
public:
    explicit TransLabelWidget(QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// A push button whose caption is centred both ways and wraps onto more lines when it is
// wider than the button, as the form's buttons allow; Qt's own button keeps one line.
class PushButton final : public QPushButton {
public:
    PushButton(const QString& caption, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A group box drawn the way the form's group boxes look: an etched frame whose top line runs
// through the middle of the caption, the caption at its left end, the whole rectangle filled
// with the background. Qt's own styles put the caption above the frame instead.
class GroupBoxWidget final : public QGroupBox {
public:
    GroupBoxWidget(const QString& caption, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Holds what the user inserts (typed, pasted or committed by an input method) to the insertion
// rule, which it is told the kind of by the box: what is not typed or committed is taken for a
// paste (Ctrl+V, a drop, the middle button). Only user edits pass through a validator; texts a
// handler writes are not cut.
class InsertionRules final : public QValidator {
public:
    InsertionRules(const EditSettings& settings, QObject* parent);
    State validate(QString& input, int& position) const override;
    // The text before the edit being validated, to tell what the user inserted.
    void SetAccepted(const QString& text) { accepted_ = text; }
    // While set, every text passes: a handler is writing it.
    void SetSuspended(bool suspended) { suspended_ = suspended; }
    // How the edit being made inserts its text; back to Pasted once it is made.
    void SetKind(InsertionKind how) { how_ = how; }

private:
    const EditSettings& settings_;
    bool suspended_ = false;
    InsertionKind how_ = InsertionKind::Pasted;
    QString accepted_;
};

// An edit box with the form's settings, whose every user edit keeps to the insertion rule.
class CoordinateEdit final : public QLineEdit {
public:
    CoordinateEdit(const EditSettings& settings, QWidget* parent);

    // Shows a text a handler wrote, whole: the limits are the user's only. The caret goes to
    // the start, with nothing selected.
    void WriteText(const QString& text);
    // Whether the text changing now is one WriteText writes, not the user's.
    bool Writing() const { return writing_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    const EditSettings& settings_;
    InsertionRules* rules_ = nullptr;
    bool writing_ = false;
};

// The length of a text in GBK bytes, as the converter encodes it.
std::size_t GbkLength(const QString& text);

}  // namespace qorvel::ui::qt
