// The control model: one record per control, built from the form description.
//
// It holds every property the services read and write, binds events to handlers by name,
// and delivers events. With no backend attached it is complete on its own: tests and fuzzers
// fire the events a window would fire and read back every property.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "services/services.h"
#include "ui/accessible_presentation.h"
#include "ui/backend.h"
#include "ui/edit_rules.h"
#include "ui/form.h"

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
    // The name of the first control whose parent is neither the window nor a group box made
    // before it, or "" when every control has its place. Such a form cannot be built.
    std::string_view MisplacedControl() const { return misplaced_; }

    // ---- Building, as every backend mirrors it.

    // The control `index` lies in: a group box (its index), or -1 for the window.
    int ParentOf(int index) const { return parents_[static_cast<std::size_t>(index)]; }
    // All controls from the bottom of the stacking order to its top. Among the children of one
    // parent the control created last lies on top, each earlier one directly below the next.
    const std::array<int, kControlCount>& StackingOrder() const { return stacking_; }

    void Attach(Backend* backend) { backend_ = backend; }

    // Property access as the services define it. On failure `error` says why and the result
    // is 0; the caller decides what a failure means.
    PropertyValue Get(WindowId window, ControlId control, int32_t number, PropertyError& error);
    void Set(WindowId window, ControlId control, int32_t number, PropertyValue value,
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

    // Inserts a text, as the window system holds it, at the end of an enabled edit box, typed,
    // committed or pasted, by the insertion rule (AcceptInsertion in ui/edit_rules.h). Returns
    // the number of GBK bytes the box's text gained.
    std::size_t InsertText(int index, std::u16string_view text, InsertionKind how);

    // ---- Keyboard focus, as Tab and Shift+Tab move it: the next visible, enabled tab stop
    // after `from` (creation order, wrapping), or before it when backward. `from` may be -1.
    // Returns -1 when no control can take the focus.
    int NextTabStop(int from, bool forward) const;

    // Whether the control and every group box above it are enabled and visible.
    bool IsEffectivelyEnabled(int index) const;

    // ---- What the platform's accessibility layer tells a screen reader, by the form's
    // accessible settings. Texts are GBK.

    // The control's role, name source and state, as every backend presents them.
    AccessiblePresentation Presentation(int index) const { return PresentationOf(*Control(index).record); }
    // The name its presentation says: the form's name for the control, the caption of the
    // label that names it, its own caption, or none.
    std::string AccessibleName(int index) const;
    // The caption in words, by the control's describer; empty when it has none.
    std::string AccessibleDescription(int index) const;
    // Any caption in the words of control `index`'s describer; empty when it has none.
    std::string AccessibleDescriptionOf(int index, std::string_view caption) const;
    // The caption of the group box that holds a control the user can focus, where it tells
    // whose turn it is (ui/announcement.h, TurnWords): what a screen reader's where-am-I says
    // with the control ("目标位置（黑方执子）" for 落子). Empty elsewhere and outside a game.
    std::string AccessibleContext(int index) const;
    // What the review commands read of a described control, its name and its description
    // ("棋盘：黑 4,4；白 16,16"); empty for a control without a describer.
    std::string AccessibleReviewText(int index) const;
    // The words said for the last click handler that ran (ui/announcement.h), "" when it
    // changed nothing to tell; the backend was handed them through Backend::Announce.
    const std::string& LastAnnouncement() const { return announcement_; }
    // The label whose caption names the control, or -1.
    int NamingLabel(int index) const;
    // Whether the control is left out of what the accessibility layer presents.
    bool AccessibleHidden(int index) const { return Presentation(index).hidden; }

private:
    ControlState* Find(WindowId window, ControlId control, PropertyError& error);
    void Notify(int index, Change change);
    // The text or caption of `index` changed: it, and every control whose accessible texts are
    // made from it, are told.
    void NotifyTextChanged(int index);
    bool AccessibleTextsRead(int reader, int index) const;
    void RunClickHandler(int index, const ControlState::Procedure& procedure);
    // Runs the press handler, if any; false when the press is to go no further.
    bool DeliverPress(int index, int32_t h, int32_t v, int32_t keys);
    void SyncEditText(ControlState& control);
    ControlState* EditableBox(int index);
    template <typename Call>
    auto Deliver(Call&& call) const noexcept -> decltype(call());

    const FormDescription* form_;
    FailureRoutine fail_;
    std::array<ControlState, kControlCount> controls_{};
    std::string_view unbound_;
    std::string_view misplaced_;
    std::array<int, kControlCount> parents_{};
    std::array<int, kControlCount> stacking_{};
    Backend* backend_ = nullptr;
    bool held_ = false;
    std::bitset<kControlCount> textWritten_;  // whose text the running handler wrote
    std::string announcement_;
};

}  // namespace qorvel::ui
