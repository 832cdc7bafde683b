// window_icon.h -- the window's icon: "ZGR", the 32-pixel picture of the desktop icon, built into
// the program from its text picture (icons/zgr-32.txt). Used by the SDL window and its tests.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace zgr::rt::window {

// The built-in picture: rows of one character a pixel, '.' black, 'c' cyan, 'm' magenta,
// 'w' white, each row ended by a line feed.
std::string_view icon_picture();

// The pixels of such a picture as 0xAARRGGBB, row by row, with its side in `size`; empty when
// the picture is not square or holds another character.
std::vector<std::uint32_t> icon_pixels(std::string_view picture, int& size);

}  // namespace zgr::rt::window
