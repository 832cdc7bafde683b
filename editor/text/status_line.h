// status_line.h -- the editor's status for the back end: mode, pen, drawing colour, step, bank,
// cursor, the banks not saved, and the line drawn with the editor's font. Start-up makes it run
// before every key poll; a back end without a status line is never asked to take it.
#pragma once

#include "core/editor.h"
#include "runtime/status_info.h"

namespace zgr {

// The status as it is now, without its pixels.
rt::StatusInfo status_of(const Editor& ed);
// Gives the back end the status when it has changed since the last time.
void publish_status(Editor& ed);

}  // namespace zgr
