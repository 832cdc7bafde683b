#include "game.h"

#include "best_results.h"
#include "console/key_codes.h"
#include "game_texts.h"
#include "letters.h"
#include "screen.h"

namespace typer {
namespace {

using namespace texts;

constexpr int kLastRow = 23;
constexpr int kStartDelay = 256;

}  // namespace

int Game::run() {
  draw_start_screen(con_);
  state_.score = 0;
  state_.step_delay = kStartDelay;
  state_.sound_enabled = 0;
  state_.letter_set = 0;
  reset_best(best_);
  if (keeping_.load) keeping_.load(best_);
  show_best(con_, best_);
  show_message(con_, kPressAnyKey);
  con_.wait_key();  // the key stays queued: it is judged against the first letter
  clear_message(con_);

  for (;;) {
    state_.letter = next_letter(state_.rand_seed, state_.letter_set);
    show_set_name(con_, state_);
    if (state_.step_delay > 100) state_.step_delay -= 4;
    switch (fall()) {
      case Outcome::Quit:
        return 0;
      case Outcome::Lost:
        game_over();
        break;
      default:
        break;
    }
  }
}

// One letter from row 1 down to the floor, one step a row.
Game::Outcome Game::fall() {
  for (int r = 1; r <= kLastRow; ++r) {
    state_.row = static_cast<std::int16_t>(r);
    if (r > 1) erase_letter(con_, r - 1);
    draw_letter(con_, state_, r);
    if (state_.sound_enabled == 1) con_.start_tone(40 * r);
    con_.delay_ms(state_.step_delay);
    // Back from a suspend or a too-small window: the player gets the pause first.
    if (con_.take_interruption()) {
      pause();
    } else if (con_.key_pressed()) {
      const Outcome outcome = judge(con_.read_key());
      if (outcome != Outcome::CarryOn) return outcome;
    }
    con_.stop_tone();
  }
  return Outcome::Lost;
}

// The keystroke rules, in their order.
Game::Outcome Game::judge(std::uint8_t k) {
  if (k == keys::kTab) {
    state_.letter_set = static_cast<std::int16_t>(1 - state_.letter_set);
    erase_letter(con_, state_.row);
    con_.stop_tone();
    show_set_name(con_, state_);
    show_message(con_, state_.letter_set == 1 ? kSwitchToRussian.view() : kSwitchToLatin.view());
    con_.read_key();
    clear_message(con_);
    return Outcome::NewLetter;
  }
  if (k == keys::kEnter) {
    state_.sound_enabled = static_cast<std::int16_t>(1 - state_.sound_enabled);
    if (state_.sound_enabled == 0) con_.stop_tone();
  }
  if (k == keys::kSpace) pause();
  if (k == keys::kEsc) {
    con_.stop_tone();
    show_message(con_, kExitQuestion);
    const std::uint8_t answer = con_.read_key();
    clear_message(con_);
    if (answer == 'y' || answer == 'Y') return Outcome::Quit;
  }
  if (is_hit(k, state_.letter)) {
    con_.stop_tone();
    erase_letter(con_, state_.row);
    state_.score += (24 - state_.row) * 10;
    show_score(con_, state_);
    return Outcome::NewLetter;
  }
  return Outcome::CarryOn;
}

void Game::pause() {
  con_.stop_tone();
  show_message(con_, kPaused);
  con_.read_key();
  clear_message(con_);
}

void Game::game_over() {
  erase_letter(con_, kLastRow);
  if (state_.score > best_.best_scores[kBestRanks - 1]) {
    const std::string name = record_result(con_, best_, state_.score);
    if (keeping_.keep) keeping_.keep(state_.score, name);
  } else {
    show_message(con_, kGameOver);
    con_.read_key();
    clear_message(con_);
  }
  clear_score(con_);
  state_.score = 0;
  state_.step_delay = kStartDelay;
}

int play_to_end(Console& console, ResultKeeping keeping) {
  Game game(console, std::move(keeping));
  int code = 0;
  try {
    code = game.run();
  } catch (const ConsoleExit& e) {
    code = e.code;
  }
  console.end();
  return code;
}

}  // namespace typer
