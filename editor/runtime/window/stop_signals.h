// stop_signals.h -- SIGINT and SIGTERM end the editor as a closed window does (SDL turns them
// into a quit event); these note which of them came, so that the program, once its window is
// gone, dies of it as a killed program should. Used by the program's main; no SDL here.
#pragma once

namespace zgr::rt {

// After the window is open (SDL has put in its handlers): each of the two signals is noted,
// then passed on to SDL's handler. A signal the program was started ignoring stays ignored.
void note_stop_signals();

// Ends the process by the signal noted, if one came (its default action: status 128 + n for
// the shell); otherwise returns.
void die_of_stop_signal();

}  // namespace zgr::rt
