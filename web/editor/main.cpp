// zgr in a web page. The page (zgr_store.js) has filled the user's picture directory from the
// browser's storage at /zgr and put the font and panel in /app; the editor runs as on the
// desktop, its waits handing the thread back to the browser.
#include <emscripten.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <vector>

#include "browser_backend.h"
#include "core/editor.h"
#include "kept_files.h"
#include "page_pictures.h"
#include "run_and_report.h"
#include "runtime/frame.h"
#include "runtime/runtime.h"

namespace {

zgr::rt::Runtime* the_runtime = nullptr;

// clang-format off
EM_JS(void, page_program_ended, (int code), { Module.zgrPage.ended(code); });
// clang-format on

int run_editor() {
  std::unique_ptr<zgr::rt::Backend> page = zgr::rt::open_browser_backend();
  const int status = zgr::run_and_report(*page, [](zgr::rt::Runtime& runtime, zgr::Editor& editor) {
    the_runtime = &runtime;
    editor.data_dirs = {"/app"};
    runtime.files.set_sink_opener(zgr::web::open_kept_file);
    zgr::web::attach_editor(&editor);
  });
  zgr::web::attach_editor(nullptr);
  return status;
}

}  // namespace

// The page's own services: what the screen shows (for tests), and the picture conversions of
// its upload and download controls, made by the same functions as zgr-convert's.
extern "C" {

EMSCRIPTEN_KEEPALIVE const std::uint8_t* zgr_web_display_memory() {
  return the_runtime ? the_runtime->screen.data() : nullptr;
}

// The picture file of width x height colour indices 0..3 placed at the top left of a blank
// screen; its size goes to *size. Null for a picture larger than the screen.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* zgr_web_picture_file(const std::uint8_t* colours,
                                                              int width, int height, int* size) {
  static std::vector<std::uint8_t> file;
  if (width < 0 || height < 0 || width > zgr::rt::kScreenWidth || height > zgr::rt::kScreenHeight)
    return nullptr;
  zgr::rt::DisplayMemory screen{};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) zgr::rt::write_pixel(screen, x, y, colours[y * width + x]);
  file = zgr::rt::picture_file_bytes(screen);
  *size = static_cast<int>(file.size());
  return file.data();
}

// A picture file's bytes as the editor's Load shows them, as 320x200 RGBA pixels. Returns 0 or
// the failure number Load would report.
EMSCRIPTEN_KEEPALIVE int zgr_web_picture_rgba(const std::uint8_t* bytes, int size,
                                              std::uint32_t* rgba) {
  zgr::rt::DisplayMemory screen{};
  const int failure =
      zgr::rt::load_picture_bytes(screen, std::span(bytes, static_cast<std::size_t>(size)), 0);
  if (failure != 0) return failure;
  zgr::rt::FrameConverter(zgr::rt::canvas_palette()).convert(screen, rgba, zgr::rt::kScreenWidth);
  return 0;
}
}

int main() {
  if (chdir("/zgr") != 0) std::perror("zgr: /zgr");
  const int code = run_editor();
  page_program_ended(code);
  return code;
}
