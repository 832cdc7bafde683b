// renderer_cache.h -- what the GL probe found out about each display, kept between runs in
// $XDG_CACHE_HOME/zgr/renderer (or ~/.cache/zgr/renderer), so that the window opens without
// waiting for a probe. Used by the SDL window; the text functions are pure, for the tests.
//
// The file is text: the line "zgr renderer 1", then one line a display, the newest first:
//   HOST DRIVER DISPLAY gl|software UNIX_SECONDS
// ("-" for an empty word). A file that does not start so is ignored and replaced on the next
// write; a line older than a week counts as missing, so a new GPU driver is noticed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zgr::rt::window {

// gl: SDL's GL renderer runs on a GPU; software: GL here runs on the processor, or not at all.
enum class Verdict { unknown, gl, software };

// A display as SDL reaches it: this machine, SDL's video driver and the display's name.
struct DisplayKey {
  std::string host, driver, display;
};

// The verdict for `key` in a cache file's text; unknown when it has none still fresh at `now`.
Verdict find_verdict(std::string_view text, const DisplayKey& key, std::int64_t now);

// The text with `verdict` for `key` at `now` first, and the other fresh lines after it.
std::string with_verdict(std::string_view text, const DisplayKey& key, Verdict verdict,
                         std::int64_t now);

// The cache file's path from the environment; "" when neither XDG_CACHE_HOME nor HOME names an
// absolute directory.
std::string renderer_cache_path();

// find_verdict on the file at `path`; unknown when it cannot be read.
Verdict load_verdict(const std::string& path, const DisplayKey& key, std::int64_t now);

// Writes the file anew with `verdict` (directories made as needed): a new file renamed over the
// old one, so a reader sees the old text or the new, never a part. False when it cannot.
bool store_verdict(const std::string& path, const DisplayKey& key, Verdict verdict,
                   std::int64_t now);

}  // namespace zgr::rt::window
