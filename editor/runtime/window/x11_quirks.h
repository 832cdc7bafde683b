// x11_quirks.h -- what the window back end does about X11 behaviour SDL leaves to the program.
// Used by the SDL window before SDL starts.
#pragma once

namespace zgr::rt::window {

// SDL wakes its event wait by sending an event to the window over a second X connection; one
// sent just before the window is destroyed can reach the server after the window is gone, and
// the BadWindow error read when SDL closes that connection would make Xlib end the program with
// status 1. Such errors are dropped; every other error goes to the handler there was before.
// Does nothing without an X display.
void tolerate_late_wakeups();

}  // namespace zgr::rt::window
