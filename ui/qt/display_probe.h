#pragma once
// What the program finds of the desktop before Qt starts: Qt aborts when no platform it tries
// can open a window, and on Wayland it cannot tell whether the compositor frames windows.

#include <optional>
#include <string>

namespace qorvel::ui::qt {

// What a Wayland compositor answered, if one did.
enum class WaylandAnswer {
    None,                        // no compositor answers
    WithoutServerDecorations,    // one answers and leaves the frame to the client
    WithServerDecorations,       // one answers and draws the frame (zxdg_decoration_manager_v1)
};

enum class Platform { Wayland, X11 };

// Where the window goes when the user chose no platform: natively on a compositor that draws
// the frame; else on X (through XWayland, in a Wayland session), where the window manager
// draws a frame that knows a fixed window; else on a compositor that leaves the frame to Qt.
std::optional<Platform> PlatformFor(WaylandAnswer wayland, bool xAnswers);

// Connects to the X display named (DISPLAY's form) and reads its set-up: false when nothing
// listens, the server refuses the client (its reason then in `refusal`) or the name is no
// display. A connection that answered stays open until ReleaseProbeConnections.
bool XDisplayAnswers(const char* name, std::string* refusal = nullptr);

// Closes the X connections the probes keep, once Qt has connected: an X server resets when
// its last client leaves, and turns clients away while it does.
void ReleaseProbeConnections();

// Connects to the compositor the Wayland client library finds (WAYLAND_DISPLAY, else
// "wayland-0" in XDG_RUNTIME_DIR) and reads its registry.
WaylandAnswer ProbeWayland();

// The platform to start Qt on: QT_QPA_PLATFORM's value when the user set it, else the name
// (xcb or wayland) PlatformFor gives for what answers; no value when nothing that would be
// tried can open a window (and then an X server's reason for refusing, if one refused, in
// `refusal`).
std::optional<std::string> ChooseQtPlatform(std::string* refusal);

}  // namespace qorvel::ui::qt
