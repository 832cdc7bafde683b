// browser_backend.h -- the editor's back end in a web page: display memory on the page's canvas,
// the page's keyboard events as PC key events, waits that hand the thread back to the browser.
// The only place of the editor that knows it runs in a browser.
#pragma once

#include <memory>

#include "runtime/backend.h"
#include "runtime/frame.h"

namespace zgr::rt {

// The page's canvas and keyboard as set up by the page's script (zgr_pre.js).
std::unique_ptr<Backend> open_browser_backend();

// The default palette in the byte order of the canvas's pixels (RGBA in memory).
Palette canvas_palette();

}  // namespace zgr::rt
