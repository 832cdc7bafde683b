#include "core/editor.h"

#include "core/drawing_mode.h"
#include "core/menu.h"
#include "core/startup.h"

namespace zgr {

Editor::Editor(rt::Runtime& runtime) : rt(runtime), gfx(runtime.gfx) {
  bank_image.reserve(6);
  for (int i = 0; i <= 5; ++i) bank_image.emplace_back(i == 0 ? 0 : rt::ImageBuffer::kWholeScreen);
}

void Editor::run() {
  start_up(*this);
  // Modes hand over by value, so any number of mode changes runs at the same depth.
  Next next = Next::OpenMenu;
  for (;;) {
    switch (next) {
      case Next::Drawing:
        next = enter_drawing_mode(*this);
        break;
      case Next::OpenMenu:
        next = open_menu(*this);
        break;
      case Next::MenuLoop:
        next = menu_loop(*this);
        break;
    }
  }
}

void Editor::poll_key() { state.last_key = rt.keys.INKEY(); }

void Editor::wait_key() {
  do {
    poll_key();
  } while (state.last_key.empty());
}

}  // namespace zgr
