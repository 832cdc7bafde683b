#include "runtime/window/x11_quirks.h"

#include <dlfcn.h>

#include <cstdlib>

namespace zgr::rt::window {
namespace {

// The leading fields of Xlib's XErrorEvent (a stable part of libX11's ABI); SDL loads libX11 at
// run time, so the program neither links it nor needs its headers.
struct XErrorEventStart {
  int type;
  void* display;
  unsigned long resource_id;
  unsigned long serial;
  unsigned char error_code;
  unsigned char request_code;
  unsigned char minor_code;
};
using XErrorHandler = int (*)(void* display, XErrorEventStart* event);
using SetErrorHandler = XErrorHandler (*)(XErrorHandler);

constexpr unsigned char kBadWindow = 3, kSendEventRequest = 25;

XErrorHandler previous_handler = nullptr;

int drop_late_wakeups(void* display, XErrorEventStart* event) {
  if (event->error_code == kBadWindow && event->request_code == kSendEventRequest) return 0;
  return previous_handler ? previous_handler(display, event) : 0;
}

}  // namespace

void tolerate_late_wakeups() {
  if (previous_handler || !std::getenv("DISPLAY")) return;
  // Loaded here, before SDL loads the same library: SDL keeps the handler it finds and puts it
  // back just before it closes its connections, which is when the late error is read.
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY);
  if (!x11) return;
  const auto set = reinterpret_cast<SetErrorHandler>(dlsym(x11, "XSetErrorHandler"));
  if (set) previous_handler = set(drop_late_wakeups);
}

}  // namespace zgr::rt::window
