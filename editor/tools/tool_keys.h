// tool_keys.h -- the trap windows of the tools' own key loops. Used by the block and circle tools.
#pragma once

#include <span>

#include "core/editor.h"

namespace zgr {

inline void set_traps(Editor& ed, std::span<const int> traps, rt::TrapState state) {
  for (int t : traps) ed.rt.keys.set_state(t, state);
}

// The traps ON one after another, so that each pressed key's handler runs once, in list
// order; then all STOP again. Traps not in the list stay STOP and their presses wait.
inline void trap_window(Editor& ed, std::span<const int> traps) {
  set_traps(ed, traps, rt::TrapState::On);
  set_traps(ed, traps, rt::TrapState::Stop);
}

}  // namespace zgr
