// script_fixture.h -- the whole editor, start-up included, run in-process through key scripts in
// a scratch directory that holds a test font and a test panel. Checks run as script commands
// while the editor waits. Used by the tests of start-up, the modes, prompts, choosers and errors.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/editor.h"
#include "cp866.h"
#include "runtime/graphics.h"
#include "zgr_script.h"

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
  ~ScratchDir() {
    std::error_code error;
    fs::current_path(old_, error);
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
  return code > 32 ? 1 + code % 7 : 0;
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

// The test panel: cyan ground, seven item frames with black insides, the name box, the colour-2
// track and a 7 x 4 slider at item 1 with one black pixel at (14,24) so that its position can
// be told; a checker pattern below, and bottom_pattern in rows 170..199.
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
  }
  g.LINE(257, 5, 313, 21, 3, rt::LineStyle::Box);
  g.LINE(258, 6, 312, 20, 0, rt::LineStyle::FilledBox);
  g.LINE(5, 23, 173, 26, 2, rt::LineStyle::FilledBox);
  g.LINE(13, 23, 19, 26, 3, rt::LineStyle::FilledBox);
  g.PSET(14, 24, 0);
  return screen;
}

inline std::string picture_file(const rt::DisplayMemory& screen) {
  const std::vector<std::uint8_t> bytes = script::picture_file_bytes(screen);
  return std::string(bytes.begin(), bytes.end());
}

class ScriptTest : public ::testing::Test {
 protected:
  ScriptTest() {
    write_bytes("zgr.typ", test_font_file());
    write_bytes("zgr.scr", picture_file(test_panel_screen()));
  }

  // Adds a step: its keys (zgr-run's words) and a check that runs once the editor has taken
  // them in and waits again.
  void step(std::string_view keys, std::function<void(Editor&)> check = {}) {
    script::Step s;
    s.line = static_cast<int>(script_.steps.size()) + 1;
    ASSERT_TRUE(writer_.line(keys, s.keys)) << "cannot type: " << keys;
    if (check) {
      ++checks_queued_;
      s.commands.push_back([this, check](script::Session& session) {
        ++checks_run_;
        check(session.editor);
      });
    }
    script_.steps.push_back(std::move(s));
  }

  // Starts the script over: no steps, no checks.
  void new_script() {
    script_ = {};
    checks_queued_ = 0;
  }

  // One step for each word, so that every key is taken in before the next is typed; the check
  // runs after the last.
  void each(std::string_view words, std::function<void(Editor&)> check = {}) {
    std::vector<std::string_view> list;
    std::size_t i = 0;
    while (i < words.size()) {
      if (words[i] == ' ') {
        ++i;
        continue;
      }
      std::size_t end = words[i] == '"' ? words.find('"', i + 1) + 1 : words.find(' ', i);
      if (end == std::string_view::npos || end == 0) end = words.size();
      list.push_back(words.substr(i, end - i));
      i = end;
    }
    for (std::size_t k = 0; k < list.size(); ++k)
      step(list[k], k + 1 == list.size() ? check : std::function<void(Editor&)>{});
  }

  // Runs start-up and the steps added so far in a fresh editor. Fails the test unless the whole
  // script ran and every check queued with it did: an editor that ends early must not let the
  // checks after its end pass by not running.
  void run() {
    const script::Outcome outcome = run_allowing_end();
    if (outcome == script::Outcome::EditorEnded)
      ADD_FAILURE() << "the editor ended during script line " << session_->current_line() << " of "
                    << script_.steps.size() << "; " << checks_queued_ - checks_run_
                    << " queued check(s) did not run";
    else
      EXPECT_EQ(checks_run_, checks_queued_) << "queued checks that did not run";
  }

  // For the tests that end the editor on purpose: fails unless the editor ended in the script's
  // last step and every check queued before it ran (the last step itself carries none, since
  // nothing runs after the end). The editor stays for inspection.
  void run_to_end() {
    const script::Outcome outcome = run_allowing_end();
    EXPECT_EQ(outcome, script::Outcome::EditorEnded) << "the editor went on after the script";
    if (outcome == script::Outcome::EditorEnded && !script_.steps.empty())
      EXPECT_EQ(session_->current_line(), script_.steps.back().line)
          << "the editor ended before the script's last step";
    EXPECT_EQ(checks_run_, checks_queued_) << "queued checks that did not run";
  }

  // Runs the steps and reports how the session ended, without judging it: for sessions of
  // random keys that may end the editor anywhere.
  script::Outcome run_allowing_end() {
    output_.str("");
    checks_run_ = 0;
    session_ = std::make_unique<script::Session>(output_);
    session_->editor.data_dirs.clear();  // only the scratch directory's files count
    return session_->run(script_);
  }

  // Parses and runs a zgr-run script instead of the steps.
  void run_text(std::string_view text) {
    std::string error;
    std::optional<script::Script> parsed = script::parse_script(text, error);
    if (!parsed) ADD_FAILURE() << error;
    new_script();
    if (parsed) script_ = std::move(*parsed);
    run();
  }

  Editor& ed() { return session_->editor; }
  std::string output() const { return output_.str(); }
  const rt::DisplayMemory& screen() const { return session_->runtime.screen; }
  int pixel(int x, int y) const { return rt::read_pixel(screen(), x, y); }

  ScratchDir dir_;
  script::Script script_;
  script::KeyWriter writer_;
  std::ostringstream output_;
  std::unique_ptr<script::Session> session_;

 private:
  int checks_queued_ = 0;  // checks added with the steps of script_
  int checks_run_ = 0;     // of those, the ones the last run reached
};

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
