/*
 * Looks for a few known names anywhere in the given string; the match is case-sensitive, and an
 * empty string gives false.
 */
#include "runtime/window/renderer_choice.h"

namespace zgr::rt::window {

bool is_software_rasteriser(std::string_view gl_renderer) {
  static constexpr std::string_view kSoftware[] = {"llvmpipe", "softpipe", "Software Rasterizer",
                                                   "swrast", "SwiftShader"};
  for (const std::string_view name : kSoftware)
    if (gl_renderer.find(name) != std::string_view::npos) return true;
  return false;
}

}  // namespace zgr::rt::window
