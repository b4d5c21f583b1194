// The browser backend: the window and its thirteen controls mirrored into the page's HTML
// elements by its script (ui/web/site/page.js), native input turned into the model's events.
//
// The page's input arrives as events in a queue that RunMessageLoop waits on, as a desktop
// loop waits on its messages; a handler's message box waits for its 确定 inside that delivery,
// so handlers never overlap and run to completion, as on the desktop. The program is built
// with Asyncify, which lets those two waits give the browser back its thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/backend.h"
#include "ui/control_model.h"
#include "ui/form_tree.h"

namespace qorvel::ui::web {

class WebBackend final : public Backend {
public:
    WebBackend();
    ~WebBackend() override;

    bool Build(ControlModel& model) override;
    void Show() override;
    void Update(int index, Change change) override;
    void Announce(std::string_view words) override;
    MessageBoxButton ShowMessageBox(std::string_view message, int32_t style,
                                    std::string_view caption) override;
    int RunMessageLoop() override;
    void ReportFatalError(std::string_view what) override;

    // ---- What the page asks, synchronously, between events.

    // The window's decision on a key: an index to move the focus to, or one of the codes below.
    int DecideKeyFor(int windowKey, int32_t modifiers, int focused) const;
    // What the insertion rule accepts of `inserted` (UTF-8) into edit box `index`, which keeps
    // `kept` (UTF-8) of its text: the characters to insert, UTF-8.
    std::string Accept(int index, std::string_view kept, std::string_view inserted, int how) const;
    // The screen's device pixels per window pixel changed: the labels are painted afresh.
    void SetPixelRatio(double ratio);
    // The colours the page is shown with changed (forced colours on or off): the labels, whose
    // ink and ground follow the system's colours, are painted afresh.
    void ColoursChanged();
    // Edit box `index` shows `shown` (UTF-8) after a change the user made: the model's text.
    void BoxChanged(int index, std::string_view shown);

private:
    void PaintLabel(int index);
    void ApplyAccessibleTexts(int index);
    // Window position of a control's top-left corner, through the group boxes above it.
    void WindowOrigin(int index, int& x, int& y) const;

    ControlModel* model_ = nullptr;
    FormTree tree_;
    bool built_ = false;
    double ratio_ = 1.0;
    std::vector<uint8_t> pixels_;  // the last painted label's pixels, RGBA
};

// DecideKeyFor's answers besides an index.
inline constexpr int kKeyPassOn = -1;
inline constexpr int kKeyConsume = -2;
inline constexpr int kKeyClose = -3;

}  // namespace qorvel::ui::web
