// The error handler: its messages and box positions, the wait for Esc, the screen put back,
// and a failure inside the handler itself.
#include "files/error_handler.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <utility>

#include "script_fixture.h"

namespace zgr::testing {
namespace {

// The handler on its own: an editor with the test font, a failure raised directly, and checks
// made while the handler waits for a key.
class ErrorHandlerTest : public ::testing::Test {
 protected:
  ErrorHandlerTest() {
    for (int code = 33; code < 256; ++code) ed.glyph_table[code] = test_glyph(code);
    runtime.failures.install([this](int number) { handle_failure(ed, number); });
    backend.set_idle_hook([this] {
      ++waits;
      if (on_wait) on_wait();
      if (backend.queue_empty())
        throw std::logic_error("the handler waits for a key no test gives");
    });
  }
  void type(std::string_view words) {
    std::vector<rt::KeyEvent> events;
    ASSERT_TRUE(writer.line(words, events));
    for (const rt::KeyEvent& e : events) backend.queue(e);
  }
  void paint_corner() {
    for (int y = 0; y < 14; ++y)
      for (int x = 150; x < 320; ++x) rt::write_pixel(runtime.screen, x, y, (x + y * 3) % 4);
  }

  rt::HeadlessBackend backend;
  rt::Runtime runtime{backend};
  Editor ed{runtime};
  script::KeyWriter writer;
  std::function<void()> on_wait;
  int waits = 0;
};

TEST_F(ErrorHandlerTest, MessagesAndTheirBoxPositions) {
  struct Row {
    int number;
    const char* message;
    int length, box_left;
  };
  const Row rows[] = {
      {53, "Файл не найден", 26, 204},
      {57, "Ошибка ввода-вывода", 31, 184},
      {61, "Диск заполнен", 25, 208},
      {62, "Конец файла", 23, 216},
      {64, "Неправильное имя файла", 34, 172},
      {67, "Слишком много файлов", 32, 180},
      {70, "Диск защищен", 24, 212},
      {71, "Диск не готов", 25, 208},
      {72, "Ошибка на диске", 27, 200},
      {75, "Имя файла ошибочно", 30, 188},
      {76, "Подоглавление не найдено", 36, 164},
      {5, "Неизвестная ошибка", 30, 188},
      {54, "Неизвестная ошибка", 30, 188},
      {7, "Неизвестная ошибка", 30, 188},
      {0, "Неизвестная ошибка", 30, 188},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.number);
    EXPECT_EQ(error_message(row.number), cp866::from_utf8(row.message));
    const std::string text = error_text(row.number);
    EXPECT_EQ(text, cp866::from_utf8(row.message) + cp866::from_utf8(".Нажмите ESC"));
    ASSERT_EQ(static_cast<int>(text.size()), row.length);

    paint_corner();
    const rt::DisplayMemory before_screen = runtime.screen;
    const std::vector<int> before = area(before_screen, 150, 0, 319, 13);
    on_wait = [&] {
      const rt::DisplayMemory& s = runtime.screen;
      EXPECT_EQ(ed.waiting_loop, "error");
      // The cyan box from box_left to 319 on rows 0..9, and nothing left of it.
      EXPECT_EQ(rt::read_pixel(s, row.box_left, 0), 1);
      EXPECT_EQ(rt::read_pixel(s, 319, 9), 1);
      EXPECT_EQ(rt::read_pixel(s, row.box_left + 1, 9), 1);
      EXPECT_EQ(area(s, 150, 0, row.box_left - 1, 13),
                area(before_screen, 150, 0, row.box_left - 1, 13));
      EXPECT_EQ(read_strokes(s, row.box_left + 4, 8, row.length, 3), strokes_of(text));
      type("Esc");
    };
    runtime.failures.raise(row.number);
    EXPECT_EQ(area(runtime.screen, 150, 0, 319, 13), before) << "the screen as before";
  }
}

TEST_F(ErrorHandlerTest, OtherKeysAreDroppedUntilEsc) {
  on_wait = [&] {
    if (waits == 1)
      type("\"abc\" Enter Space F6 Up Ctrl \"й\"");
    else
      type("Esc \"z\"");
  };
  ed.state.last_key = "p";
  runtime.failures.raise(53);
  EXPECT_EQ(waits, 2);
  EXPECT_EQ(runtime.keys.INKEY(), "z") << "keys after the Esc stay";
  EXPECT_EQ(ed.state.last_key, "p") << "the failed step's key is left alone";
}

TEST_F(ErrorHandlerTest, EscTypedBeforeTheFailureRemovesTheBoxAtOnce) {
  type("Esc");
  runtime.failures.raise(62);
  EXPECT_EQ(waits, 0);
  EXPECT_EQ(runtime.screen, rt::DisplayMemory{});
}

// The step after the failure finds the pen, the DRAW colour and strip_a as the failure left them.
TEST_F(ErrorHandlerTest, TheResumedStepFindsThePenAndStripAAsTheyWere) {
  for (const auto& [x, y] : {std::pair{40, 120}, std::pair{-7, 300}}) {
    SCOPED_TRACE(::testing::Message() << x << "," << y);
    runtime.gfx.PSET(x, y, 0);
    runtime.gfx.DRAW("c2");
    for (std::size_t i = 0; i < ed.strip_a.capacity(); ++i)
      ed.strip_a.data()[i] = static_cast<std::uint8_t>(i * 7);
    const rt::DisplayMemory screen = runtime.screen;
    type("Esc");
    runtime.failures.raise(53);
    EXPECT_EQ(runtime.screen, screen);
    EXPECT_EQ(runtime.gfx.pen_x(), x);
    EXPECT_EQ(runtime.gfx.pen_y(), y);
    EXPECT_EQ(runtime.gfx.draw_colour(), 2);
    for (std::size_t i = 0; i < ed.strip_a.capacity(); ++i)
      ASSERT_EQ(ed.strip_a.data()[i], static_cast<std::uint8_t>(i * 7)) << i;
  }
}

TEST_F(ErrorHandlerTest, GlyphPixelsBelowRow9StayOnThePicture) {
  // "Ф" of "Файл не найден" reaches three rows below its base row 8.
  ed.glyph_table[0x94] = "nd3br4";
  type("Esc");
  runtime.failures.raise(53);
  for (int y = 0; y <= 9; ++y) EXPECT_EQ(rt::read_pixel(runtime.screen, 208, y), 0) << y;
  EXPECT_EQ(rt::read_pixel(runtime.screen, 208, 10), 3);
  EXPECT_EQ(rt::read_pixel(runtime.screen, 208, 11), 3);
}

// A broken glyph in the message must not end the program and cost the pictures: the glyph
// draws nothing past its failing command, the rest of the message is drawn, and Esc puts the
// screen back as usual.
TEST_F(ErrorHandlerTest, ABrokenGlyphInTheMessageDrawsNothingMoreOfItselfAndTheTextGoesOn) {
  paint_corner();
  const rt::DisplayMemory before = runtime.screen;
  ed.glyph_table[0x94] = "nu2q";  // "Ф": its stroke, then a command DRAW does not know
  rt::DisplayMemory shown{};
  on_wait = [&] {
    shown = runtime.screen;
    type("Esc");
  };
  runtime.failures.raise(53);
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(runtime.screen, before);
  // "Файл не найден": the text starts at 208, "Ф" drew its 2-pixel stroke up from (208, 8) and
  // did not advance, so "айл..." starts where "Ф" did; only the broken glyph's
  // own advance is lost.
  EXPECT_EQ(rt::read_pixel(shown, 208, 7), 3);
  EXPECT_EQ(read_strokes(shown, 208, 8, 25, 3), strokes_of(error_text(53).substr(1)));
  // Every glyph broken: the box and its start pixel, no text, and still no end.
  for (int code = 33; code < 256; ++code) ed.glyph_table[code] = "q";
  runtime.failures.raise(75);
  EXPECT_EQ(waits, 2);
  const std::vector<int> box = area(shown, 188, 0, 319, 9);
  EXPECT_EQ(std::count(box.begin(), box.end(), 1), static_cast<long>(box.size()) - 1);
  EXPECT_EQ(rt::read_pixel(shown, 192, 8), 0);
  EXPECT_EQ(runtime.screen, before);
}

// What the handler cannot survive still ends the program: a failure raised while it waits, as
// one of its own GET, PUT or key poll would be.
TEST_F(ErrorHandlerTest, AFailureOfTheHandlersOwnStepsEndsTheProgram) {
  ed.glyph_table[0x94] = "nu2q";
  on_wait = [&] {
    type("Esc");
    runtime.failures.raise(rt::failure::kBadArgument);
  };
  try {
    runtime.failures.raise(53);
    FAIL() << "no end";
  } catch (const rt::FatalFailure& failure) {
    EXPECT_EQ(failure.number, rt::failure::kBadArgument);
  }
  // A later failure is handled again.
  on_wait = nullptr;
  ed.glyph_table[0x94] = test_glyph(0x94);
  type("Esc");
  runtime.failures.raise(53);
  EXPECT_EQ(waits, 1);
}

TEST_F(ErrorHandlerTest, HeldTrapKeysWaitForTheNextWindow) {
  runtime.keys.define_key(trap::kCtrl, 0, rt::scan::kCtrl);
  int served = 0;
  runtime.keys.bind(trap::kUp, [&] { ++served; });
  runtime.keys.set_state(trap::kUp, rt::TrapState::Stop);
  on_wait = [&] { type(waits == 1 ? "Up" : "Esc"); };
  runtime.failures.raise(53);
  EXPECT_EQ(served, 0);
  runtime.keys.set_state(trap::kUp, rt::TrapState::On);
  EXPECT_EQ(served, 1);
}

}  // namespace
}  // namespace zgr::testing
