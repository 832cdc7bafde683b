#include "tools/mirroring.h"

namespace zgr {

void mirror_vertical(Editor&) {}
void mirror_horizontal(Editor&) {}

}  // namespace zgr
