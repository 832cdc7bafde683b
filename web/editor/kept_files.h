// kept_files.h -- where the editor's saves go in a web page: a file of the picture directory is
// kept in the browser's storage (zgr_store.js) before the save counts as done, so full storage
// is failure 61 and never a picture lost in silence. Set as BSAVE's sink opener by main.cpp.
#pragma once

#include <memory>
#include <string>

#include "runtime/byte_sink.h"

namespace zgr::web {

// A sink for file `name` (UTF-8, relative to the picture directory or absolute). A file of the
// picture directory itself is kept by the page; any other path is written as on the desktop,
// in memory only.
std::unique_ptr<rt::ByteSink> open_kept_file(const std::string& name, int* error);

}  // namespace zgr::web
