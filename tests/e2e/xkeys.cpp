// xkeys -- presses physical keys on an X display through XTest, by X keycode (Linux key code
// + 8), and switches the keyboard layout group; unlike xdotool it types the keys of any layout.
// Used by the window's end-to-end test under Xvfb.
//
//   xkeys [tap CODE | down CODE | up CODE | group N | sleep MS | close WINDOW | row X,Y,N]...
//
// `close` asks a window to close as a window manager's close button does (WM_DELETE_WINDOW);
// `row` prints N screen pixels from (X,Y) rightwards as #RRGGBB, one line.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// One 8-bit channel of a TrueColor pixel.
unsigned channel(unsigned long pixel, unsigned long mask) {
  if (!mask) return 0;
  while (!(mask & 1)) {
    mask >>= 1;
    pixel >>= 1;
  }
  return static_cast<unsigned>((pixel & mask) * 255 / mask);
}

bool print_row(Display* display, const char* request) {
  int x = 0, y = 0, n = 0;
  if (std::sscanf(request, "%d,%d,%d", &x, &y, &n) != 3 || n <= 0) return false;
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, n, 1, AllPlanes, ZPixmap);
  if (!image) return false;
  for (int i = 0; i < n; ++i) {
    const unsigned long p = XGetPixel(image, i, 0);
    std::printf("%s#%02X%02X%02X", i ? " " : "", channel(p, image->red_mask),
                channel(p, image->green_mask), channel(p, image->blue_mask));
  }
  std::printf("\n");
  XDestroyImage(image);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "xkeys: cannot open the display\n");
    return 2;
  }
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string verb = argv[i];
    const int n = std::atoi(argv[i + 1]);
    if (verb == "tap") {
      XTestFakeKeyEvent(display, n, True, 0);
      XTestFakeKeyEvent(display, n, False, 0);
    } else if (verb == "down" || verb == "up") {
      XTestFakeKeyEvent(display, n, verb == "down", 0);
    } else if (verb == "group") {
      XkbLockGroup(display, XkbUseCoreKbd, n);
    } else if (verb == "close") {
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = std::strtoul(argv[i + 1], nullptr, 0);
      e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
      e.xclient.format = 32;
      e.xclient.data.l[0] = XInternAtom(display, "WM_DELETE_WINDOW", False);
      e.xclient.data.l[1] = CurrentTime;
      XSendEvent(display, e.xclient.window, False, NoEventMask, &e);
    } else if (verb == "row") {
      if (!print_row(display, argv[i + 1])) {
        std::fprintf(stderr, "xkeys: cannot read pixels at %s\n", argv[i + 1]);
        return 2;
      }
    } else if (verb == "sleep") {
      XSync(display, False);
      std::this_thread::sleep_for(std::chrono::milliseconds(n));
    } else {
      std::fprintf(stderr, "xkeys: unknown word %s\n", verb.c_str());
      return 2;
    }
    XSync(display, False);
  }
  XCloseDisplay(display);
  return 0;
}
