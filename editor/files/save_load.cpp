#include "files/save_load.h"

namespace zgr {

Next save_picture(Editor&) { return Next::MenuLoop; }
Next load_picture(Editor&) { return Next::MenuLoop; }

}  // namespace zgr
