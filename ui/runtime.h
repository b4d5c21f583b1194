// Start-up and shutdown of the program, and the services' global state.
//
// The entry calls StartServices, SetEndRoutine, LoadWindow and RunMessageLoop in that order
// (RunProgram does exactly this). Without a backend the runtime is headless: message boxes
// are recorded and answered with OK, and tests drive the model directly.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "services/services.h"
#include "ui/backend.h"
#include "ui/control_model.h"

namespace qorvel::ui {

// A message box as it was shown: texts in GBK, the style with its modality bit set.
struct ShownMessageBox {
    std::string message;
    int32_t style = 0;
    std::string caption;
    friend bool operator==(const ShownMessageBox&, const ShownMessageBox&) = default;
};

// Prepares the services: the form of MainWindow with its bindings attached to `handlers`.
// `backend` may be null for a headless run. A binding whose handler is missing is fatal.
void StartServices(Backend* backend, std::span<const HandlerEntry> handlers);

// Registers the routine that runs once when the program ends normally.
void SetEndRoutine(void (*routine)());

// Builds the window while events are held, then shows it. An unknown window or a window that
// cannot be built is fatal.
void LoadWindow(WindowId window);

// Delivers events until the window is destroyed; returns the quit code (0). Returns at once
// when no window exists. Headless, the window is simply destroyed.
int RunMessageLoop();

// The whole life of the program: the four steps above, then the end routine and release of
// the services. Returns the process exit code.
int RunProgram(Backend* backend, std::span<const HandlerEntry> handlers);

// Releases the services without running the end routine (tests use this between cases).
void StopServices();

// Whether a window is loaded.
bool WindowLoaded();

// The model of the loaded window. Only valid between StartServices and StopServices.
ControlModel& Model();

// Message boxes shown so far by a headless run, which answers each with OK. With a backend
// nothing is recorded: the list stays empty.
const std::vector<ShownMessageBox>& ShownMessageBoxes();
void ClearShownMessageBoxes();

// The style a message box is shown with: task-modal unless system-modal is asked for.
constexpr int32_t ShownStyle(int32_t style) {
    return (style & style::SystemModal) != 0 ? style : (style | style::TaskModal);
}

// The number the services return for the button that closed a box.
constexpr int32_t MessageBoxResult(MessageBoxButton button) {
    switch (button) {
        case MessageBoxButton::Ok: return 0;
        case MessageBoxButton::Cancel: return 1;
        case MessageBoxButton::Abort: return 2;
        case MessageBoxButton::Retry: return 3;
        case MessageBoxButton::Ignore: return 4;
        case MessageBoxButton::Yes: return 5;
        case MessageBoxButton::No: return 6;
        case MessageBoxButton::Other: return 0;
    }
    return 0;
}

// Ends the program after a request the services cannot meet: an error report (the backend's
// error box, or a line on standard error headless) and exit code -1, without the end routine.
[[noreturn]] void FatalFailure(std::string_view what);

}  // namespace qorvel::ui
