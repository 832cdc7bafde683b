// renderer_choice.h -- whether the window should leave SDL's GL renderer for its software one.
// Used by the SDL window when it opens; pure, so its tests need no display.
#pragma once

#include <string_view>

namespace zgr::rt::window {

// True when a GL_RENDERER string names a rasteriser that runs on the processor (Mesa's
// llvmpipe, softpipe and swrast, Google's SwiftShader). Drawing a 320x200 picture through one
// costs far more processor, memory and threads than SDL's own software renderer, for the same
// pixels.
bool is_software_rasteriser(std::string_view gl_renderer);

}  // namespace zgr::rt::window
