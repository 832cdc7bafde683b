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

// The current directory's file if it is a regular file of the user's own or root's (the
// directory may be one that others share), else the first copy in fallback_dirs. When there is
// none, the plain name, so that opening it fails as it would have (a directory, a dangling
// link); but another user's file there is never read: then the name in the last place looked
// at, or "" without any.
std::string data_file_path(std::string_view name, const std::vector<std::string>& fallback_dirs);

class Editor;
// Reads the 255 glyph fields of zgr.typ (found by data_file_path) into glyph_table.
void load_font(Editor& ed);

}  // namespace zgr
