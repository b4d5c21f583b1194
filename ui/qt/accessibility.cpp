#include "ui/qt/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QList>
#include <QVariant>

#include "ui/qt/qt_text.h"

namespace qorvel::ui::qt {
namespace {

constexpr const char* kHiddenProperty = "qorvelAccessibleHidden";
constexpr const char* kRoleProperty = "qorvelAccessibleRole";
constexpr const char* kReadOnlyProperty = "qorvelAccessibleReadOnly";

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
// described as the backend writes it.
class OwnWidgetInterface final : public QAccessibleWidget {
public:
    explicit OwnWidgetInterface(QWidget* widget)
        : QAccessibleWidget(widget, static_cast<QAccessible::Role>(widget->property(kRoleProperty).toInt())) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (widget()->property(kReadOnlyProperty).toBool()) state.readOnly = true;
        return state;
    }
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

class RoleInterface final : public QAccessibleWidget {
public:
    RoleInterface(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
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
    // they change.
    if (model.Presentation(index).name == NameSource::OwnCaption && !OwnWidget(widget)) return;
    // Qt announces every write as a change: write only what changed, so nothing is said twice.
    const QString name = FromGbk(model.AccessibleName(index));
    if (name != widget.accessibleName()) widget.setAccessibleName(name);
    const QString description = FromGbk(model.AccessibleDescription(index));
    if (description != widget.accessibleDescription()) widget.setAccessibleDescription(description);
}

}  // namespace qorvel::ui::qt
