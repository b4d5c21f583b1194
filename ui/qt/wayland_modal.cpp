#include "ui/qt/wayland_modal.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qorvel::ui::qt {
namespace {

// gtk_shell1, GTK's own extension that mutter offers, as far as used here: a gtk_surface1
// for a wl_surface, its set_modal, and (from version 4) its release, after which the window
// stays modal. Each list runs in the protocol's order up to the last message used (a request's
// number is its place), the events complete up to version 4, as the client library ends the
// connection on an event its interface lacks.
const wl_interface* kNoTypes[6] = {};

const wl_message kSurfaceRequests[] = {
    {"set_dbus_properties", "?s?s?s?s?s?s", kNoTypes},
    {"set_modal", "", kNoTypes},
    {"unset_modal", "", kNoTypes},
    {"present", "u", kNoTypes},
    {"request_focus", "3?s", kNoTypes},
    {"release", "4", kNoTypes},
};
const wl_message kSurfaceEvents[] = {{"configure", "a", kNoTypes}, {"configure_edges", "2a", kNoTypes}};
constexpr uint32_t kVersion = 4;
const wl_interface kGtkSurface = {"gtk_surface1", kVersion, 6, kSurfaceRequests, 2, kSurfaceEvents};
constexpr uint32_t kSetModal = 1;
constexpr uint32_t kRelease = 5;
constexpr uint32_t kReleaseSince = 4;

const wl_interface* kGetSurfaceTypes[] = {&kGtkSurface, &wl_surface_interface};
const wl_message kShellRequests[] = {{"get_gtk_surface", "no", kGetSurfaceTypes}};
const wl_message kShellEvents[] = {{"capabilities", "u", kNoTypes}};
const wl_interface kGtkShell = {"gtk_shell1", kVersion, 1, kShellRequests, 1, kShellEvents};
constexpr uint32_t kGetGtkSurface = 0;

// wlroots' foreign toplevel management, version 1, which sway offers: a handle for each window
// of the session, with its title and app id, and an activate request that focuses and raises
// it whatever the compositor does with a client's own activation requests (sway only marks the
// window urgent). Requests up to destroy, events complete for version 1.
const wl_interface* kSeatType[] = {&wl_seat_interface};
const wl_interface* kOutputType[] = {&wl_output_interface};
const wl_interface* kRectangleTypes[] = {&wl_surface_interface, nullptr, nullptr, nullptr, nullptr};
const wl_message kToplevelRequests[] = {
    {"set_maximized", "", kNoTypes},   {"unset_maximized", "", kNoTypes}, {"set_minimized", "", kNoTypes},
    {"unset_minimized", "", kNoTypes}, {"activate", "o", kSeatType},      {"close", "", kNoTypes},
    {"set_rectangle", "oiiii", kRectangleTypes}, {"destroy", "", kNoTypes},
};
const wl_message kToplevelEvents[] = {
    {"title", "s", kNoTypes},          {"app_id", "s", kNoTypes}, {"output_enter", "o", kOutputType},
    {"output_leave", "o", kOutputType}, {"state", "a", kNoTypes},  {"done", "", kNoTypes},
    {"closed", "", kNoTypes},
};
const wl_interface kToplevel = {"zwlr_foreign_toplevel_handle_v1", 1, 8, kToplevelRequests, 7, kToplevelEvents};
constexpr uint32_t kActivate = 4;
constexpr uint32_t kDestroyToplevel = 7;

const wl_interface* kNewToplevelType[] = {&kToplevel};
const wl_message kToplevelManagerRequests[] = {{"stop", "", kNoTypes}};
const wl_message kToplevelManagerEvents[] = {{"toplevel", "n", kNewToplevelType}, {"finished", "", kNoTypes}};
const wl_interface kToplevelManager = {"zwlr_foreign_toplevel_manager_v1", 1, 1, kToplevelManagerRequests, 2,
                                       kToplevelManagerEvents};

// The session's windows as the compositor announces them, kept until each closes.
struct Toplevel {
    wl_proxy* handle;
    std::string title;
    std::string appId;
};
std::vector<std::unique_ptr<Toplevel>> toplevels;

void Forget(wl_proxy* handle) {
    std::erase_if(toplevels, [handle](const auto& toplevel) { return toplevel->handle == handle; });
    wl_proxy_marshal_flags(handle, kDestroyToplevel, nullptr, 1, WL_MARSHAL_FLAG_DESTROY);
}

// A listener is a table of functions, one an event, in the protocol's order.
template <typename Listener>
void Listen(wl_proxy* proxy, const Listener& listener, void* data) {
    wl_proxy_add_listener(proxy, reinterpret_cast<void (**)(void)>(const_cast<Listener*>(&listener)), data);
}

struct ToplevelListener {
    void (*title)(void*, wl_proxy*, const char*);
    void (*appId)(void*, wl_proxy*, const char*);
    void (*outputEnter)(void*, wl_proxy*, wl_proxy*);
    void (*outputLeave)(void*, wl_proxy*, wl_proxy*);
    void (*state)(void*, wl_proxy*, wl_array*);
    void (*done)(void*, wl_proxy*);
    void (*closed)(void*, wl_proxy*);
};
const ToplevelListener kToplevelListener = {
    [](void* toplevel, wl_proxy*, const char* title) { static_cast<Toplevel*>(toplevel)->title = title; },
    [](void* toplevel, wl_proxy*, const char* appId) { static_cast<Toplevel*>(toplevel)->appId = appId; },
    [](void*, wl_proxy*, wl_proxy*) {},
    [](void*, wl_proxy*, wl_proxy*) {},
    [](void*, wl_proxy*, wl_array*) {},
    [](void*, wl_proxy*) {},
    [](void*, wl_proxy* handle) { Forget(handle); },
};

struct ToplevelManagerListener {
    void (*toplevel)(void*, wl_proxy*, wl_proxy*);
    void (*finished)(void*, wl_proxy*);
};
const ToplevelManagerListener kToplevelManagerListener = {
    [](void*, wl_proxy*, wl_proxy* handle) {
        auto& toplevel = *toplevels.emplace_back(std::make_unique<Toplevel>(Toplevel{handle, {}, {}}));
        Listen(handle, kToplevelListener, &toplevel);
    },
    [](void*, wl_proxy*) {},
};

// The platform interface's virtual functions are Qt's private ABI: used only with the Qt the
// program was built against.
QPlatformNativeInterface* NativeInterface() {
    if (std::strcmp(qVersion(), QT_VERSION_STR) != 0) return nullptr;
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return nullptr;
    return QGuiApplication::platformNativeInterface();
}

// The compositor's gtk_shell1 and foreign toplevel manager on Qt's connection, looked up once,
// on a queue of its own so that the lookup dispatches nothing of Qt's; then on the default
// queue, which Qt dispatches (gtk_shell1's events, with no listener, are dropped). Released
// with the application, before Qt closes the connection.
struct Globals {
    wl_proxy* gtkShell = nullptr;
    wl_proxy* toplevelManager = nullptr;
};

Globals& Bound(QPlatformNativeInterface& native) {
    static bool looked = false;
    static Globals globals;
    if (looked) return globals;
    looked = true;
    auto* display = static_cast<wl_display*>(native.nativeResourceForIntegration("wl_display"));
    if (display == nullptr) return globals;
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    static const wl_registry_listener listener = {
        [](void* found, wl_registry* offered, uint32_t name, const char* interface, uint32_t version) {
            auto& bound = *static_cast<Globals*>(found);
            if (bound.gtkShell == nullptr && std::strcmp(interface, kGtkShell.name) == 0)
                bound.gtkShell =
                    static_cast<wl_proxy*>(wl_registry_bind(offered, name, &kGtkShell, std::min(version, kVersion)));
            if (bound.toplevelManager == nullptr && std::strcmp(interface, kToplevelManager.name) == 0) {
                bound.toplevelManager = static_cast<wl_proxy*>(wl_registry_bind(offered, name, &kToplevelManager, 1));
                Listen(bound.toplevelManager, kToplevelManagerListener, nullptr);
            }
        },
        [](void*, wl_registry*, uint32_t) {},
    };
    wl_registry_add_listener(registry, &listener, &globals);
    wl_display_roundtrip_queue(display, queue);
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(wrapper);
    // The handles announced so far came on the lookup's queue, as their manager did.
    for (wl_proxy* proxy : {globals.gtkShell, globals.toplevelManager})
        if (proxy != nullptr) wl_proxy_set_queue(proxy, nullptr);
    for (const auto& toplevel : toplevels) wl_proxy_set_queue(toplevel->handle, nullptr);
    wl_event_queue_destroy(queue);
    qAddPostRoutine([] {
        while (!toplevels.empty()) Forget(toplevels.back()->handle);
        if (globals.gtkShell != nullptr) wl_proxy_destroy(globals.gtkShell);
        if (globals.toplevelManager != nullptr) wl_proxy_destroy(globals.toplevelManager);
        globals = {};
    });
    return globals;
}

// Watches the box and its window. mutter creates its window for a surface when the surface
// gets its xdg_toplevel, which Qt does when it shows the window, and places it when the
// first picture comes: so set_modal goes out at the first exposure after each show, before
// Qt paints. Qt makes a new wl_surface at each show, and one surface takes one gtk_surface1
// only: each is let go at once (a version 1 compositor, with no release, keeps its own until
// the program ends).
class ModalMarker final : public QObject {
public:
    ModalMarker(QWidget& box, QPlatformNativeInterface& native) : QObject(&box), box_(box), native_(native) {
        box.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &box_) {
            // The widget's show comes before its window's, whose handle exists by then.
            if (event->type() == QEvent::Show && box_.windowHandle() != nullptr) {
                box_.windowHandle()->installEventFilter(this);
                pending_ = true;
            }
        } else if (event->type() == QEvent::Expose && pending_ && static_cast<QWindow*>(watched)->isExposed()) {
            pending_ = false;
            Mark(*static_cast<QWindow*>(watched));
        }
        return false;
    }

private:
    void Mark(QWindow& window) {
        wl_proxy* shell = Bound(native_).gtkShell;
        auto* surface = static_cast<wl_proxy*>(native_.nativeResourceForWindow("surface", &window));
        if (shell == nullptr || surface == nullptr) return;
        const uint32_t version = wl_proxy_get_version(shell);
        wl_proxy* gtkSurface = wl_proxy_marshal_flags(shell, kGetGtkSurface, &kGtkSurface, version, 0, nullptr, surface);
        if (gtkSurface == nullptr) return;
        wl_proxy_marshal_flags(gtkSurface, kSetModal, nullptr, version, 0);
        if (version >= kReleaseSince)
            wl_proxy_marshal_flags(gtkSurface, kRelease, nullptr, version, WL_MARSHAL_FLAG_DESTROY);
        else
            wl_proxy_destroy(gtkSurface);
    }

    QWidget& box_;
    QPlatformNativeInterface& native_;
    bool pending_ = false;
};

}  // namespace

void MarkModalOnWayland(QWidget& box) {
    if (QPlatformNativeInterface* native = NativeInterface()) {
        Bound(*native);  // before the box shows, so that its window's handle is announced
        new ModalMarker(box, *native);
    }
}

void ActivateOnWayland(QWidget& box) {
    QPlatformNativeInterface* native = NativeInterface();
    if (native == nullptr || Bound(*native).toplevelManager == nullptr) return;
    auto* seat = static_cast<wl_proxy*>(native->nativeResourceForIntegration("wl_seat"));
    if (seat == nullptr) return;
    // The session's windows carry no owner: the box is the one window with its title and the
    // program's app id, or none is activated (another copy of the program may show its own).
    const std::string title = box.windowTitle().toStdString();
    const std::string appId = QGuiApplication::desktopFileName().toStdString();
    const auto isBox = [&](const auto& toplevel) {
        return toplevel->title == title && toplevel->appId == appId;
    };
    const auto found = std::find_if(toplevels.begin(), toplevels.end(), isBox);
    if (found == toplevels.end() || std::count_if(toplevels.begin(), toplevels.end(), isBox) != 1) return;
    wl_proxy_marshal_flags((*found)->handle, kActivate, nullptr, 1, 0, seat);
}

}  // namespace qorvel::ui::qt
