// Loading a picture that changes under the editor: the file vanishes, shrinks or turns into
// something else between the typed name and Enter. The editor shows its error box (or loads
// what is there), goes on in drawing mode, and keeps its picture when nothing could be read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/display_memory.h"
#include "test_kit.h"
#include "zgr_script.h"

namespace zgr::faults {
namespace {

namespace fs = std::filesystem;

// A picture file whose every byte is `fill` (0xAA: all colour 2, 0xFF: all colour 3).
std::string picture(std::uint8_t fill) {
  std::string bytes = {'\xFD', '\x00', '\xB8', '\x00', '\x00', '\x00', '\x40'};
  bytes.append(16384, static_cast<char>(fill));
  bytes.push_back('\x1A');
  return bytes;
}

// What happens to b.zgr after its name is typed, and what the editor must then show.
struct Change {
  const char* name;
  std::function<void(const fs::path&)> apply;
  int box_x0;   // left edge of the error box, 0 when the load must succeed
  bool partly;  // the first 1000 bytes of b.zgr were loaded
};

void PrintTo(const Change& change, std::ostream* out) {
  *out << change.name;
}

class LoadFaults : public ::testing::TestWithParam<Change> {
 protected:
  // The real font and panel in a scratch directory, with two pictures.
  LoadFaults() {
    for (const char* name : {"zgr.typ", "zgr.scr"})
      fs::copy_file(fs::path(ZGR_BIN_DIR) / name, name);
    testing::write_bytes("a.zgr", picture(0xAA));
    testing::write_bytes("b.zgr", picture(0xFF));
  }

  void step(std::string_view keys, script::Command command = {}) {
    script::Step s;
    s.line = static_cast<int>(script_.steps.size()) + 1;
    ASSERT_TRUE(writer_.line(keys, s.keys)) << keys;
    if (command) s.commands.push_back(std::move(command));
    script_.steps.push_back(std::move(s));
  }

  testing::ScratchDir dir_;
  script::Script script_;
  script::KeyWriter writer_;
};

int pixel(const script::Session& s, int x, int y) {
  return rt::read_pixel(s.runtime.screen, x, y);
}

TEST_P(LoadFaults, TheEditorGoesOnAndKeepsWhatItCouldNotRead) {
  const Change& change = GetParam();
  rt::DisplayMemory before{};
  bool checked_box = false, checked_after = false;

  // Load a.zgr (item 2: one step left of the start-up item 3): a screen of colour 2.
  step("Left");
  step("Enter");
  step("\"a\"");
  step("Enter", [&](script::Session& s) {
    ASSERT_EQ(s.editor.waiting_loop, "drawing");
    ASSERT_EQ(pixel(s, 10, 50), 2) << "a.zgr was not loaded";
    ASSERT_EQ(s.editor.state.under_colour, 2);
    before = s.runtime.screen;
  });
  // Load b.zgr, which changes between the name and Enter.
  step("Esc");
  step("Enter");
  step("\"b\"", [&](script::Session&) { change.apply(dir_.path() / "b.zgr"); });
  step("Enter", [&](script::Session& s) {
    if (change.box_x0 == 0) {
      EXPECT_EQ(s.editor.waiting_loop, "drawing");
      return;
    }
    ASSERT_EQ(s.editor.waiting_loop, "error");
    const int x0 = change.box_x0;
    for (int y = 0; y <= 9; ++y) {
      for (int x = x0; x <= x0 + 2; ++x) EXPECT_EQ(pixel(s, x, y), 1) << x << "," << y;
      EXPECT_EQ(pixel(s, x0 - 1, y), 2) << "left of the box, row " << y;
      EXPECT_EQ(pixel(s, 319, y), 1) << "right edge, row " << y;
    }
    checked_box = true;
  });
  if (change.box_x0 != 0) step("Esc");
  step("Right Left", [&](script::Session& s) {
    ASSERT_EQ(s.editor.waiting_loop, "drawing");
    if (change.partly) {
      // The first 1000 bytes hold even rows 0..24 of b.zgr (colour 3); the rest is a.zgr's.
      EXPECT_EQ(pixel(s, 0, 0), 3);
      EXPECT_EQ(pixel(s, 0, 24), 3);
      EXPECT_EQ(pixel(s, 0, 1), 2);
      EXPECT_EQ(pixel(s, 0, 26), 2);
      EXPECT_EQ(pixel(s, 200, 150), 2);
    } else {
      EXPECT_TRUE(s.runtime.screen == before) << "the picture changed";
    }
    // The point under the cursor (160,100) lies beyond what a short file holds: it keeps
    // a.zgr's colour, and the cursor mark is no part of the picture.
    EXPECT_EQ(s.editor.state.under_colour, 2);
    checked_after = true;
  });
  step("Right", [&](script::Session& s) {
    EXPECT_EQ(pixel(s, 160, 100), 2) << "the cursor mark stayed on the picture";
  });

  std::ostringstream out;
  script::Session session(out);
  session.editor.data_dirs.clear();
  session.run(script_);
  EXPECT_EQ(checked_box, change.box_x0 != 0);
  EXPECT_TRUE(checked_after);
}

void truncate_to(const fs::path& path, std::uintmax_t size) {
  fs::resize_file(path, size);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LoadFaults,
    ::testing::Values(
        // "Файл не найден"
        Change{"Vanishes", [](const fs::path& p) { fs::remove(p); }, 204, false},
        Change{"BecomesADanglingLink",
               [](const fs::path& p) {
                 fs::remove(p);
                 fs::create_symlink("gone.zgr", p);
               },
               204, false},
        // No marker: "Неизвестная ошибка"
        Change{"ShrinksToNothing", [](const fs::path& p) { truncate_to(p, 0); }, 188, false},
        // "Конец файла"
        Change{"ShrinksInsideTheHeader", [](const fs::path& p) { truncate_to(p, 5); }, 216, false},
        // A header and no data loads nothing and reports nothing.
        Change{"ShrinksToTheHeader", [](const fs::path& p) { truncate_to(p, 7); }, 0, false},
        Change{"ShrinksPartWay", [](const fs::path& p) { truncate_to(p, 7 + 1000); }, 0, true},
        // "Имя файла ошибочно"
        Change{"BecomesADirectory",
               [](const fs::path& p) {
                 fs::remove(p);
                 fs::create_directory(p);
               },
               188, false},
        Change{"BecomesAPipe",
               [](const fs::path& p) {
                 fs::remove(p);
                 ASSERT_EQ(mkfifo(p.c_str(), 0600), 0);
               },
               188, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zgr::faults
