/*
 * Runs the program from start to end around one process-wide record that holds the backend, the
 * control model, the loaded flag, the end routine and the recorded boxes. StartServices fills the
 * record, LoadWindow opens property access once the window is built, and RunMessageLoop closes it
 * again when the loop returns. Handlers reach the model through GetProperty and SetProperty, which
 * work only between those two points. A request that cannot be met goes to FatalFailure, which
 * does not return, so the code after such a check can rely on it.
 */
#include "ui/runtime.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

namespace qorvel::ui {
namespace {

// The caption of a box whose caller gives none: 信息：
constexpr std::string_view kDefaultCaption = "\xD0\xC5\xCF\xA2\xA3\xBA";

// The services' state. One thread runs everything, so plain globals are enough.
struct Services {
    // Borrowed: stopping the services forgets the pointer without deleting the backend. Null means
    // a headless run.
    Backend* backend = nullptr;
    std::unique_ptr<ControlModel> model;
    bool windowLoaded = false;
    void (*endRoutine)() = nullptr;
    std::vector<ShownMessageBox> shown;
};

// The record is made on first use, so FatalFailure works even before StartServices: it finds a
// null backend and writes to standard error.
Services& State() {
    static Services services;
    return services;
}

const char* Describe(PropertyError error) {
    switch (error) {
        case PropertyError::UnknownWindow: return "a property of an unknown window was requested";
        case PropertyError::UnknownControl: return "a property of an unknown control was requested";
        case PropertyError::UnknownProperty: return "a control was asked for a property it does not have";
        case PropertyError::WrongType: return "a property was written with a value of the wrong kind";
        case PropertyError::None: break;
    }
    return "a property request failed";
}

// Stricter than Model(), which needs only started services. The loaded flag is still false while
// the backend builds the window, so a handler that read a property then would end the program.
ControlModel& LoadedModel() {
    Services& services = State();
    if (!services.model || !services.windowLoaded) {
        FatalFailure("a property was requested while MainWindow is not loaded");
    }
    return *services.model;
}

}  // namespace

void FatalFailure(std::string_view what) {
    Services& services = State();
    if (services.backend != nullptr) {
        services.backend->ReportFatalError(what);
    } else {
        // The view need not end in a zero byte, so its length is passed as the precision, which
        // printf takes as an int.
        std::fprintf(stderr, "qorvel: fatal: %.*s\n", static_cast<int>(what.size()), what.data());
    }
    // The end routine is for a normal end only.
    std::exit(-1);
}

void StartServices(Backend* backend, std::span<const HandlerEntry> handlers) {
    Services& services = State();
    // A repeated start drops the previous model, end routine and recorded boxes. The backend is
    // stored before the model is made, so that a failure from here on is reported through it.
    services = Services{};
    services.backend = backend;
    services.model = std::make_unique<ControlModel>(MainWindowForm(), handlers, &FatalFailure);
    services.model->Attach(backend);
    if (!services.model->UnboundHandler().empty()) {
        FatalFailure("the form binds an event to a handler the program does not have");
    }
    // A control left under the window would stand where its group box's coordinates put it.
    if (!TreeOf(services.model->Form()).misplaced.empty()) {
        FatalFailure("the form puts a control under a parent that is not a group box made before it");
    }
}

void SetEndRoutine(void (*routine)()) { State().endRoutine = routine; }

void LoadWindow(WindowId window) {
    Services& services = State();
    if (!services.model) FatalFailure("LoadWindow was called before StartServices");
    if (window != services.model->Form().window.identity) {
        FatalFailure("LoadWindow was asked for a window the program does not have");
    }
    services.model->HoldEvents(true);
    // Headless there is nothing to build, and the short circuit counts that as success.
    const bool built = services.backend == nullptr || services.backend->Build(*services.model);
    services.model->HoldEvents(false);
    if (!built) FatalFailure("the main window could not be built");
    services.windowLoaded = true;
    if (services.backend != nullptr) services.backend->Show();
}

int RunMessageLoop() {
    Services& services = State();
    if (!services.windowLoaded) return 0;
    const int code = services.backend != nullptr ? services.backend->RunMessageLoop() : 0;
    // The window has been destroyed: properties can no longer be reached.
    services.windowLoaded = false;
    return code;
}

int RunProgram(Backend* backend, std::span<const HandlerEntry> handlers) {
    try {
        StartServices(backend, handlers);
        SetEndRoutine([] {});  // nothing to save: the board lives only as long as the window
        LoadWindow(MainWindow);
        const int code = RunMessageLoop();
        // Must come before StopServices, which clears the pointer. The routine may still use
        // Model(), but the window is no longer loaded, so a property request from it would be
        // fatal.
        if (State().endRoutine != nullptr) State().endRoutine();
        StopServices();
        return code;
    } catch (const std::bad_alloc&) {
        FatalFailure("out of memory");
    }
}

// Destroys the model, so a reference obtained from Model() must not be used afterwards.
void StopServices() { State() = Services{}; }

bool WindowLoaded() { return State().windowLoaded; }

ControlModel& Model() {
    Services& services = State();
    if (!services.model) FatalFailure("the services are not started");
    return *services.model;
}

const std::vector<ShownMessageBox>& ShownMessageBoxes() { return State().shown; }

void ClearShownMessageBoxes() { State().shown.clear(); }

}  // namespace qorvel::ui

namespace qorvel {

PropertyValue GetProperty(WindowId window, ControlId control, int32_t number) {
    ui::PropertyError error = ui::PropertyError::None;
    PropertyValue value = ui::LoadedModel().Get(window, control, number, error);
    // The error is checked before the value is handed out, so a caller never receives the result
    // of a failed request.
    if (error != ui::PropertyError::None) ui::FatalFailure(ui::Describe(error));
    return value;
}

void SetProperty(WindowId window, ControlId control, int32_t number, PropertyValue value) {
    ui::PropertyError error = ui::PropertyError::None;
    ui::LoadedModel().Set(window, control, number, std::move(value), error);
    if (error != ui::PropertyError::None) ui::FatalFailure(ui::Describe(error));
}

void ReleaseText(Text& text) noexcept { text.reset(); }

int32_t ShowMessageBox(std::string_view message, int32_t boxStyle,
                       std::optional<std::string_view> caption) {
    ui::Services& services = ui::State();
    const int32_t shownStyle = ui::ShownStyle(boxStyle);
    // Only an absent caption gets the default; an empty one that was given stays empty.
    const std::string_view shownCaption = caption.value_or(ui::kDefaultCaption);
    if (services.backend != nullptr) {
        return ui::MessageBoxResult(services.backend->ShowMessageBox(message, shownStyle, shownCaption));
    }
    // Headless there is nobody to answer, so the box is kept for the tests to read. A real
    // window keeps nothing of a box once it is closed.
    services.shown.push_back({std::string(message), shownStyle, std::string(shownCaption)});
    // Ok maps to 0, so headless callers see the same number as when a user presses OK.
    return ui::MessageBoxResult(ui::MessageBoxButton::Ok);
}

}  // namespace qorvel
