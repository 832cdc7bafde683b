// editor.h -- the Editor: EditorState, the image buffers and tables, and the helpers every mode
// shares (cursor mark, trap windows, key poll). Modes and tools take it by reference.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/editor_state.h"
#include "core/undo_history.h"
#include "runtime/runtime.h"

namespace zgr {

// What a mode, command or tool hands control to when it ends. Modes never call each other:
// they return one of these to the loop at the top (Editor::run).
enum class Next {
  Drawing,       // enter_drawing_mode
  OpenMenu,      // open_menu (frame of item 5, then the menu loop)
  MenuLoop,      // re-enter menu_loop
  BlockTool,     // B in drawing mode
  CircleTool,    // C in drawing mode
  ConfirmClear,  // Enter on "Очистка"
  ConfirmExit,   // Enter on "Выход"
  SavePicture,   // Enter on "Запись"
  LoadPicture,   // Enter on "Считывание"
  PaintMenu,     // Enter on "Краски"
};

// Trap numbers of the keys the editor uses.
namespace trap {
inline constexpr int kF1 = 1, kUp = 11, kLeft = 12, kRight = 13, kDown = 14, kHome = 15, kEnd = 16,
                     kPgUp = 17, kPgDn = 18, kKeypad5 = 19, kCtrlQ = 20, kCtrl = 21, kAlt = 22;
}  // namespace trap

// The items of the panel's main page, numbered as menu_item holds them (the slider's place).
enum MenuItem : int {
  kItemSave = 1,  // "Запись"
  kItemLoad,      // "Считывание"
  kItemClear,     // "Очистка"
  kItemPaint,     // "Краски"
  kItemTextMode,  // text typing on and off
  kItemHelp,      // the help page
  kItemExit,      // "Выход"
};
// The paint page's items 1..6 choose the fill; this one steps the border colour.
inline constexpr int kPaintItemBorder = 7;

// The block tool's rectangle and stage, which the screen banks and mirroring read as well.
struct BlockState {
  bool taken = false;  // exactly while the block is being moved
  int dx = 1;          // the rectangle: columns cursor_x .. cursor_x + dx,
  int dy = 1;          // rows cursor_y - dy .. cursor_y
};

// The paint menu's own state, kept for the whole run; nothing else reads it.
struct PaintMenuState {
  bool paint_panel_ready = false;  // once the page has been built and kept in paint_strip
  int saved_menu_item = 0;  // the main page's item, selected again when the paint menu closes
  rt::ImageBuffer paint_strip{rt::ImageBuffer::bytes_for(320, 30)};
};

// Undo and redo of every bank's picture (core/undo_steps.h records and replays them).
struct PictureHistory {
  std::array<UndoHistory, 6> bank;  // index 1..5 (entry 0 unused)
  // Drawing mode has changed the picture since its last step (a stroke or a line under way).
  bool open_changes = false;
  rt::DisplayMemory scratch{};  // the picture being compared, kept off the stack
};

class Editor {
 public:
  explicit Editor(rt::Runtime& runtime);

  // Start-up, then the modes until the program ends; rt::ProgramEnd leaves through here.
  void run();

  rt::Runtime& rt;
  rt::Graphics& gfx;
  EditorState state;

  // Image buffers.
  std::vector<rt::ImageBuffer> bank_image;  // index 1..5 (entry 0 unused)
  rt::ImageBuffer panel_strip{rt::ImageBuffer::bytes_for(320, 30)};
  rt::ImageBuffer saved_strip{rt::ImageBuffer::bytes_for(320, 30)};
  rt::ImageBuffer slider_sprite{rt::ImageBuffer::bytes_for(7, 4)};
  rt::ImageBuffer work_image{rt::ImageBuffer::kWholeScreen};
  static constexpr std::size_t kStripBytes = 804;
  rt::ImageBuffer strip_a{kStripBytes};
  rt::ImageBuffer strip_b{kStripBytes};
  rt::ImageBuffer block_image{rt::ImageBuffer::kWholeScreen};
  rt::ImageBuffer picture_save{rt::ImageBuffer::kWholeScreen};

  // Tables (CP866 strings).
  std::array<std::string, 256> glyph_table;
  std::array<std::array<std::string, 8>, 3> menu_names;  // [page 1..2][item 1..7]
  std::array<std::uint8_t, 2> tile_red_blue{};
  std::array<std::uint8_t, 2> tile_red_white{};

  BlockState block;

  PaintMenuState paint_menu;

  PictureHistory history;

  // Where zgr.typ and zgr.scr are looked for after the current directory.
  std::vector<std::string> data_dirs;

  // Name of the key loop that is polling, as the headless harness reports it.
  std::string_view waiting_loop = "startup";

  // Runs before every key poll: start-up sets it to show the status line (text/status_line.h).
  std::function<void()> before_poll;
  // The status the back end was given last.
  rt::StatusInfo status;

  // Shared helpers of drawing and menu mode.
  // The cursor point in colour 3, or 0 when under_colour is 3; reads nothing.
  void mark_cursor();
  // under_colour from the screen (-1 off it), then the mark.
  void show_cursor();
  // Trap windows. A window sets its traps ON one after another, so that the handler of each
  // pending press runs once, in list order, and then all STOP again; outside it their presses
  // wait. set_traps is one half, trap_window both.
  void set_traps(std::span<const int> traps, rt::TrapState state);
  void trap_window(std::span<const int> traps);
  // Drawing mode's window: its 17 traps ON, then STOP, in the order 11..22, 1..5.
  void enable_editor_keys();
  void hold_editor_keys();
  // The menu's window: traps 12, 13 and 20 ON, then STOP.
  void enable_menu_keys();
  void hold_menu_keys();
  // One poll of the keyboard into last_key (INKEY); never waits.
  void poll_key();
  // Polls until a key comes, leaving it in last_key.
  void wait_key();
};

// Names the polling loop for the harness while it runs, and restores the outer name after.
// The names: menu, drawing, prompt, chooser, error, block-select, block-move, circle, paint,
// help, input.
class LoopName {
 public:
  LoopName(Editor& editor, std::string_view name) : editor_(editor), outer_(editor.waiting_loop) {
    editor.waiting_loop = name;
  }
  ~LoopName() { editor_.waiting_loop = outer_; }
  LoopName(const LoopName&) = delete;
  LoopName& operator=(const LoopName&) = delete;

 private:
  Editor& editor_;
  std::string_view outer_;
};

}  // namespace zgr
