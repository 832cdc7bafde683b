#include "text/status_line.h"

#include <memory>

#include "core/undo_steps.h"
#include "cp866.h"
#include "text/editor_texts.h"

namespace zgr {

namespace {

using rt::EditorMode;

// The mode a polling loop belongs to; nullopt for the choosers and the error box, which open
// over whatever mode is running.
std::optional<EditorMode> mode_of_loop(std::string_view loop, bool text_mode) {
  if (loop == "drawing") return text_mode ? EditorMode::Text : EditorMode::Drawing;
  if (loop == "block-select" || loop == "block-move") return EditorMode::Block;
  if (loop == "circle") return EditorMode::Circle;
  if (loop == "chooser" || loop == "error") return std::nullopt;
  return EditorMode::Menu;  // menu, paint, prompt, input, help, startup
}

std::string compose_text(const rt::StatusInfo& s) {
  std::string text(texts::kStatusModes[static_cast<int>(s.mode)]);
  text += "  ";
  text += s.pen_down ? texts::kStatusPenDown : texts::kStatusPenUp;
  text += "  " + std::string(texts::kStatusStep) + " " + std::to_string(s.step);
  text += "  " + std::string(texts::kStatusBank) + std::to_string(s.bank);
  text += "  " + std::to_string(s.cursor_x) + "," + std::to_string(s.cursor_y);
  if (s.unsaved()) text += "  " + std::string(texts::kStatusUnsaved);
  return text;
}

// The line in picture pixels: a framed swatch of the drawing colour, then the text in colour 0
// on colour 1, its base row two rows above the bottom edge.
void draw_pixels(const Editor& ed, rt::StatusInfo& s) {
  struct Canvas {
    rt::DisplayMemory screen{};
    rt::Failures failures;
    rt::Graphics gfx{screen, failures};
  };
  auto canvas = std::make_unique<Canvas>();
  canvas->failures.install([](int) {});  // a broken glyph leaves a gap, nothing more
  rt::Graphics& g = canvas->gfx;
  constexpr int kBottom = rt::StatusInfo::kRows - 1, kBase = kBottom - 3;
  g.LINE(0, 0, 319, kBottom, 1, rt::LineStyle::FilledBox);
  g.LINE(3, 2, 14, kBottom - 2, 0, rt::LineStyle::FilledBox);
  g.LINE(4, 3, 13, kBottom - 3, s.colour, rt::LineStyle::FilledBox);
  g.PSET(19, kBase, 1);
  for (char ch : cp866::from_utf8(s.text)) {
    const auto code = static_cast<std::uint8_t>(ch);
    g.DRAW("c0");
    g.DRAW(code <= 32 ? std::string_view("br4") : std::string_view(ed.glyph_table[code]));
  }
  for (int y = 0; y < rt::StatusInfo::kRows; ++y)
    for (int i = 0; i < rt::kScreenWidth / 4; ++i)
      s.pixels[y * (rt::kScreenWidth / 4) + i] = canvas->screen[rt::pixel_byte_offset(4 * i, y)];
}

}  // namespace

rt::StatusInfo status_of(const Editor& ed) {
  const EditorState& st = ed.state;
  rt::StatusInfo s;
  s.mode = mode_of_loop(ed.waiting_loop, st.text_mode).value_or(ed.status.mode);
  s.pen_down = st.pen_down;
  s.colour = st.draw_colour;
  s.step = st.step;
  s.bank = st.current_bank;
  s.cursor_x = st.cursor_x;
  s.cursor_y = st.cursor_y;
  s.cursor_shown = s.mode != EditorMode::Menu && s.mode != EditorMode::Block &&
                   rt::on_screen(st.cursor_x, st.cursor_y);
  for (int bank = 1; bank <= 5; ++bank)
    if (bank_unsaved(ed, bank)) s.unsaved_banks |= 1u << bank;
  s.text = compose_text(s);
  return s;
}

void publish_status(Editor& ed) {
  if (!ed.rt.backend.shows_status()) return;
  rt::StatusInfo s = status_of(ed);
  s.pixels = ed.status.pixels;
  if (s == ed.status) return;
  draw_pixels(ed, s);
  ed.status = s;
  ed.rt.backend.show_status(s);
}

}  // namespace zgr
