#include "tools/screen_banks.h"

namespace zgr {

void save_current_bank(Editor&) {}
void switch_bank(Editor&, int) {}

}  // namespace zgr
