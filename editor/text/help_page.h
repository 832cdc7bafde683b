// help_page.h -- the help page shown from the menu.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/editor.h"

namespace zgr {

// Shows the help page until Esc, then puts the picture back; returns into the menu loop.
void show_help_page(Editor& ed);

}  // namespace zgr
