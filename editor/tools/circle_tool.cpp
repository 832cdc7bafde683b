#include "tools/circle_tool.h"

#include <algorithm>

#include "runtime/key_texts.h"
#include "tools/tool_images.h"

namespace zgr {

namespace {

constexpr int kCircleTraps[] = {trap::kUp,   trap::kLeft, trap::kRight,
                                trap::kDown, trap::kCtrl, trap::kAlt};
constexpr int kArrowTraps[] = {trap::kUp, trap::kLeft, trap::kRight, trap::kDown};

// The circle on the screen and the picture it covers.
class Sizing {
 public:
  explicit Sizing(Editor& ed) : ed_(ed) {}

  // Holds the picture inside the circle's box, clipped to the screen, in work_image and draws
  // the circle over it.
  void draw() {
    const EditorState& s = ed_.state;
    top_ = std::max(0, s.cursor_y - s.circle_radius);
    bottom_ = std::min(199, s.cursor_y + s.circle_radius);
    right_ = std::min(319, s.cursor_x + s.circle_radius);
    left_ = std::max(0, s.cursor_x - s.circle_radius);
    get_or_spoil(ed_, left_, top_, right_, bottom_, ed_.work_image);
    redraw();
  }
  // The circle again over itself, in the drawing colour as it is now.
  void redraw() {
    const EditorState& s = ed_.state;
    ed_.gfx.CIRCLE(s.cursor_x, s.cursor_y, s.circle_radius, s.draw_colour, s.circle_aspect);
  }
  void remove() { ed_.gfx.PUT(left_, top_, ed_.work_image, rt::PutAction::Pset); }

  // Handler of an arrow: no test before the change, so a press at a limit still redraws.
  void change(int key) {
    ed_.set_traps(kCircleTraps, rt::TrapState::Stop);
    EditorState& s = ed_.state;
    remove();
    // The aspect is single precision and so is its step, as the old runtime worked them.
    const float aspect_step = static_cast<float>(s.step) * 0.05f;
    switch (key) {
      case trap::kUp:
        s.circle_radius = std::min(319, s.circle_radius + s.step);
        break;
      case trap::kDown:
        s.circle_radius = std::max(1, s.circle_radius - s.step);
        break;
      case trap::kLeft:
        s.circle_aspect = std::max(0.0f, s.circle_aspect - aspect_step);
        break;
      case trap::kRight:
        s.circle_aspect = std::min(2.0f, s.circle_aspect + aspect_step);
        break;
    }
    draw();
  }

 private:
  Editor& ed_;
  int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
};

}  // namespace

Next circle_tool(Editor& ed) {
  Sizing sizing(ed);
  rt::Keyboard& keys = ed.rt.keys;
  for (int t : kArrowTraps) keys.bind(t, [&sizing, t] { sizing.change(t); });
  // The handlers know this call's circle only; drawing mode binds the arrows afresh.
  struct Unbind {
    rt::Keyboard& keys;
    ~Unbind() {
      for (int t : kArrowTraps) keys.bind(t, {});
    }
  } unbind{keys};

  // The cursor mark stays: it is part of the picture held under the circle.
  sizing.draw();
  EditorState& s = ed.state;
  LoopName name(ed, "circle");
  for (;;) {
    ed.poll_key();
    const int colour_before = s.draw_colour;
    ed.trap_window(kCircleTraps);
    if (s.draw_colour != colour_before) sizing.redraw();
    if (s.last_key.empty()) continue;
    if (s.last_key == rt::key::kEsc) sizing.remove();
    return Next::Drawing;
  }
}

}  // namespace zgr
