#include "files/error_handler.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "cp866.h"
#include "runtime/key_texts.h"
#include "text/editor_texts.h"
#include "text/font.h"

namespace zgr {

std::string error_message(int number) {
  namespace f = rt::failure;
  struct Row {
    int number;
    std::string_view text;
  };
  static constexpr Row kMessages[] = {
      {f::kFileNotFound, texts::kErrorMessages[0]},   {f::kDeviceIo, texts::kErrorMessages[1]},
      {f::kDiskFull, texts::kErrorMessages[2]},       {f::kInputPastEnd, texts::kErrorMessages[3]},
      {f::kBadFileName, texts::kErrorMessages[4]},    {f::kTooManyFiles, texts::kErrorMessages[5]},
      {f::kWriteProtected, texts::kErrorMessages[6]}, {f::kDiskNotReady, texts::kErrorMessages[7]},
      {f::kDiskMedia, texts::kErrorMessages[8]},      {f::kAccessDenied, texts::kErrorMessages[9]},
      {f::kPathNotFound, texts::kErrorMessages[10]},
  };
  for (const Row& row : kMessages)
    if (row.number == number) return cp866::from_utf8(row.text);
  return cp866::from_utf8(texts::kErrorMessages[11]);
}

std::string error_text(int number) {
  return error_message(number) + cp866::from_utf8(texts::kErrorSuffix);
}

void handle_failure(Editor& ed, int number) {
  const std::string text = error_text(number);
  const int length = static_cast<int>(text.size());
  const int left = 308 - 4 * length;
  // The box borrows strip_a, which the step that failed may still need (a chooser whose
  // question has a broken glyph puts its corner back from it): its bytes are kept aside.
  std::array<std::uint8_t, Editor::kStripBytes> kept;
  std::copy_n(ed.strip_a.data(), kept.size(), kept.begin());
  // A text whose glyph failed goes on from where that glyph's pen stopped, not from the box.
  const int pen_x = ed.gfx.pen_x(), pen_y = ed.gfx.pen_y(), draw_colour = ed.gfx.draw_colour();
  ed.gfx.GET(left, 0, 319, 9, ed.strip_a);
  ed.gfx.LINE(left, 0, 319, 9, 1, rt::LineStyle::FilledBox);
  {
    // A glyph that fails here draws nothing more of itself and the message goes on; a failure
    // of the box itself (its GET or PUT) still ends the program.
    rt::Failures::Survivable survivable(ed.rt.failures);
    draw_text(ed, 312 - 4 * length, 8, 0, 3, text);
  }
  {
    // Keys other than Esc that reach the poll are dropped. The poll has its own variable, so
    // the step that failed finds last_key as it left it.
    LoopName name(ed, "error");
    while (ed.rt.keys.INKEY() != rt::key::kEsc) {
    }
  }
  ed.gfx.PUT(left, 0, ed.strip_a, rt::PutAction::Pset);
  std::copy(kept.begin(), kept.end(), ed.strip_a.data());
  // Plotting a point in its own colour moves the pen and changes nothing on the screen.
  ed.gfx.PSET(pen_x, pen_y, ed.gfx.POINT(pen_x, pen_y));
  ed.gfx.DRAW("c" + std::to_string(draw_colour));
}

}  // namespace zgr
