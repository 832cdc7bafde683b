#include "tools/block_tool.h"

namespace zgr {

Next block_tool(Editor&) { return Next::Drawing; }

}  // namespace zgr
