// The control model: one record per control, built from the form description.
//
// It holds every property the services read and write, binds events to handlers by name,
// and delivers events, or drops them while they are held. It owns every text, the boxes'
// typed text too: a backend reports each change its native box makes, and nothing is read
// back from a backend. With no backend attached it is complete on its own: tests and fuzzers
// fire the events a window would fire and read back every property.
//
// What is made from the properties lives beside it and reads it: ui/accessible_texts.h (what
// a screen reader is told), ui/focus_order.h (where Tab goes), ui/form_tree.h (how the
// controls nest and stack).
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "services/services.h"
#include "ui/announcement.h"
#include "ui/backend.h"
#include "ui/edit_rules.h"
#include "ui/form.h"
#include "ui/form_tree.h"

namespace qorvel::ui {

struct ControlState {
    using Procedure = std::variant<std::monostate, ClickHandler, PressHandler, PressFilter>;
    const ControlRecord* record = nullptr;
    Rect rect;
    bool visible = true;
    bool disabled = false;
    int32_t mousePointer = 0;
    std::string tag;
    std::string text;  // caption or text; empty means the property is empty (reads as no text)
    Procedure click;        // event 0
    Procedure press;        // event -1
    Procedure doubleClick;  // event -3
    Describer describer = nullptr;  // puts the caption into words for a screen reader
};

// What becomes of a native left-button message once the model has delivered its event.
enum class PointerDecision { PassOn, Consume };

// Why a property request could not be met; each ends the program as a fatal failure.
enum class PropertyError { None, UnknownWindow, UnknownControl, UnknownProperty, WrongType };

// Ends the program after an event handler could not finish; meant not to return. The runtime
// hands its own fatal routine to the model it builds.
using FailureRoutine = void (*)(std::string_view what);

class ControlModel {
public:
    // Binds each stored event binding to the handler of that name. Names the table does not
    // hold are reported by UnboundHandler(). `fail` runs when a handler cannot finish.
    ControlModel(const FormDescription& form, std::span<const HandlerEntry> handlers,
                 FailureRoutine fail);

    const FormDescription& Form() const { return *form_; }
    std::span<const ControlState> Controls() const { return controls_; }
    const ControlState& Control(int index) const { return controls_[static_cast<std::size_t>(index)]; }
    int IndexOf(ControlId id) const { return ControlIndex(*form_, id); }

    // The first stored binding whose handler the table lacks, or "" when all are bound.
    std::string_view UnboundHandler() const { return unbound_; }

    void Attach(Backend* backend) { backend_ = backend; }

    // Property access as the services define it. On failure `error` says why and the result
    // is 0; the caller decides what a failure means.
    PropertyValue Get(WindowId window, ControlId control, int32_t number, PropertyError& error);
    void Set(WindowId window, ControlId control, int32_t number, PropertyValue&& value,
             PropertyError& error);

    // ---- Events, as a window system reports them. All are dropped while events are held,
    // and nothing is delivered to a disabled control.

    void HoldEvents(bool hold) { held_ = hold; }
    bool EventsHeld() const { return held_; }

    // A push button was clicked (event 0).
    void Click(int index);

    // The pointer events a backend reports for a native left-button message on control
    // `index`, the control the window system addresses it to; each says whether the native
    // control sees the message.

    // A left-button press (event -1) at (h, v) of the control's client area, each taken as
    // unsigned 16 bits, with the modifier bits. The native control sees it unless the control
    // is disabled or a handler consumes it, and never when it is a label or the transparent label, which
    // have no native behaviour and let nothing beneath them take the press.
    PointerDecision Press(int index, int32_t h, int32_t v, int32_t keys);
    // The second press of a double-click (event -3), which this form binds to nothing: it is
    // not a press, so a press handler does not run for it. A button takes it as its next
    // click and an edit box selects a word; a label and the transparent label never see it.
    PointerDecision DoubleClick(int index);

    // ---- Edit boxes, as a user types into them (what a backend's native control does).

    // The text edit box `index` shows now (GBK), as its native box reports it after each
    // change the user or the window system made. The model keeps it as the box's text and
    // tells every control whose accessible texts are made from it; the box itself, which
    // shows it already, is not told. A report of the text the model holds changes nothing, so
    // a backend's echo of the model's own write is harmless.
    void BoxTextChanged(int index, std::string gbk);

    // Inserts a text, as the window system holds it, at the end of an enabled edit box, typed,
    // committed or pasted, by the insertion rule (AcceptInsertion in ui/edit_rules.h). Returns
    // the number of GBK bytes the box's text gained.
    std::size_t InsertText(int index, std::u16string_view text, InsertionKind how);

    // Whether the control and every group box above it are enabled and visible: events reach
    // only such a control.
    bool IsEffectivelyEnabled(int index) const;

    // Runs the describer bound to control `index` (its accessible settings name it) on a
    // caption, as a handler runs: a describer that cannot finish goes to the failure routine.
    // Empty when the control has none. ui/accessible_texts.h says what the words are for.
    std::string Describe(int index, std::string_view caption) const;

    // The words said for the last click handler that ran (ui/announcement.h), "" when it
    // changed nothing to tell; the backend was handed them through Backend::Announce.
    const std::string& LastAnnouncement() const { return announcer_.Said(); }

private:
    // The index of the control, or -1 with `error` saying why not.
    int Find(WindowId window, ControlId control, PropertyError& error) const;
    void Notify(int index, Change change);
    // The text or caption of `index` changed: it, and every control whose accessible texts are
    // made from it, are told.
    void NotifyTextChanged(int index);
    void NotifyReaders(int index);
    void RunClickHandler(int index, const ControlState::Procedure& procedure);
    // Runs the press handler, if any; false when the press is to go no further.
    bool DeliverPress(int index, int32_t h, int32_t v, int32_t keys);
    ControlState* EditableBox(int index);
    template <typename Call>
    auto Deliver(Call&& call) const noexcept -> decltype(call());

    const FormDescription* form_;
    FailureRoutine fail_;
    std::array<ControlState, kControlCount> controls_{};
    std::string_view unbound_;
    FormTree tree_;
    // For each control, the controls whose accessible name or description its text makes.
    std::array<std::bitset<kControlCount>, kControlCount> readers_{};
    Backend* backend_ = nullptr;
    bool held_ = false;
    ActionAnnouncer announcer_;  // told of every text written, it words each click handler
};

}  // namespace qorvel::ui
