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

// The platform interface's virtual functions are Qt's private ABI: used only with the Qt the
// program was built against.
QPlatformNativeInterface* NativeInterface() {
    if (std::strcmp(qVersion(), QT_VERSION_STR) != 0) return nullptr;
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return nullptr;
    return QGuiApplication::platformNativeInterface();
}

// The compositor's gtk_shell1 on Qt's connection, looked up once, on a queue of its own so
// that the lookup dispatches nothing of Qt's; then on the default queue, which Qt dispatches
// (its events, with no listener, are dropped). Released with the application, before Qt
// closes the connection.
wl_proxy* GtkShell(QPlatformNativeInterface& native) {
    static bool looked = false;
    static wl_proxy* shell = nullptr;
    if (looked) return shell;
    looked = true;
    auto* display = static_cast<wl_display*>(native.nativeResourceForIntegration("wl_display"));
    if (display == nullptr) return nullptr;
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    static const wl_registry_listener listener = {
        [](void* found, wl_registry* offered, uint32_t name, const char* interface, uint32_t version) {
            auto*& bound = *static_cast<wl_proxy**>(found);
            if (bound == nullptr && std::strcmp(interface, kGtkShell.name) == 0)
                bound = static_cast<wl_proxy*>(wl_registry_bind(offered, name, &kGtkShell, std::min(version, kVersion)));
        },
        [](void*, wl_registry*, uint32_t) {},
    };
    wl_registry_add_listener(registry, &listener, &shell);
    wl_display_roundtrip_queue(display, queue);
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(wrapper);
    if (shell != nullptr) {
        wl_proxy_set_queue(shell, nullptr);
        qAddPostRoutine([] {
            wl_proxy_destroy(shell);
            shell = nullptr;
        });
    }
    wl_event_queue_destroy(queue);
    return shell;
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
        wl_proxy* shell = GtkShell(native_);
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
    if (QPlatformNativeInterface* native = NativeInterface()) new ModalMarker(box, *native);
}

}  // namespace qorvel::ui::qt
