#include "tools/circle_tool.h"

namespace zgr {

Next circle_tool(Editor&) { return Next::Drawing; }

}  // namespace zgr
