#include "ui/qt/display_probe.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <fcntl.h>
#include <unistd.h>

#include <wayland-client.h>
#include <xcb/xcb.h>

namespace qorvel::ui::qt {
namespace {

// The X connections that answered, kept open until Qt has its own: an X server resets when its
// last client leaves (a bare Xvfb does), and for that while turns the next client away.
std::vector<xcb_connection_t*>& HeldConnections() {
    static std::vector<xcb_connection_t*> held;
    return held;
}

bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// Whether Qt would try Wayland with no platform chosen: in a Wayland session, or where a
// compositor is named.
bool InWaylandSession() {
    const char* session = std::getenv("XDG_SESSION_TYPE");
    return std::getenv("WAYLAND_DISPLAY") != nullptr || (session != nullptr && std::strcmp(session, "wayland") == 0);
}

bool XAnswers(std::string* refusal) { return IsSet("DISPLAY") && XDisplayAnswers(std::getenv("DISPLAY"), refusal); }

// The platforms QT_QPA_PLATFORM lists, in order ("name:arguments;name...").
std::vector<std::string> PlatformsChosen(const std::string& list) {
    std::vector<std::string> platforms;
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find(';', start), list.size());
        const std::string entry = list.substr(start, end - start);
        platforms.push_back(entry.substr(0, entry.find(':')));
        start = end + 1;
    }
    return platforms;
}

// Whether one of the platforms the user chose can open a window: Qt aborts when none can.
bool ChosenPlatformAvailable(const std::string& list, std::string* refusal) {
    for (const std::string& platform : PlatformsChosen(list)) {
        if (platform == "xcb") {
            if (XAnswers(refusal)) return true;
        } else if (platform.rfind("wayland", 0) == 0) {
            if (ProbeWayland() != WaylandAnswer::None) return true;
        } else if (!platform.empty()) {
            return true;  // offscreen, vnc, eglfs and the like need no desktop session
        }
    }
    return false;
}

}  // namespace

std::optional<Platform> PlatformFor(WaylandAnswer wayland, bool xAnswers) {
    if (wayland == WaylandAnswer::WithServerDecorations) return Platform::Wayland;
    if (xAnswers) return Platform::X11;
    if (wayland == WaylandAnswer::WithoutServerDecorations) return Platform::Wayland;
    return std::nullopt;
}

bool XDisplayAnswers(const char* name, std::string* refusal) {
    // libxcb writes the reason a server gives for turning the client away to stderr itself:
    // it is caught in a pipe (the reason is short) for the program's own one line.
    int caught[2] = {-1, -1};
    const int kept = pipe2(caught, O_CLOEXEC | O_NONBLOCK) == 0 ? dup(STDERR_FILENO) : -1;
    if (kept >= 0) dup2(caught[1], STDERR_FILENO);
    // libxcb reads the authority file as Qt's X platform will.
    xcb_connection_t* connection = xcb_connect(name, nullptr);
    const bool answered = xcb_connection_has_error(connection) == 0;
    if (answered) {
        HeldConnections().push_back(connection);
    } else {
        xcb_disconnect(connection);
    }
    if (kept >= 0) {
        dup2(kept, STDERR_FILENO);
        close(kept);
        char reason[512];
        const ssize_t length = read(caught[0], reason, sizeof(reason));
        if (refusal != nullptr && length > 0) {
            *refusal = std::string(reason, static_cast<std::size_t>(length));
            while (!refusal->empty() && std::isspace(static_cast<unsigned char>(refusal->back())) != 0) refusal->pop_back();
        }
    }
    for (const int end : caught) {
        if (end >= 0) close(end);
    }
    return answered;
}

void ReleaseProbeConnections() {
    for (xcb_connection_t* connection : HeldConnections()) xcb_disconnect(connection);
    HeldConnections().clear();
}

WaylandAnswer ProbeWayland() {
    // A connection the parent handed over can be taken only once: it is Qt's.
    if (IsSet("WAYLAND_SOCKET")) return WaylandAnswer::WithServerDecorations;
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) return WaylandAnswer::None;
    bool decorations = false;
    static const wl_registry_listener listener = {
        [](void* found, wl_registry*, uint32_t, const char* interface, uint32_t) {
            if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) *static_cast<bool*>(found) = true;
        },
        [](void*, wl_registry*, uint32_t) {},
    };
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &decorations);
    // A socket that accepts but speaks no Wayland is no compositor.
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    if (!answered) return WaylandAnswer::None;
    return decorations ? WaylandAnswer::WithServerDecorations : WaylandAnswer::WithoutServerDecorations;
}

std::optional<std::string> ChooseQtPlatform(std::string* refusal) {
    if (IsSet("QT_QPA_PLATFORM")) {
        const std::string chosen = std::getenv("QT_QPA_PLATFORM");
        if (!ChosenPlatformAvailable(chosen, refusal)) return std::nullopt;
        return chosen;
    }
    const WaylandAnswer wayland = InWaylandSession() ? ProbeWayland() : WaylandAnswer::None;
    // The X display is asked only when its answer can change the choice.
    const bool x = wayland != WaylandAnswer::WithServerDecorations && XAnswers(refusal);
    const std::optional<Platform> platform = PlatformFor(wayland, x);
    if (!platform) return std::nullopt;
    return *platform == Platform::Wayland ? "wayland" : "xcb";
}

}  // namespace qorvel::ui::qt
