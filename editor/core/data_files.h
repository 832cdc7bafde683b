// data_files.h -- where the editor finds its data files zgr.typ and zgr.scr, and the reader of
// the font file. Used by the Editor (its data_dirs), start-up (the panel) and the font loader.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zgr {

// The places looked at after the current directory: the executable's own directory, then the
// installed share directory (<exe dir>/../share/zgr).
std::vector<std::string> default_data_dirs();

// The current directory's file if anything stands under that name, else the first copy in
// fallback_dirs; the plain name when none exists, so opening it fails as it would have.
std::string data_file_path(std::string_view name, const std::vector<std::string>& fallback_dirs);

class Editor;
// Reads the 255 glyph fields of zgr.typ (found by data_file_path) into glyph_table.
void load_font(Editor& ed);

}  // namespace zgr
