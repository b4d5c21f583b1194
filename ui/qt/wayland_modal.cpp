#include "ui/qt/wayland_modal.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QAbstractNativeEventFilter>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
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

// The compositor's gtk_shell1 and foreign toplevel manager. Natively, on Qt's connection,
// looked up once on a queue of its own so that the lookup dispatches nothing of Qt's, then on
// the default queue, which Qt dispatches (gtk_shell1's events, with no listener, are
// dropped). Through XWayland, where Qt speaks only X, on a connection of the program's own
// to the compositor named by WAYLAND_DISPLAY, with a seat of its own, its events read as they
// come from the event loop. Released with the application, before Qt closes its connection.
struct Globals {
    wl_display* own = nullptr;
    QSocketNotifier* reader = nullptr;
    wl_proxy* gtkShell = nullptr;
    wl_proxy* toplevelManager = nullptr;
    wl_proxy* seat = nullptr;
};

void Release(Globals& globals) {
    while (!toplevels.empty()) Forget(toplevels.back()->handle);
    for (wl_proxy* proxy : {globals.gtkShell, globals.toplevelManager, globals.seat})
        if (proxy != nullptr) wl_proxy_destroy(proxy);
    delete globals.reader;
    if (globals.own != nullptr) wl_display_disconnect(globals.own);
    globals = {};
}

// Binds what `globals` lacks among the globals `display` offers, on `queue`, and waits for the
// toplevel handles announced so far.
void LookUp(wl_display* display, wl_event_queue* queue, Globals& globals) {
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    static const wl_registry_listener listener = {
        [](void* found, wl_registry* offered, uint32_t name, const char* interface, uint32_t version) {
            auto& bound = *static_cast<Globals*>(found);
            const auto bind = [&](const wl_interface& wanted, uint32_t upTo) {
                return static_cast<wl_proxy*>(wl_registry_bind(offered, name, &wanted, std::min(version, upTo)));
            };
            if (bound.own == nullptr && bound.gtkShell == nullptr && std::strcmp(interface, kGtkShell.name) == 0)
                bound.gtkShell = bind(kGtkShell, kVersion);
            if (bound.own != nullptr && bound.seat == nullptr && std::strcmp(interface, wl_seat_interface.name) == 0)
                bound.seat = bind(wl_seat_interface, 1);
            if (bound.toplevelManager == nullptr && std::strcmp(interface, kToplevelManager.name) == 0) {
                bound.toplevelManager = bind(kToplevelManager, 1);
                Listen(bound.toplevelManager, kToplevelManagerListener, nullptr);
            }
        },
        [](void*, wl_registry*, uint32_t) {},
    };
    wl_registry_add_listener(registry, &listener, &globals);
    const auto roundtrip = [&] {
        queue != nullptr ? wl_display_roundtrip_queue(display, queue) : wl_display_roundtrip(display);
    };
    roundtrip();
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(wrapper);
    if (globals.toplevelManager != nullptr) roundtrip();
}

Globals& Bound(QPlatformNativeInterface& native) {
    static bool looked = false;
    static Globals globals;
    if (looked) return globals;
    looked = true;
    auto* display = static_cast<wl_display*>(native.nativeResourceForIntegration("wl_display"));
    if (display == nullptr) return globals;
    wl_event_queue* queue = wl_display_create_queue(display);
    LookUp(display, queue, globals);
    // The handles announced so far came on the lookup's queue, as their manager did.
    for (wl_proxy* proxy : {globals.gtkShell, globals.toplevelManager})
        if (proxy != nullptr) wl_proxy_set_queue(proxy, nullptr);
    for (const auto& toplevel : toplevels) wl_proxy_set_queue(toplevel->handle, nullptr);
    wl_event_queue_destroy(queue);
    qAddPostRoutine([] { Release(globals); });
    return globals;
}

// Through XWayland, the compositor's foreign toplevel manager on the program's own
// connection; an empty set where no compositor answers or it offers no manager, so that
// nothing changes on X11 alone.
Globals& BoundThroughXWayland() {
    static bool looked = false;
    static Globals globals;
    if (looked) return globals;
    looked = true;
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (name == nullptr || *name == '\0' || QGuiApplication::platformName() != QLatin1String("xcb")) return globals;
    globals.own = wl_display_connect(nullptr);
    if (globals.own == nullptr) return globals;
    LookUp(globals.own, nullptr, globals);
    if (globals.toplevelManager == nullptr || globals.seat == nullptr) {
        Release(globals);
        return globals;
    }
    // The compositor keeps telling of the session's windows: read as it comes, so that its
    // messages never pile up unread; a connection that fails is left alone. Only what has
    // come is read: a round trip may have read it already, and a blocking read would then
    // freeze the program until the compositor next speaks.
    globals.reader = new QSocketNotifier(wl_display_get_fd(globals.own), QSocketNotifier::Read);
    QObject::connect(globals.reader, &QSocketNotifier::activated, [] {
        while (wl_display_prepare_read(globals.own) != 0) wl_display_dispatch_pending(globals.own);
        if (wl_display_read_events(globals.own) < 0 || wl_display_dispatch_pending(globals.own) < 0)
            globals.reader->setEnabled(false);
    });
    qAddPostRoutine([] { Release(globals); });
    return globals;
}

// The class of an X window's WM_CLASS, which is what sway gives as an XWayland window's app id.
std::string XWindowClass(QWidget& window) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return {};
    xcb_connection_t* connection = x11->connection();
    const xcb_get_property_cookie_t cookie = xcb_get_property(
        connection, 0, static_cast<xcb_window_t>(window.winId()), XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply) return {};
    const std::string both(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           xcb_get_property_value_length(reply.get()));
    // The instance, then the class, each ending in a zero.
    const size_t end = both.find('\0');
    if (end == std::string::npos) return {};
    std::string windowClass = both.substr(end + 1);
    if (const size_t classEnd = windowClass.find('\0'); classEnd != std::string::npos) windowClass.resize(classEnd);
    return windowClass;
}

// Asks the compositor to focus and raise the one window of the session with `title` and
// `appId`, if exactly one matches. The session's windows carry no owner, so another copy of
// the program, which may show its own box, keeps it.
void ActivateMatching(const std::string& title, const std::string& appId, wl_proxy* seat) {
    const auto matches = [&](const auto& toplevel) { return toplevel->title == title && toplevel->appId == appId; };
    const auto found = std::find_if(toplevels.begin(), toplevels.end(), matches);
    if (found == toplevels.end() || std::count_if(toplevels.begin(), toplevels.end(), matches) != 1) return;
    wl_proxy_marshal_flags((*found)->handle, kActivate, nullptr, 1, 0, seat);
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
    ActivateMatching(box.windowTitle().toStdString(), QGuiApplication::desktopFileName().toStdString(), seat);
}

namespace {

// Watches for the box's window (the one it belongs to) taking the X input focus while the box
// is open, as it does when clicked: sway focuses and raises a clicked window. Qt's X platform
// then only asks the window manager to activate the box, which sway answers by marking it
// urgent.
class XWaylandRaiser final : public QObject, public QAbstractNativeEventFilter {
public:
    XWaylandRaiser(QWidget& box, QWidget& window) : QObject(&box), box_(box), window_(window) {
        qApp->installNativeEventFilter(this);
    }
    ~XWaylandRaiser() override { qApp->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || !box_.isVisible()) return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & ~0x80) != XCB_FOCUS_IN) return false;
        const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
        if (focus->event != static_cast<xcb_window_t>(window_.winId()) || focus->detail == XCB_NOTIFY_DETAIL_POINTER)
            return false;
        // Once Qt has handled the event.
        QTimer::singleShot(0, this, [this] {
            if (box_.isVisible()) Activate();
        });
        return false;
    }

private:
    void Activate() {
        Globals& globals = BoundThroughXWayland();
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        // The box's title may have reached the compositor only now.
        if (x11 == nullptr || globals.own == nullptr || wl_display_roundtrip(globals.own) < 0) return;
        ActivateMatching(box_.windowTitle().toStdString(), XWindowClass(box_), globals.seat);
        wl_display_flush(globals.own);
        // sway's X window manager may hand the X focus back to the window after it has
        // focused the box (it lets the windows of one program pass the focus among them), and
        // when sway already has the box focused, asking again changes nothing: so the box
        // takes the X focus itself too, which that window manager lets it. At the current
        // time: Qt's last event time may be older than the window manager's last change, and
        // the server would then ignore it.
        xcb_set_input_focus(x11->connection(), XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(box_.winId()),
                            XCB_CURRENT_TIME);
        xcb_flush(x11->connection());
    }

    QWidget& box_;
    QWidget& window_;
};

}  // namespace

void KeepOverThroughXWayland(QWidget& box, QWidget& window) {
    if (BoundThroughXWayland().own != nullptr) new XWaylandRaiser(box, window);
}

}  // namespace qorvel::ui::qt
