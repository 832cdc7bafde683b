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
// The Russian letters on the Y key (Н, н), for the mended exit question.
constexpr std::uint8_t kRussianYes = 0x8D;
constexpr std::uint8_t kRussianSmallYes = 0xAD;

}  // namespace

// A game left by the confirmed exit, the break key or a signal still gets its record.
int Game::run() {
  try {
    const int code = play();
    end_record(false);
    return code;
  } catch (const ConsoleExit&) {
    end_record(false);
    throw;
  }
}

int Game::play() {
  draw_start_screen(con_);
  state_.score = 0;
  state_.step_delay = kStartDelay;
  state_.sound_enabled = 0;
  state_.letter_set = 0;
  reset_best(best_);
  if (options_.hooks) options_.hooks->load_best(best_);
  show_best(con_, best_);
  show_message(con_, kPressAnyKey);
  con_.wait_key();  // the key stays queued: it is judged against the first letter
  clear_message(con_);

  for (;;) {
    state_.letter = next_letter(state_.rand_seed, state_.letter_set);
    (state_.letter_set == 1 ? record_.russian : record_.latin) = true;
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
    record_.played_ms += state_.step_delay;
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
    if (answers_yes(answer)) return Outcome::Quit;
  }
  if (is_hit(k, state_.letter)) {
    con_.stop_tone();
    erase_letter(con_, state_.row);
    state_.score += (24 - state_.row) * 10;
    show_score(con_, state_);
    ++record_.hits;
    ++record_.hits_by_letter[static_cast<std::uint8_t>(state_.letter)];
    return Outcome::NewLetter;
  }
  note_wrong_key(k);
  return Outcome::CarryOn;
}

bool Game::answers_yes(std::uint8_t k) const {
  if (k == 'y' || k == 'Y') return true;
  return options_.mended_keys && (k == kRussianYes || k == kRussianSmallYes);
}

// For the record: a key meant for the letter that hit nothing. Commands are not meant for
// it, nor is the 0 that comes before an extended key's scan code.
void Game::note_wrong_key(std::uint8_t k) {
  if (k == 0 || k == keys::kEnter || k == keys::kSpace || k == keys::kEsc) return;
  ++record_.wrong_keys;
  ++record_.misses_by_letter[static_cast<std::uint8_t>(state_.letter)];
}

void Game::pause() {
  con_.stop_tone();
  show_message(con_, kPaused);
  con_.read_key();
  clear_message(con_);
}

void Game::game_over() {
  erase_letter(con_, kLastRow);
  ++record_.misses_by_letter[static_cast<std::uint8_t>(state_.letter)];
  record_.score = state_.score;
  end_record(true);
  // Keys typed at the falling letter are not answers to what comes after it.
  if (options_.mended_keys) con_.drop_keys();
  if (state_.score > best_.best_scores[kBestRanks - 1]) {
    record_result(con_, best_, state_.score, {options_.mended_keys, options_.hooks});
  } else {
    show_message(con_, kGameOver);
    con_.read_key();
    clear_message(con_);
  }
  clear_score(con_);
  state_.score = 0;
  state_.step_delay = kStartDelay;
}

// Hands the running game's record on and starts the next. A game without a single key from
// the player (left to fall on its own) is no game of his.
void Game::end_record(bool finished) {
  record_.finished = finished;
  record_.score = state_.score;
  if (options_.hooks && record_.played()) options_.hooks->game_ended(record_);
  record_ = GameRecord{};
}

namespace {

// A ResultKeeping's two functions as hooks: the table loaded at start, each new entry kept.
class KeepingHooks : public GameHooks {
 public:
  explicit KeepingHooks(ResultKeeping keeping) : keeping_(std::move(keeping)) {}
  void load_best(BestResults& best) override {
    if (keeping_.load) keeping_.load(best);
  }
  void best_changed(BestResults&, double score, const std::string& name) override {
    if (keeping_.keep) keeping_.keep(score, name);
  }
  void game_ended(const GameRecord&) override {}

 private:
  ResultKeeping keeping_;
};

int play_game_to_end(Console& console, Game& game) {
  int code = 0;
  try {
    code = game.run();
  } catch (const ConsoleExit& e) {
    code = e.code;
  }
  console.end();
  return code;
}

}  // namespace

Game::Game(Console& con, GameOptions options) : con_(con), options_(options) {
  state_.rand_seed = options.seed;
}

Game::Game(Console& con, ResultKeeping keeping, GameOptions options) : Game(con, options) {
  keeping_hooks_ = std::make_unique<KeepingHooks>(std::move(keeping));
  options_.hooks = keeping_hooks_.get();
}

int play_to_end(Console& console, GameOptions options) {
  Game game(console, options);
  return play_game_to_end(console, game);
}

int play_to_end(Console& console, ResultKeeping keeping, GameOptions options) {
  Game game(console, std::move(keeping), options);
  return play_game_to_end(console, game);
}

}  // namespace typer
