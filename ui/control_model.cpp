/*
 * Turns property requests and native input into changes of one array of control states, and passes
 * what the window must show on to the attached backend. The constructor fills that array from the
 * form and resolves handler names once, so an event later only looks at the procedure stored for
 * its control. Text that Set writes while a click handler runs reaches the announcer between its
 * Begin and End, and the words made from it go to the backend after the handler. Handlers and
 * describers run inside Deliver, so no exception of theirs leaves the model.
 */
#include "ui/control_model.h"

#include <new>
#include <type_traits>

#include "ui/accessible_presentation.h"
#include "ui/announcement.h"
#include "ui/backend.h"
#include "ui/edit_rules.h"

namespace qorvel::ui {
namespace {

using Procedure = ControlState::Procedure;

// The event procedure of that name; a describer is no event procedure.
Procedure Lookup(std::span<const HandlerEntry> handlers, std::string_view name) {
    for (const HandlerEntry& entry : handlers) {
        // The first entry of that name decides: if it is a describer the result is empty, and the
        // constructor then counts the name as unbound.
        if (entry.name != name) continue;
        return std::visit(
            [](auto procedure) -> Procedure {
                if constexpr (std::is_same_v<decltype(procedure), Describer>) {
                    return std::monostate{};
                } else {
                    return procedure;
                }
            },
            entry.procedure);
    }
    return std::monostate{};
}

Describer LookupDescriber(std::span<const HandlerEntry> handlers, std::string_view name) {
    for (const HandlerEntry& entry : handlers) {
        if (entry.name != name) continue;
        // Unlike Lookup, an entry of the right name but another kind does not end the search; a
        // later describer of the same name is still found.
        if (const auto* describer = std::get_if<Describer>(&entry.procedure)) return *describer;
    }
    return nullptr;
}

// The class's own text property: the caption of a button is number 10, every other class
// keeps its caption or text at 8.
int32_t TextPropertyOf(ControlClass controlClass) {
    return controlClass == ControlClass::Button ? property::ButtonCaption : property::EditText;
}

Text AsText(const std::string& text) {
    // An empty string reads as no text, so a property set to "" and one set to no text cannot be
    // told apart afterwards.
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace

// Runs a handler inside the delivery of one native message. Nothing may be thrown across a
// window procedure or a toolkit slot: a handler that cannot finish (memory exhausted while
// copying a text) is a failure of the services, which the failure routine ends. Should it
// return, the event is taken as delivered with no result.
template <typename Call>
auto ControlModel::Deliver(Call&& call) const noexcept -> decltype(call()) {
    try {
        return call();
    } catch (const std::bad_alloc&) {
        fail_("out of memory while handling an event");
    } catch (...) {
        fail_("an event handler failed");
    }
    // The value-initialised result reads as "stop" or "nothing": false for a press, which is then
    // consumed, and an empty string for a describer.
    return decltype(call())();
}

// Each state points at its record inside `form`, and the model keeps the form's address, so the
// form must outlive the model.
ControlModel::ControlModel(const FormDescription& form, std::span<const HandlerEntry> handlers,
                           FailureRoutine fail)
    : form_(&form), fail_(fail), tree_(TreeOf(form)), announcer_(form) {
    for (std::size_t i = 0; i < kControlCount; ++i) {
        const ControlRecord& record = form.controls[i];
        ControlState& state = controls_[i];
        state.record = &record;
        state.rect = record.rect;
        state.visible = record.visible;
        state.disabled = record.disabled;
        state.mousePointer = record.mousePointer;
        state.tag = std::string(record.tag);
        state.text = std::string(record.text);
        for (const EventBinding& binding : record.bindings) {
            Procedure procedure = Lookup(handlers, binding.handler);
            // Only the first missing name is kept, and a control's event bindings are looked at
            // before its describer. The event itself is left with an empty procedure, which does
            // nothing when fired.
            if (std::holds_alternative<std::monostate>(procedure) && unbound_.empty()) {
                unbound_ = binding.handler;
            }
            if (binding.event == event::Click) state.click = procedure;
            if (binding.event == event::LeftDown) state.press = procedure;
            if (binding.event == event::DoubleClick) state.doubleClick = procedure;
        }
        const std::string_view describer = record.accessible.describer;
        if (!describer.empty()) {
            state.describer = LookupDescriber(handlers, describer);
            if (state.describer == nullptr && unbound_.empty()) unbound_ = describer;
        }
        // Worked out once from the form, so which control reads which text stays fixed however the
        // texts change.
        readers_[i] = TextReaders(form, static_cast<int>(i));
    }
}

int ControlModel::Find(WindowId window, ControlId control, PropertyError& error) const {
    if (window != form_->window.identity) {
        error = PropertyError::UnknownWindow;
        return -1;
    }
    const int index = IndexOf(control);
    // Success writes None over whatever `error` held, so callers need not reset it first.
    error = index < 0 ? PropertyError::UnknownControl : PropertyError::None;
    return index;
}

void ControlModel::Notify(int index, Change change) {
    if (backend_ != nullptr) backend_->Update(index, change);
}

void ControlModel::NotifyReaders(int index) {
    const std::bitset<kControlCount>& readers = readers_[static_cast<std::size_t>(index)];
    for (std::size_t reader = 0; reader < kControlCount; ++reader) {
        if (readers.test(reader)) Notify(static_cast<int>(reader), Change::AccessibleTexts);
    }
}

void ControlModel::NotifyTextChanged(int index) {
    if (backend_ == nullptr) return;
    Notify(index, Change::Text);
    NotifyReaders(index);
}

PropertyValue ControlModel::Get(WindowId window, ControlId id, int32_t number,
                                PropertyError& error) {
    const int index = Find(window, id, error);
    if (index < 0) return int32_t{0};
    const ControlState* control = &Control(index);
    switch (number) {
        case property::Left: return int32_t{control->rect.x};
        case property::Top: return int32_t{control->rect.y};
        case property::Width: return int32_t{control->rect.width};
        case property::Height: return int32_t{control->rect.height};
        case property::Tag: return AsText(control->tag);
        case property::Visible: return int32_t{control->visible ? 1 : 0};
        case property::Disabled: return int32_t{control->disabled ? 1 : 0};
        case property::MousePointer: return control->mousePointer;
        default: break;
    }
    // Reached by any number not handled above. A button answers to 10 and not to 8, an edit box to
    // 8 and not to 10; the mismatch is an unknown property.
    if (number != TextPropertyOf(control->record->controlClass)) {
        error = PropertyError::UnknownProperty;
        return int32_t{0};
    }
    return AsText(control->text);
}

void ControlModel::Set(WindowId window, ControlId id, int32_t number, PropertyValue&& value,
                       PropertyError& error) {
    const int index = Find(window, id, error);
    if (index < 0) return;
    ControlState* control = &controls_[static_cast<std::size_t>(index)];
    const bool isText = number == property::Tag ||
                        (number >= 8 && number == TextPropertyOf(control->record->controlClass));
    // Whether the number exists is settled before the value's type is looked at, and both before
    // anything is written: a refused request leaves the control and the announcer as they were.
    if (number < 0 || (number > property::MousePointer && !isText)) {
        error = PropertyError::UnknownProperty;
        return;
    }
    if (isText != std::holds_alternative<Text>(value)) {
        error = PropertyError::WrongType;
        return;
    }
    if (isText) {
        Text& text = std::get<Text>(value);
        std::string& target = number == property::Tag ? control->tag : control->text;
        // Has to come before the assignment: `target` still holds the old text here, and `text`
        // has not yet been moved from. No text is told as an empty one.
        if (number != property::Tag) announcer_.Written(index, target, text ? *text : std::string_view());
        if (text) {
            target = std::move(*text);
        } else {
            target.clear();
        }
        // A tag is only stored; neither the backend nor the announcer hears of it.
        if (number != property::Tag) NotifyTextChanged(index);
        return;
    }
    const int32_t integer = std::get<int32_t>(value);
    switch (number) {
        case property::Left: control->rect.x = integer; break;
        case property::Top: control->rect.y = integer; break;
        case property::Width: control->rect.width = integer; break;
        case property::Height: control->rect.height = integer; break;
        case property::Visible:
            // Any non-zero number means true and reads back as 1: write 5, and Get returns 1.
            control->visible = integer != 0;
            Notify(index, Change::Visible);
            return;
        case property::Disabled:
            control->disabled = integer != 0;
            Notify(index, Change::Disabled);
            return;
        // Stored for Get to read back, with no notice to the backend.
        case property::MousePointer: control->mousePointer = integer; return;
        default: return;
    }
    // Only the four position and size cases break out to here; the others have returned. Moving
    // and resizing a control in four writes therefore gives four Geometry updates.
    Notify(index, Change::Geometry);
}

bool ControlModel::IsEffectivelyEnabled(int index) const {
    // Starts at the control itself and climbs until the parent index is negative, so one hidden or
    // disabled group box is enough to shut off everything inside it.
    for (; index >= 0; index = tree_.ParentOf(index)) {
        const ControlState& control = Control(index);
        if (control.disabled || !control.visible) return false;
    }
    return true;
}

std::string ControlModel::Describe(int index, std::string_view caption) const {
    const Describer describer = Control(index).describer;
    if (describer == nullptr) return {};
    return Deliver([&] { return describer(caption); });
}

// Runs a handler without arguments bound to an event, if there is one, and has the backend say
// what it did.
void ControlModel::RunClickHandler(int index, const ControlState::Procedure& procedure) {
    // An event dropped here, or one with no click handler, leaves the announcer untouched:
    // LastAnnouncement still gives the words of the handler that ran before.
    if (held_ || !IsEffectivelyEnabled(index)) return;
    const auto* handler = std::get_if<ClickHandler>(&procedure);
    if (handler == nullptr) return;
    announcer_.Begin();
    Deliver([&] { (*handler)(); });
    // Wording the announcement copies texts and can run out of memory too, so it gets a Deliver of
    // its own. It must follow the handler and precede the reading of LastAnnouncement.
    Deliver([&] { announcer_.End(*this); });
    if (backend_ != nullptr && !LastAnnouncement().empty()) backend_->Announce(LastAnnouncement());
}

void ControlModel::Click(int index) { RunClickHandler(index, Control(index).click); }

bool ControlModel::DeliverPress(int index, int32_t h, int32_t v, int32_t keysHeld) {
    if (!IsEffectivelyEnabled(index)) return false;  // a disabled control takes no input
    // While events are held the handler is skipped but the press goes on, so a button still reacts
    // natively. The disabled test comes first, so a disabled control stops the press even then.
    if (held_) return true;
    // The window system packs the position into two 16-bit halves, read as unsigned.
    const int32_t x = h & 0xFFFF;
    // A coordinate left of or above the control wraps round: -1 becomes 65535, and -10 becomes
    // 65526.
    const int32_t y = v & 0xFFFF;
    const int32_t modifiers = keysHeld & (keys::Ctrl | keys::Shift | keys::Alt);
    return Deliver([&] {
        return std::visit(
            [&](auto procedure) -> bool {
                using P = decltype(procedure);
                // Only a filter can stop the press, by returning 0. A handler of the plain kind
                // lets it go on, as does an empty procedure or one of the click kind, which is not
                // run for a press.
                if constexpr (std::is_same_v<P, PressHandler>) {
                    procedure(x, y, modifiers);
                } else if constexpr (std::is_same_v<P, PressFilter>) {
                    return procedure(x, y, modifiers) != 0;
                }
                return true;
            },
            Control(index).press);
    });
}

namespace {

bool HasNativeMouseBehaviour(ControlClass controlClass) {
    return controlClass != ControlClass::Label && controlClass != ControlClass::TransLabel;
}

}  // namespace

PointerDecision ControlModel::Press(int index, int32_t h, int32_t v, int32_t keysHeld) {
    // Delivered before the class is considered, so a label's press handler runs although its press
    // is consumed in the end.
    const bool goesOn = DeliverPress(index, h, v, keysHeld);
    return goesOn && HasNativeMouseBehaviour(Control(index).record->controlClass) ? PointerDecision::PassOn
                                                                                  : PointerDecision::Consume;
}

PointerDecision ControlModel::DoubleClick(int index) {
    RunClickHandler(index, Control(index).doubleClick);
    // Depends on the class alone: whether a handler ran, or the event was dropped, makes no
    // difference here, unlike in Press.
    return HasNativeMouseBehaviour(Control(index).record->controlClass) ? PointerDecision::PassOn
                                                                        : PointerDecision::Consume;
}

// The edit box `index` when the user can edit it, else null.
ControlState* ControlModel::EditableBox(int index) {
    ControlState& control = controls_[static_cast<std::size_t>(index)];
    if (control.record->controlClass != ControlClass::EditBox || !IsEffectivelyEnabled(index)) {
        return nullptr;
    }
    return &control;
}

std::size_t ControlModel::InsertText(int index, std::u16string_view text, InsertionKind how) {
    ControlState* control = EditableBox(index);
    if (control == nullptr) return 0;
    const AcceptedText accepted = AcceptInsertion(control->record->edit, control->text.size(), text, how);
    control->text += accepted.gbk;
    // The box is told as well as its readers, since the text was added here and not by the native
    // control. If the rule accepts nothing, no update is sent and the result is 0.
    if (!accepted.gbk.empty()) NotifyTextChanged(index);
    return accepted.gbk.size();
}

void ControlModel::BoxTextChanged(int index, std::string gbk) {
    ControlState& control = controls_[static_cast<std::size_t>(index)];
    // No test for enabled or held: the native box has already changed, and the model has to follow
    // it. The comparison ends the round trip when a backend reports the text that Set or
    // InsertText has just sent it.
    if (control.record->controlClass != ControlClass::EditBox || control.text == gbk) return;
    control.text = std::move(gbk);
    NotifyReaders(index);
}

}  // namespace qorvel::ui
