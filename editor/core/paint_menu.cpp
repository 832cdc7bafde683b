/*
 * Hands control straight back to the menu loop, leaving the editor untouched.
 */
#include "core/paint_menu.h"

namespace zgr {

Next open_paint_menu(Editor&) { return Next::MenuLoop; }

}  // namespace zgr
