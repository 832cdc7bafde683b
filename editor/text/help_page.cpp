#include "text/help_page.h"

namespace zgr {

void show_help_page(Editor&) {}

}  // namespace zgr
