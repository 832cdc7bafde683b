// Start-up: the screen it leaves, the first close of the menu, and start-ups with missing or
// broken data files.
#include "modes/startup.h"
#include "text/editor_texts.h"

#include "files/error_handler.h"
#include "script_fixture.h"

namespace zgr::testing {
namespace {

// The slider's pixels with its top-left corner at (x, 23), as the test panel draws it.
bool slider_at(const rt::DisplayMemory& screen, int x) {
  for (int y = 23; y <= 26; ++y)
    for (int dx = 0; dx < 7; ++dx) {
      const int want = (dx == 1 && y == 24) ? 0 : 3;
      if (rt::read_pixel(screen, x + dx, y) != want) return false;
    }
  return true;
}

using StartupTest = ScriptTest;

TEST_F(StartupTest, LeavesThePanelWithTheSliderAtItem3AndItsNameInTheBox) {
  step("", [&](Editor& e) {
    const rt::DisplayMemory& s = e.rt.screen;
    EXPECT_EQ(e.waiting_loop, "menu");
    EXPECT_TRUE(slider_at(s, 61)) << "the slider ends at item 3";
    // The glide left colour-2 track behind from x = 13 to 60.
    for (int x = 13; x <= 60; ++x)
      for (int y = 23; y <= 26; ++y) ASSERT_EQ(rt::read_pixel(s, x, y), 2) << x << "," << y;
    const std::string name = cp866::from_utf8("Очистка");
    EXPECT_EQ(read_strokes(s, 285 - 2 * 7, 17, 7, 2), strokes_of(name));
    // Nothing else in the box: left of the name and right of it are black.
    for (int y = 6; y <= 20; ++y) {
      EXPECT_EQ(rt::read_pixel(s, 270, y), 0);
      EXPECT_EQ(rt::read_pixel(s, 300, y), 0);
    }
    // The frame of item 5 in colour 3 (text mode off).
    EXPECT_EQ(rt::read_pixel(s, 101, 5), 3);
    EXPECT_EQ(rt::read_pixel(s, 121, 21), 3);
  });
  run();
}

TEST_F(StartupTest, DrawsTheCreditLineCentredOnRow187) {
  step("", [&](Editor& e) {
    const std::string credit = cp866::from_utf8(texts::kCreditLine);
    const int n = static_cast<int>(credit.size());
    const int x0 = 160 - 2 * n;
    for (int i = 0; i < n; ++i) {
      const int h = stroke_height(static_cast<std::uint8_t>(credit[i]));
      for (int j = 0; j <= h && h > 0; ++j)
        EXPECT_EQ(rt::read_pixel(e.rt.screen, x0 + 4 * i, 187 - j), 3) << "character " << i;
    }
    // Only the credit line differs from the loaded picture below the panel.
    const rt::DisplayMemory panel = test_panel_screen();
    for (int y = 30; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        if (y >= 180 && y <= 187 && x >= x0 && x < x0 + 4 * n) continue;
        ASSERT_EQ(rt::read_pixel(e.rt.screen, x, y), rt::read_pixel(panel, x, y)) << x << "," << y;
      }
  });
  run();
}

TEST_F(StartupTest, GivesTheStateItsStartValues) {
  step("", [&](Editor& e) {
    const EditorState& s = e.state;
    EXPECT_EQ(s.cursor_x, 160);
    EXPECT_EQ(s.cursor_y, 100);
    EXPECT_EQ(s.step, 1);
    EXPECT_EQ(s.draw_colour, 3);
    EXPECT_EQ(s.under_colour, 0);
    EXPECT_EQ(s.pen_down, 0);
    EXPECT_EQ(s.text_mode, 0);
    EXPECT_EQ(s.line_pending, 0);
    EXPECT_EQ(s.menu_item, 3);
    EXPECT_EQ(s.menu_page, 1);
    EXPECT_EQ(s.fill_choice, 4);
    EXPECT_EQ(s.border_choice, 4);
    EXPECT_EQ(s.circle_radius, 1);
    EXPECT_FLOAT_EQ(s.circle_aspect, 0.85f);
    EXPECT_EQ(s.current_bank, 1);
    EXPECT_EQ(e.tile_red_blue[0], 0x9A);
    EXPECT_EQ(e.tile_red_white[1], 0xBC);
    // The banks hold blank screens.
    for (int bank = 1; bank <= 5; ++bank) {
      EXPECT_EQ(e.bank_image[bank].width(), 320);
      EXPECT_EQ(e.bank_image[bank].height(), 200);
    }
  });
  run();
}

TEST_F(StartupTest, FirstEscPutsTheBottomRowsOfThePanelAtTheTop) {
  step("Esc", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "drawing");
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 320; ++x)
        ASSERT_EQ(rt::read_pixel(e.rt.screen, x, y), bottom_pattern(x, y + 170)) << x << "," << y;
    // The mark is drawn from the start value of under_colour, 0, so it is white.
    EXPECT_EQ(rt::read_pixel(e.rt.screen, 160, 100), 3);
  });
  run();
}

TEST_F(StartupTest, PanelWithBlankBottomRowsGivesABlankTopAfterTheFirstEsc) {
  rt::DisplayMemory panel = test_panel_screen();
  for (int y = 170; y < 200; ++y)
    for (int x = 0; x < 320; ++x) rt::write_pixel(panel, x, y, 0);
  write_bytes("zgr.scr", picture_file(panel));
  step("Esc", [&](Editor& e) {
    EXPECT_EQ(area(e.rt.screen, 0, 0, 319, 29), std::vector<int>(320 * 30, 0));
  });
  run();
}

// The error box of a failure number as it stands while the handler waits, with an empty font:
// a cyan box with its black start pixel only.
void expect_empty_error_box(const rt::DisplayMemory& screen, int number) {
  const int length = static_cast<int>(error_text(number).size());
  const int left = 308 - 4 * length;
  for (int y = 0; y <= 9; ++y)
    for (int x = left; x <= 319; ++x) {
      const int want = (x == left + 4 && y == 8) ? 0 : 1;
      ASSERT_EQ(rt::read_pixel(screen, x, y), want)
          << "failure " << number << " at " << x << "," << y;
    }
}

TEST_F(StartupTest, MissingFontIsReportedOnceForTheOpenAndOnceForEachOf255Reads) {
  std::filesystem::remove("zgr.typ");
  // Each Esc dismisses one report; with 255 given, one report still waits.
  std::string escs;
  for (int i = 0; i < 255; ++i) escs += "Esc ";
  const std::string script = "state\n" + escs + "\nstate\nEsc\nstate\n";
  std::vector<std::string> expected_modes = {"error", "error", "menu"};
  std::string error;
  std::optional<script::Script> parsed = script::parse_script(script, error);
  ASSERT_TRUE(parsed) << error;
  script_ = std::move(*parsed);
  // Look at the first box (53) and the last one (54).
  script_.steps[0].commands.push_back(
      [](script::Session& s) { expect_empty_error_box(s.runtime.screen, 53); });
  script_.steps[1].commands.push_back(
      [](script::Session& s) { expect_empty_error_box(s.runtime.screen, 54); });
  run();
  std::istringstream lines(output());
  std::string line;
  for (const std::string& mode : expected_modes) {
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line.substr(0, line.find(' ')), "mode=" + mode);
  }
  // An empty glyph table: the name box holds only its black start pixel.
  for (int x = 258; x <= 312; ++x)
    for (int y = 6; y <= 20; ++y) ASSERT_EQ(pixel(x, y), 0);
  for (int code = 0; code < 256; ++code) EXPECT_TRUE(ed().glyph_table[code].empty());
}

TEST_F(StartupTest, MissingPanelIsReportedAndThePanelShowsOnlyWhatTheEditorDraws) {
  std::filesystem::remove("zgr.scr");
  step("", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "error");
    EXPECT_EQ(read_strokes(e.rt.screen, 208, 8, 26, 3), strokes_of(error_text(53)));
  });
  step("Esc", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "menu");
    const rt::DisplayMemory& s = e.rt.screen;
    // The box is gone: the top right corner is blank again.
    EXPECT_EQ(area(s, 204, 0, 319, 4), std::vector<int>(116 * 5, 0));
    // The track the glide drew, the blank slider at item 3, the name and the frame of item 5.
    for (int x = 13; x <= 60; ++x) EXPECT_EQ(rt::read_pixel(s, x, 24), 2) << x;
    EXPECT_EQ(area(s, 61, 23, 67, 26), std::vector<int>(28, 0));
    EXPECT_EQ(read_strokes(s, 271, 17, 7, 2), strokes_of(cp866::from_utf8("Очистка")));
    EXPECT_EQ(rt::read_pixel(s, 101, 5), 3);
  });
  run();
}

TEST_F(StartupTest, PanelCutShortLoadsWhatItHolds) {
  // 4,000 display bytes: the even rows 0..98 only.
  write_bytes("zgr.scr", picture_file(test_panel_screen()).substr(0, 7 + 4000));
  step("", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "menu");
    const rt::DisplayMemory panel = test_panel_screen();
    for (int x = 0; x < 320; ++x) {
      ASSERT_EQ(rt::read_pixel(e.rt.screen, x, 40), rt::read_pixel(panel, x, 40)) << x;
      ASSERT_EQ(rt::read_pixel(e.rt.screen, x, 41), 0) << x;
      ASSERT_EQ(rt::read_pixel(e.rt.screen, x, 150), 0) << x;
    }
  });
  run();
}

TEST_F(StartupTest, PanelWithAWrongMarkerIsReportedAndNotLoaded) {
  std::string panel = picture_file(test_panel_screen());
  panel[0] = '\xFE';
  write_bytes("zgr.scr", panel);
  step("", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "error");
    EXPECT_EQ(rt::read_pixel(e.rt.screen, 100, 100), 0);
  });
  step("Esc", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "menu");
    EXPECT_EQ(area(e.rt.screen, 0, 30, 319, 170), std::vector<int>(320 * 141, 0));
  });
  run();
}

TEST_F(StartupTest, ShortFontReportsEachReadPastItsEnd) {
  std::string font;
  for (int code = 1; code <= 250; ++code) font += test_glyph(code) + "\r\n";
  write_bytes("zgr.typ", font);
  // Five reports of failure 62 ("Конец файла"), then the menu; "О" of Очистка was read.
  step("", [&](Editor& e) { EXPECT_EQ(e.waiting_loop, "error"); });
  step("Esc Esc Esc Esc", [&](Editor& e) { EXPECT_EQ(e.waiting_loop, "error"); });
  step("Esc", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "menu");
    EXPECT_EQ(e.glyph_table[250], test_glyph(250));
    EXPECT_TRUE(e.glyph_table[251].empty());
  });
  run();
}

TEST_F(StartupTest, BrokenGlyphInTheNameBoxIsReportedAndTheRestOfTheTextDrawn) {
  // "О" (CP866 0x8E) of "Очистка" holds a command DRAW does not know.
  write_bytes("zgr.typ", test_font_file([](int code) {
                return code == 0x8E ? std::string("nu2zz") : test_glyph(code);
              }));
  step("", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "error");
    EXPECT_EQ(read_strokes(e.rt.screen, 192, 8, 30, 3), strokes_of(error_text(5)));
  });
  step("Esc", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "menu");
    // The glyph drew its stroke before the failure; the next letters follow 4 pixels on only
    // if the broken glyph's advance ran, which it did not: they start where its pen stopped.
    EXPECT_EQ(rt::read_pixel(e.rt.screen, 271, 15), 2);
    const std::string rest = cp866::from_utf8("чистка");
    EXPECT_EQ(read_strokes(e.rt.screen, 275, 17, 5, 2), strokes_of(rest.substr(1)));
    // Nothing of the name went to the top row left of the error box.
    EXPECT_EQ(area(e.rt.screen, 188, 0, 273, 0), area(test_panel_screen(), 188, 0, 273, 0));
  });
  run();
}

TEST_F(StartupTest, ABrokenGlyphInTheReportDoesNotEndTheProgram) {
  // "Н" (0x8D) stands in every message's suffix; the missing panel needs a report.
  write_bytes("zgr.typ", test_font_file([](int code) {
                return code == 0x8D ? std::string("zz") : test_glyph(code);
              }));
  std::filesystem::remove("zgr.scr");
  step("", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "error");
    // "Файл не найден.Нажмите ESC" up to its broken "Н".
    const std::string text = error_text(53);
    const std::size_t broken = text.find(static_cast<char>(0x8D));
    EXPECT_EQ(read_strokes(e.rt.screen, 208, 8, static_cast<int>(broken), 3),
              strokes_of(text.substr(0, broken)));
  });
  step("Esc", [&](Editor& e) { EXPECT_EQ(e.waiting_loop, "menu"); });
  run();
}

// A user's first key often comes while the editor already sleeps after start-up. That sleep must
// not fall before the menu's first trap window, where the arrows' traps are still off and an
// arrow would be typed into the buffer and forgotten. For each arrow: the slider's item after it.
TEST(StartupFirstKey, AnArrowPressedWhileTheMenuFirstWaitsMovesTheSlider) {
  const struct {
    std::uint8_t scan;
    int item;
  } cases[] = {{rt::scan::kRight, 4}, {rt::scan::kLeft, 2}};
  for (const auto& c : cases) {
    ScratchDir dir;
    write_bytes("zgr.typ", test_font_file());
    write_bytes("zgr.scr", picture_file(test_panel_screen()));
    rt::HeadlessBackend backend;
    rt::Runtime runtime{backend};
    Editor ed{runtime};
    ed.data_dirs.clear();
    struct Done {};
    int waits = 0;
    std::string loop_after;
    backend.set_idle_hook([&] {
      if (!backend.queue_empty()) return;
      if (++waits == 1) return backend.tap(c.scan, 0, rt::Layout::Latin, true);
      loop_after = ed.waiting_loop;
      throw Done{};
    });
    EXPECT_THROW(ed.run(), Done);
    EXPECT_EQ(loop_after, "menu");
    EXPECT_EQ(ed.state.menu_item, c.item) << "scan " << int(c.scan);
  }
}

}  // namespace
}  // namespace zgr::testing
