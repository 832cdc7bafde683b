// test_kit.h -- what the editor's test fixtures share: a scratch directory, the test font whose
// text can be read back from the screen, the test panel, and screen-area helpers. Used by
// ScriptTest (script_fixture.h), CommandTest (command_fixture.h) and the tests on their own.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/display_memory.h"
#include "runtime/failures.h"
#include "runtime/graphics.h"

namespace zgr::testing {

namespace fs = std::filesystem;

// A fresh directory that is the process's current one while it lives.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "zgr-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    old_ = fs::current_path();
    fs::current_path(path_);
  }
  // Gives back what a test took away (write or search permission) so that all of it goes.
  ~ScratchDir() {
    std::error_code error;
    fs::current_path(old_, error);
    for (const auto& entry : fs::recursive_directory_iterator(path_, error))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(path_, error);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_, old_;
};

inline void write_bytes(const fs::path& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Test glyph of code k (33..255): a stroke of stroke_height(k) pixels up from the pen start,
// drawn and returned (N), then a 4-pixel advance. A text on the screen can so be read back.
inline int stroke_height(std::uint8_t code) {
  return code > 32 ? 1 + code % 6 : 0;
}
inline std::string test_glyph(int code) {
  return "nu" + std::to_string(stroke_height(static_cast<std::uint8_t>(code))) + "br4";
}

// The test font file: 255 CR LF lines; `glyph` may replace some of them.
inline std::string test_font_file(const std::function<std::string(int)>& glyph = {}) {
  std::string text;
  for (int code = 1; code <= 255; ++code) {
    text += code <= 32 ? std::string() : (glyph ? glyph(code) : test_glyph(code));
    text += "\r\n";
  }
  return text;
}

// Pattern of the test panel's rows 170..199, the first picture's top rows after start-up.
inline int bottom_pattern(int x, int y) {
  return (x + 2 * y) % 4;
}

// The test panel: cyan ground, seven item frames with a little picture on black insides, the name
// box, the colour-2 track and a 7 x 4 slider at item 1 with one black pixel at (14,24) so that its
// position can be told; a checker pattern below, and bottom_pattern in rows 170..199.
inline rt::DisplayMemory test_panel_screen() {
  rt::DisplayMemory screen{};
  rt::Failures failures;
  rt::Graphics g(screen, failures);
  for (int y = 30; y < 170; ++y)
    for (int x = 0; x < 320; ++x) rt::write_pixel(screen, x, y, (x / 8 + y / 8) % 4);
  for (int y = 170; y < 200; ++y)
    for (int x = 0; x < 320; ++x) rt::write_pixel(screen, x, y, bottom_pattern(x, y));
  g.LINE(0, 0, 319, 29, 1, rt::LineStyle::FilledBox);
  for (int m = 1; m <= 7; ++m) {
    const int x = 24 * (m - 1) + 5;
    g.LINE(x + 1, 6, x + 19, 20, 0, rt::LineStyle::FilledBox);
    g.LINE(x, 5, x + 20, 21, 3, rt::LineStyle::Box);
    g.LINE(x + 4, 9, x + 16, 12, 1, rt::LineStyle::FilledBox);  // a little picture inside
  }
  g.LINE(257, 5, 313, 21, 3, rt::LineStyle::Box);
  g.LINE(258, 6, 312, 20, 0, rt::LineStyle::FilledBox);
  g.LINE(5, 23, 173, 26, 2, rt::LineStyle::FilledBox);
  g.LINE(13, 23, 19, 26, 3, rt::LineStyle::FilledBox);
  g.PSET(14, 24, 0);
  return screen;
}

// Pixel colours of a screen area, row by row.
inline std::vector<int> area(const rt::DisplayMemory& screen, int left, int top, int right,
                             int bottom) {
  std::vector<int> out;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) out.push_back(rt::read_pixel(screen, x, y));
  return out;
}

// Reads back n characters of test-font text drawn from (x, y) in `colour`: the stroke height of
// each, 0 where no stroke stands.
inline std::vector<int> read_strokes(const rt::DisplayMemory& screen, int x, int y, int n,
                                     int colour) {
  std::vector<int> heights;
  for (int i = 0; i < n; ++i) {
    const int cx = x + 4 * i;
    int h = 0;
    if (rt::read_pixel(screen, cx, y) == colour)
      while (y - h - 1 >= 0 && rt::read_pixel(screen, cx, y - h - 1) == colour && h < 8) ++h;
    heights.push_back(h);
  }
  return heights;
}

// The strokes a CP866 text gives in the test font.
inline std::vector<int> strokes_of(std::string_view cp866_text) {
  std::vector<int> heights;
  for (char c : cp866_text) heights.push_back(stroke_height(static_cast<std::uint8_t>(c)));
  return heights;
}

}  // namespace zgr::testing
