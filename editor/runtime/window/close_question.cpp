/*
 * Turns the mask of unsaved banks into a Russian sentence, shows it in an SDL message box and maps
 * the outcome to a CloseAnswer.
 */
#include "runtime/window/close_question.h"

namespace zgr::rt::window {

// Mask 0x0A has bits 1 and 3 set, so it lists "F1, F3" with the plural wording; an empty mask
// would give the plural with no names.
std::string close_question_text(unsigned unsaved_banks) {
  std::string banks;
  int count = 0;
  for (int bank = 1; bank <= 5; ++bank) {
    if (!((unsaved_banks >> bank) & 1u)) continue;
    banks += (count++ ? ", F" : "F") + std::to_string(bank);
  }
  return std::string(count == 1 ? "Изменения в картинке " : "Изменения в картинках ") + banks +
         " не записаны\u00A0— выйти без записи?";
}

CloseAnswer ask_to_close(SDL_Window* parent, unsigned unsaved_banks, std::string& error) {
  enum { kStay = 0, kQuit = 1 };
  // Enter answers the question asked; Esc, the usual way out of a question, goes back.
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kStay, "Вернуться"},
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kQuit, "Выйти"},
  };
  // Kept in a local because the box data holds only a pointer to its characters.
  const std::string text = close_question_text(unsaved_banks);
  const SDL_MessageBoxData box{SDL_MESSAGEBOX_WARNING, parent,  "Выход из zgr", text.c_str(),
                               SDL_arraysize(buttons), buttons, nullptr};
  // Closing the box without a button leaves -1, which counts as Stay: only an explicit kQuit
  // quits.
  int hit = -1;
  if (SDL_ShowMessageBox(&box, &hit) != 0) {
    error = SDL_GetError();
    return CloseAnswer::NotAsked;
  }
  return hit == kQuit ? CloseAnswer::Quit : CloseAnswer::Stay;
}

}  // namespace zgr::rt::window
