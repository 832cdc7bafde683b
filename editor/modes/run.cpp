// The mode trampoline: start-up, then each mode, command or tool for the Next the last one gave.
// It sits above every folder of the editor, since it starts them all.
#include "files/save_load.h"
#include "modes/drawing_mode.h"
#include "modes/menu.h"
#include "modes/paint_menu.h"
#include "modes/startup.h"
#include "text/prompts.h"
#include "tools/block_tool.h"
#include "tools/circle_tool.h"

namespace zgr {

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
      case Next::BlockTool:
        next = block_tool(*this);
        break;
      case Next::CircleTool:
        next = circle_tool(*this);
        break;
      case Next::ConfirmClear:
        next = confirm_clear(*this);
        break;
      case Next::ConfirmExit:
        next = confirm_exit(*this);
        break;
      case Next::SavePicture:
        next = save_picture(*this);
        break;
      case Next::LoadPicture:
        next = load_picture(*this);
        break;
      case Next::PaintMenu:
        next = open_paint_menu(*this);
        break;
    }
  }
}

}  // namespace zgr
