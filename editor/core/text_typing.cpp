#include "core/text_typing.h"

namespace zgr {

void type_character(Editor&, std::uint8_t) {}
void blank_cell(Editor&) {}
void step_back(Editor&) {}

}  // namespace zgr
