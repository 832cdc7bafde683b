// The status line the editor hands a back end: its fields and text through the modes, the mark
// of a picture not saved, the swatch and text in its pixels, and a screen left exactly as it is.
#include "text/status_line.h"
#include "runtime/headless_backend.h"
#include "script_fixture.h"

namespace zgr::testing {
namespace {

using rt::EditorMode;

class StatusLineTest : public ScriptTest {
 protected:
  StatusLineTest() {
    step("", [](Editor& e) { backend_of(e).keep_status(true); });
  }
  static rt::HeadlessBackend& backend_of(Editor& e) {
    return static_cast<rt::HeadlessBackend&>(e.rt.backend);
  }
  // The line the back end holds now.
  void expect_status(const std::string& words, EditorMode mode, const std::string& text) {
    each(words, [mode, text](Editor& e) {
      const rt::StatusInfo& s = backend_of(e).status();
      EXPECT_EQ(s.mode, mode) << text;
      EXPECT_EQ(s.text, text);
    });
  }
  static int strip_pixel(const rt::StatusInfo& s, int x, int y) {
    return (s.pixels[y * 80 + x / 4] >> (6 - 2 * (x % 4))) & 3;
  }
};

TEST_F(StatusLineTest, FollowsTheModesPenStepBankCursorAndUnsavedPictures) {
  expect_status("Right", EditorMode::Menu, "меню  перо поднято  шаг 1  картинка F1  160,100");
  expect_status("Left Esc", EditorMode::Drawing,
                "рисование  перо поднято  шаг 1  картинка F1  160,100");
  expect_status("Alt \"3\" Right", EditorMode::Drawing,
                "рисование  перо поднято  шаг 3  картинка F1  163,100");
  // The pen down marks the point it stands on, which is a change to the picture.
  expect_status("Enter", EditorMode::Drawing,
                "рисование  перо опущено  шаг 3  картинка F1  163,100  не записана");
  expect_status("Right", EditorMode::Drawing,
                "рисование  перо опущено  шаг 3  картинка F1  166,100  не записана");
  each("Enter", [](Editor& e) { EXPECT_EQ(backend_of(e).status().unsaved_banks, 1u << 1); });
  expect_status("F2", EditorMode::Drawing, "рисование  перо поднято  шаг 3  картинка F2  166,100");
  // A chooser keeps the mode it opened over.
  expect_status("Ctrl", EditorMode::Drawing,
                "рисование  перо поднято  шаг 3  картинка F2  166,100");
  expect_status("Esc \"b\"", EditorMode::Block, "блок  перо поднято  шаг 3  картинка F2  166,100");
  each("Esc \"c\"", [](Editor& e) {
    const rt::StatusInfo& s = backend_of(e).status();
    EXPECT_EQ(s.mode, EditorMode::Circle);
    EXPECT_TRUE(s.cursor_shown);
  });
  expect_status("Esc Esc Right Right Enter Esc", EditorMode::Text,
                "текст  перо поднято  шаг 3  картинка F2  166,100");
  each("Esc", [](Editor& e) {
    EXPECT_FALSE(backend_of(e).status().cursor_shown) << "no outline in menu mode";
  });
  run();
}

TEST_F(StatusLineTest, PixelsShowTheColourSwatchAndTheText) {
  each("Esc Ctrl \"2\"", [](Editor& e) {
    const rt::StatusInfo& s = backend_of(e).status();
    EXPECT_EQ(strip_pixel(s, 8, 6), 1) << "the swatch in colour 1";
    EXPECT_EQ(strip_pixel(s, 3, 6), 0) << "its frame";
    EXPECT_EQ(strip_pixel(s, 300, 0), 1) << "the background";
    int text = 0;
    for (int y = 0; y < rt::StatusInfo::kRows; ++y)
      for (int x = 19; x < 320; ++x) text += strip_pixel(s, x, y) == 0;
    EXPECT_GT(text, 40) << "the test font's strokes";
  });
  each("Ctrl \"4\"",
       [](Editor& e) { EXPECT_EQ(strip_pixel(backend_of(e).status(), 8, 6), 3) << "white now"; });
  run();
}

TEST_F(StatusLineTest, GoesOnlyToTheBackEndAndOnlyWhenItChanges) {
  long long before = 0;
  each("Esc", [&](Editor& e) { before = backend_of(e).statuses(); });
  each("Alt Esc", [&](Editor& e) {
    EXPECT_EQ(backend_of(e).statuses(), before) << "the same status is not handed over again";
  });
  run();
  const rt::DisplayMemory with_status = screen();
  // The same keys without a status line leave the very same screen.
  new_script();
  each("Esc Alt Esc");
  run();
  EXPECT_EQ(screen(), with_status);
}

}  // namespace
}  // namespace zgr::testing
