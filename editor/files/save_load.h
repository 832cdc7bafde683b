// save_load.h -- the menu's Save ("Запись") and Load ("Считывание") commands: the file-name
// dialogue on the panel and the memory-image file of the whole screen. Run from the menu loop.
#pragma once

#include <string>

#include "core/editor.h"

namespace zgr {

// Enter on item 1 / item 2. A cancelled name gives the panel back and Next::MenuLoop; otherwise
// the picture returns, the file is written or read (failures go to the error handler) and the
// editor goes on in drawing mode.
Next save_picture(Editor& ed);
Next load_picture(Editor& ed);

// The name the file services get: a name with no "." anywhere gets ".zgr".
std::string picture_file_name(const std::string& typed);

}  // namespace zgr
