// close_question.h -- the question the window asks when it is closed while pictures have changes
// not saved: a native message box in Russian over the window. Used by SdlWindow's events.
#pragma once

#include <SDL.h>

#include <string>

namespace zgr::rt::window {

enum class CloseAnswer { Quit, Stay, NotAsked };

// The question for the banks whose bits (1..5) are set in `unsaved_banks`.
std::string close_question_text(unsigned unsaved_banks);
// Asks it; NotAsked when no message box could be shown (SDL's reason in `error`).
CloseAnswer ask_to_close(SDL_Window* parent, unsigned unsaved_banks, std::string& error);

}  // namespace zgr::rt::window
