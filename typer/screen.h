// screen.h -- the game's fixed 80x25 screen: the start screen and the small drawing operations the
// game loop and the best-results table change it with. Everything goes through the console.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "console/console.h"
#include "game_state.h"

namespace typer {

namespace colour {
inline constexpr int kBlack = 0;
inline constexpr int kCyan = 3;
inline constexpr int kRed = 4;
inline constexpr int kLightGrey = 7;
inline constexpr int kWhite = 15;
}  // namespace colour

inline constexpr int kBannerRows = 6;
inline constexpr int kBannerWidth = 34;
// The banner's rows as CP866: ▒ strokes, ░ shading one cell down and right, spaces.
const std::array<std::string, kBannerRows>& banner_rows();

void draw_frame(Console& con, int x1, int y1, int x2, int y2);
void draw_start_screen(Console& con);
void show_message(Console& con, std::string_view text);
void clear_message(Console& con);
void show_set_name(Console& con, const GameState& state);
void show_score(Console& con, const GameState& state);
void clear_score(Console& con);
void draw_letter(Console& con, const GameState& state, int r);
void erase_letter(Console& con, int r);

}  // namespace typer
