#include "page_pictures.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "core/editor.h"
#include "runtime/display_memory.h"
#include "runtime/files.h"
#include "runtime/image_buffer.h"

namespace zgr::web {

namespace {

Editor* the_editor = nullptr;

// A pixel of a GET image: rows of whole bytes, four pixels a byte, the leftmost in the top bits.
int image_pixel(const rt::ImageBuffer& image, int x, int y) {
  const int row_bytes = (image.width() + 3) / 4;
  const std::uint8_t byte = image.data()[4 + y * row_bytes + x / 4];
  return (byte >> (6 - 2 * (x % 4))) & 3;
}

void set_image_pixel(rt::ImageBuffer& image, int x, int y, int colour) {
  const int row_bytes = (image.width() + 3) / 4;
  std::uint8_t& byte = image.data()[4 + y * row_bytes + x / 4];
  const int shift = 6 - 2 * (x % 4);
  byte = static_cast<std::uint8_t>((byte & ~(3 << shift)) | (colour << shift));
}

bool blank_bank(const rt::ImageBuffer& bank) {
  const std::uint8_t* pixels = bank.data() + 4;
  return bank.width() == rt::kScreenWidth && bank.height() == rt::kScreenHeight &&
         std::all_of(pixels, bank.data() + bank.capacity(), [](std::uint8_t b) { return b == 0; });
}

}  // namespace

void attach_editor(Editor* editor) {
  the_editor = editor;
}

}  // namespace zgr::web

extern "C" {

// The picture file "Запись" would write now, its size in *size: the screen without the panel
// (in the menu its top rows are the picture's kept ones) and with the cursor point in its own
// colour. Null unless the editor waits in drawing mode or in the menu.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* zgr_web_current_picture(int* size) {
  using namespace zgr;
  static std::vector<std::uint8_t> file;
  Editor* ed = web::the_editor;
  if (!ed || (ed->waiting_loop != "drawing" && ed->waiting_loop != "menu")) return nullptr;
  rt::DisplayMemory picture = ed->rt.screen;
  if (ed->waiting_loop == "menu")
    for (int y = 0; y < ed->saved_strip.height(); ++y)
      for (int x = 0; x < ed->saved_strip.width(); ++x)
        rt::write_pixel(picture, x, y, web::image_pixel(ed->saved_strip, x, y));
  const EditorState& s = ed->state;
  if (s.cursor_x >= 0 && s.cursor_x < rt::kScreenWidth && s.cursor_y >= 0 &&
      s.cursor_y < rt::kScreenHeight && s.under_colour >= 0)
    rt::write_pixel(picture, s.cursor_x, s.cursor_y, s.under_colour);
  file = rt::picture_file_bytes(picture);
  *size = static_cast<int>(file.size());
  return file.data();
}

// Puts a picture file, as "Считывание" would show it, into the first blank screen bank other
// than the one on the screen. Returns that bank (1..5), 0 when none is blank or the editor has
// not started yet, or -N for failure N of reading the file.
EMSCRIPTEN_KEEPALIVE int zgr_web_put_in_bank(const std::uint8_t* bytes, int size) {
  using namespace zgr;
  Editor* ed = web::the_editor;
  if (!ed || ed->waiting_loop == "startup") return 0;
  rt::DisplayMemory picture{};
  const int failure =
      rt::load_picture_bytes(picture, std::span(bytes, static_cast<std::size_t>(size)), 0);
  if (failure != 0) return -failure;
  for (int bank = 1; bank <= 5; ++bank) {
    if (bank == ed->state.current_bank || !web::blank_bank(ed->bank_image[bank])) continue;
    for (int y = 0; y < rt::kScreenHeight; ++y)
      for (int x = 0; x < rt::kScreenWidth; ++x)
        web::set_image_pixel(ed->bank_image[bank], x, y, rt::read_pixel(picture, x, y));
    return bank;
  }
  return 0;
}
}
