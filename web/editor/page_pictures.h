// page_pictures.h -- the picture as the page's "Поделиться" control takes it from the running
// editor, and a picture from a link put into one of the five screen banks. main.cpp attaches
// the editor for as long as it runs; the page calls the exported functions in page_pictures.cpp.
#pragma once

namespace zgr {
class Editor;
}

namespace zgr::web {

// The editor the page reaches, set before it runs and back to nullptr once it has ended.
void attach_editor(Editor* editor);

}  // namespace zgr::web
