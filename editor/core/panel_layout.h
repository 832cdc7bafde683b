// panel_layout.h -- where things stand on the menu panel, the screen's top 30 rows: the name box,
// the room Save and Load take left of it, the slider. The menu, the paint menu, the prompts, the
// file dialogues and start-up draw there; the panel picture (data/panel) is made to match.
#pragma once

namespace zgr {

// A rectangle of pixels, both corners included, as GET, PUT and LINE take it.
struct PanelRect {
  int left, top, right, bottom;
  constexpr int width() const { return right - left + 1; }
  constexpr int height() const { return bottom - top + 1; }
};

namespace panel {
// The whole panel, as the editor keeps it and puts it back.
inline constexpr PanelRect kStrip{0, 0, 319, 29};
// The name box's black inside; its colour-3 outline is one pixel further out.
inline constexpr PanelRect kNameBox{258, 6, 312, 20};
inline constexpr PanelRect kNameBoxFrame{257, 5, 313, 21};
// Names are centred on this column; names, prompts and typed text stand on this row.
inline constexpr int kNameCentre = 285;
inline constexpr int kTextRow = 17;
// What Save and Load draw on: the name box and the room left of it down to the track.
inline constexpr PanelRect kDialogueRoom{173, 5, 312, 22};
// The slider at item 1; it moves along the track 24 pixels an item.
inline constexpr PanelRect kSlider{13, 23, 19, 26};
}  // namespace panel

}  // namespace zgr
