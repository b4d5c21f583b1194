// The one interface a window-system backend implements.
//
// The control model owns every property; a backend mirrors the model into native controls
// and turns native input into events of the model. An edit box's text is the model's too:
// the backend reports each change its native box makes (ControlModel::BoxTextChanged) and
// is never asked for it. Layout numbers, captions, fonts, colours
// and flags all come from the form description through the model, never from the backend.
#pragma once

#include <cstdint>
#include <string_view>

#include "services/services.h"

namespace qorvel::ui {

class ControlModel;

// What changed in a control, so the backend knows what to push to its native control.
// AccessibleTexts: the name or description a screen reader says for it may read
// differently (AccessibleName and AccessibleDescription in ui/accessible_texts.h), because a
// text it is made from changed; the model sends it for every control the text touches.
enum class Change { Text, Disabled, Visible, Geometry, AccessibleTexts };

// The button that closed a message box.
enum class MessageBoxButton { Ok, Cancel, Abort, Retry, Ignore, Yes, No, Other };

class Backend {
public:
    virtual ~Backend() = default;

    // Creates the native window and its controls from the model's form: the window at its
    // centred position and outer size, the controls in creation order, each moved under the
    // parent the form's tree gives (ui/form_tree.h), stacked in its order and shown as the
    // form says, but the window itself not yet shown. Events are held while this runs.
    // Returns false when the window system refuses.
    virtual bool Build(ControlModel& model) = 0;

    // Shows the window and makes it the active window.
    virtual void Show() = 0;

    // A property of control `index` (creation order) changed in the model; mirror it. A text
    // the backend writes into a native box this way is the model's already: reporting it back
    // is not needed (and changes nothing).
    virtual void Update(int index, Change change) = 0;

    // Has the screen reader say `words` (GBK) at once, whichever control has the focus: what
    // an action just did (ui/announcement.h). Said once for each call; a backend with no way
    // to reach a screen reader says nothing.
    virtual void Announce(std::string_view words) { (void)words; }

    // Shows a modal box with no owner, blocks until it is closed and says which button closed
    // it. `style` is the style as shown (task-modal or system-modal bit already set); message
    // and caption are GBK.
    virtual MessageBoxButton ShowMessageBox(std::string_view message, int32_t style,
                                            std::string_view caption) = 0;

    // Delivers input, paint requests and events until the window is destroyed; returns the
    // code of the quit request (0).
    virtual int RunMessageLoop() = 0;

    // Tells the user that the program cannot go on (a fatal failure of the services). The
    // text is plain ASCII so it reads the same on every system.
    virtual void ReportFatalError(std::string_view what) = 0;
};

}  // namespace qorvel::ui
