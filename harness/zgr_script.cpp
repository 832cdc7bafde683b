/*
 * Turns a text script into key events and commands and plays them into the editor. A line with
 * words becomes a Step, and one KeyWriter carries the lock-key state from line to line, so lines
 * must be parsed in order. Session::run starts the editor, whose waits for a key come back through
 * the idle hook into on_idle, which queues more keys or runs the finished step's commands. A run
 * ends by an exception thrown through the editor. StreamedScript reuses a single Step, so check()
 * has to come first if a bad line is to be found before the editor starts. Watchdog follows the
 * time of the last wait from its own thread.
 */
#include "zgr_script.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "cp866.h"
#include "png_writer.h"
#include "runtime/files.h"
#include "runtime/keymap.h"

namespace zgr::script {

namespace {

// Thrown out through the editor once the last step has run.
struct ScriptUsedUp {};

// Folds only A to Z, by adding 32 ('A' 65 becomes 'a' 97); other bytes, UTF-8 ones included, must
// match exactly.
bool same_word(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// One script word and the key it taps. Two names may share a scan code and differ only in gray:
// Home and Num7 both use kHome.
struct NamedKey {
  std::string_view name;
  std::uint8_t scan;
  bool gray;  // the separate cursor block, which ignores Num Lock
};

constexpr NamedKey kNamedKeys[] = {
    {"Up", rt::scan::kUp, true},
    {"Down", rt::scan::kDown, true},
    {"Left", rt::scan::kLeft, true},
    {"Right", rt::scan::kRight, true},
    {"Home", rt::scan::kHome, true},
    {"End", rt::scan::kEnd, true},
    {"PgUp", rt::scan::kPgUp, true},
    {"PgDn", rt::scan::kPgDn, true},
    {"Ins", rt::scan::kIns, true},
    {"Del", rt::scan::kDel, true},
    {"Num5", rt::scan::kKeypad5, false},
    {"Num7", rt::scan::kHome, false},
    {"Num1", rt::scan::kEnd, false},
    {"Num9", rt::scan::kPgUp, false},
    {"Num3", rt::scan::kPgDn, false},
    {"Num0", rt::scan::kIns, false},
    {"Enter", rt::scan::kEnter, false},
    {"Esc", rt::scan::kEsc, false},
    {"Space", rt::scan::kSpace, false},
    {"Tab", rt::scan::kTab, false},
    {"Backspace", rt::scan::kBackspace, false},
    {"Ctrl", rt::scan::kCtrl, false},
    {"Alt", rt::scan::kAlt, false},
};

// The size test keeps a lone quote from counting as both the opening and the closing one. An empty
// pair of quotes gives an empty string.
std::string unquote(std::string_view word) {
  if (word.size() >= 2 && word.front() == '"' && word.back() == '"')
    return std::string(word.substr(1, word.size() - 2));
  return std::string(word);
}

void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes, int line) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file)
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  // The flush brings a late write error, such as a full disk, out here; left to the destructor it
  // would go unreported.
  if (!file || !file.flush())
    throw CommandError{line, "cannot write " + path + ": " + std::strerror(errno)};
}

}  // namespace

// Appends views into the line, which must outlive them. A quoted word keeps its quotes, so that
// later steps can tell typed text from a key name: Up "a b" gives the two words Up and "a b".
// There are no escapes, so a text cannot contain a quote, and a quote inside an unquoted word is
// an ordinary character.
bool split_words(std::string_view line, std::vector<std::string_view>& words, std::string& error) {
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    const std::size_t start = i;
    if (line[i] == '"') {
      const std::size_t end = line.find('"', i + 1);
      if (end == std::string_view::npos) {
        error = "unterminated text";
        return false;
      }
      i = end + 1;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    }
    words.push_back(line.substr(start, i - start));
  }
  return true;
}

std::vector<std::uint8_t> picture_file_bytes(const rt::DisplayMemory& screen) {
  return rt::picture_file_bytes(screen);
}

// ---- keys ----

void KeyWriter::tap(std::uint8_t scan, rt::Layout layout, bool gray,
                    std::vector<rt::KeyEvent>& out) {
  const std::array<rt::KeyEvent, 2> events = rt::tap_events(scan, locks_, layout, gray);
  out.insert(out.end(), events.begin(), events.end());
}

void KeyWriter::chord(std::uint8_t modifier_scan, std::uint8_t scan, rt::Layout layout,
                      std::vector<rt::KeyEvent>& out) {
  const std::array<rt::KeyEvent, 4> events = rt::chord_events(modifier_scan, scan, locks_, layout);
  out.insert(out.end(), events.begin(), events.end());
}

// Tries quoted text, chords, lock keys, named keys and function keys in turn. Every false return
// comes before anything is appended or a lock is changed, so a refused word leaves both out and
// locks_ as they were.
bool KeyWriter::word(std::string_view w, std::vector<rt::KeyEvent>& out) {
  if (!w.empty() && w.front() == '"') return text(unquote(w), out);
  // Ctrl+Q quits; Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo.
  constexpr std::uint8_t kZ = 0x2C, kY = 0x15;
  for (const auto& [name, scan] :
       {std::pair{"Ctrl+Q", rt::scan::kQ}, std::pair{"Ctrl+Z", kZ}, std::pair{"Ctrl+Y", kY}}) {
    if (!same_word(w, name)) continue;
    chord(rt::scan::kCtrl, scan, rt::Layout::Latin, out);
    return true;
  }
  if (same_word(w, "Ctrl+Shift+Z")) {
    // Ctrl is held around a whole Shift+Z chord: the inner four events are built with the Ctrl bit
    // already set, and the closing Ctrl release goes back to the lock bits alone.
    const std::uint8_t ctrl = locks_ | rt::shift::kCtrl;
    out.push_back(rt::make_key_event(rt::Layout::Latin, rt::scan::kCtrl, ctrl, true));
    const std::array<rt::KeyEvent, 4> shifted =
        rt::chord_events(rt::scan::kLeftShift, kZ, ctrl, rt::Layout::Latin);
    out.insert(out.end(), shifted.begin(), shifted.end());
    out.push_back(rt::make_key_event(rt::Layout::Latin, rt::scan::kCtrl, locks_, false));
    return true;
  }
  // A lock toggles as its key goes down; the press already shows the new state.
  struct Lock {
    std::string_view name;
    std::uint8_t scan, bit;
  };
  for (const Lock& lock : {Lock{"NumLock", rt::scan::kNumLock, rt::shift::kNumLock},
                           Lock{"CapsLock", rt::scan::kCapsLock, rt::shift::kCapsLock}}) {
    if (!same_word(w, lock.name)) continue;
    locks_ ^= lock.bit;
    tap(lock.scan, rt::Layout::Latin, false, out);
    return true;
  }
  for (const NamedKey& key : kNamedKeys) {
    if (!same_word(w, key.name)) continue;
    // The test is on the scan code, so Num0 flips the Insert bit just as Ins does.
    if (key.scan == rt::scan::kIns) locks_ ^= rt::shift::kInsert;
    tap(key.scan, rt::Layout::Latin, key.gray, out);
    return true;
  }
  if (w.size() >= 2 && (w[0] == 'F' || w[0] == 'f')) {
    int n = 0;
    for (char c : w.substr(1)) {
      if (c < '0' || c > '9') return false;
      n = n * 10 + (c - '0');
    }
    // F1 to F10 map to consecutive scan codes, so F10 is kF1 + 9. A leading zero is refused: F01
    // has three characters and a zero after the F.
    if (n < 1 || n > 10 || (w.size() > 2 && w[1] == '0')) return false;
    tap(static_cast<std::uint8_t>(rt::scan::kF1 + n - 1), rt::Layout::Latin, false, out);
    return true;
  }
  return false;
}

// Stops at the first bad word, but the events and lock changes of the words before it remain,
// unlike in text().
bool KeyWriter::line(std::string_view words, std::vector<rt::KeyEvent>& out) {
  std::vector<std::string_view> split;
  std::string problem;
  if (!split_words(words, split, problem)) return false;
  for (std::string_view w : split)
    if (!word(w, out)) return false;
  return true;
}

bool KeyWriter::text(std::string_view utf8, std::vector<rt::KeyEvent>& out) {
  // Events are gathered here and appended to out only once the whole text has proved typeable, so
  // a bad character halfway leaves out unchanged.
  std::vector<rt::KeyEvent> events;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::optional<char32_t> ch = cp866::next_utf8(utf8, pos);
    if (!ch) return false;
    const std::optional<std::uint8_t> wanted = cp866::from_unicode(*ch);
    if (!wanted) return false;
    // Latin characters come from the US layout, everything else from the Russian one.
    const rt::Layout layout = *ch < 0x80 ? rt::Layout::Latin : rt::Layout::Russian;
    const std::optional<rt::KeyStroke> stroke = rt::key_for_character(layout, *ch);
    if (!stroke) return false;
    std::uint8_t held = stroke->shift;
    // With Caps Lock on a letter needs Shift the other way round.
    if (rt::key_character(layout, stroke->scan, locks_ | held) != *wanted) {
      // With Caps Lock on, the plain key for 'a' gives 'A'; adding Shift turns it back to 'a'. If
      // the flipped Shift does not give the wanted character either, the text is refused.
      held ^= rt::shift::kLeftShift;
      if (rt::key_character(layout, stroke->scan, locks_ | held) != *wanted) return false;
    }
    // `held` is Ctrl (a control code), Shift, or nothing.
    if (held & rt::shift::kCtrl)
      chord(rt::scan::kCtrl, stroke->scan, layout, events);
    else if (held & rt::shift::kLeftShift)
      chord(rt::scan::kLeftShift, stroke->scan, layout, events);
    else
      tap(stroke->scan, layout, false, events);
  }
  out.insert(out.end(), events.begin(), events.end());
  return true;
}

// ---- parsing ----

namespace {

// Error comes with a message naming the line. Blank is returned before the step is reset, so the
// caller's step then still holds its earlier contents.
enum class LineResult { Blank, StepMade, Error };

// Parses one line into `step`; a blank line or a comment makes no step.
LineResult parse_line(std::string_view line, int line_number, KeyWriter& keys, Step& step,
                      std::string& error) {
  // A comment is not parsed at all, so a lone quote in it is no error.
  const std::size_t first = line.find_first_not_of(" \t\r");
  if (first != std::string_view::npos && line[first] == '#') return LineResult::Blank;

  std::vector<std::string_view> words;
  std::string problem;
  if (!split_words(line, words, problem)) {
    error = "line " + std::to_string(line_number) + ": " + problem;
    return LineResult::Error;
  }
  if (words.empty()) return LineResult::Blank;

  // check() and next() pass the same Step for line after line; without this reset the keys and
  // commands of earlier lines would pile up in it.
  step = Step{};
  step.line = line_number;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view w = words[i];
    if (same_word(w, "state")) {
      // Parsing only stores the command. Commands run after all the keys of their line have been
      // taken in, wherever they stand in it: "state Up" prints the state after Up.
      step.commands.push_back([](Session& s) { s.out << s.state_line() << '\n'; });
      continue;
    }
    if (same_word(w, "dump") || same_word(w, "png")) {
      if (i + 1 >= words.size()) {
        error =
            "line " + std::to_string(line_number) + ": " + std::string(w) + " needs a file name";
        return LineResult::Error;
      }
      // Stepping i over the file name keeps it from being read as a key word. The name is copied
      // into the command because the words are only views and the command runs later.
      const std::string file = unquote(words[++i]);
      const bool png = same_word(w, "png");
      step.commands.push_back([file, png, line_number](Session& s) {
        const rt::DisplayMemory& screen = s.runtime.screen;
        write_file(file, png ? encode_screen_png(screen) : picture_file_bytes(screen), line_number);
      });
      continue;
    }
    if (!keys.word(w, step.keys)) {
      error = "line " + std::to_string(line_number) + ": " +
              (w.front() == '"' ? "a character of " + std::string(w) + " has no key"
                                : "unknown word '" + std::string(w) + "'");
      return LineResult::Error;
    }
  }
  return LineResult::StepMade;
}

// The line of `text` that starts at `pos`; moves `pos` past its line end (beyond the text after
// the last line).
std::string_view take_line(std::string_view text, std::size_t& pos) {
  // For "a\nb" the first call gives "a" and sets pos to 2, the second gives "b" and sets pos to 4,
  // past the size of 3, which ends the callers' loops. pos must not exceed the size on entry.
  std::size_t end = text.find('\n', pos);
  if (end == std::string_view::npos) end = text.size();
  const std::string_view line = text.substr(pos, end - pos);
  pos = end + 1;
  return line;
}

}  // namespace

std::optional<Script> parse_script(std::string_view text, std::string& error) {
  Script script;
  KeyWriter keys;
  int line_number = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    const std::string_view line = take_line(text, pos);
    Step step;
    switch (parse_line(line, ++line_number, keys, step, error)) {
      case LineResult::Error:
        return std::nullopt;
      case LineResult::StepMade:
        script.steps.push_back(std::move(step));
        break;
      case LineResult::Blank:
        break;
    }
  }
  return script;
}

// Parses with its own KeyWriter and position, so a later next() still starts at the first line
// with fresh lock state. Commands are built but not run, so no file is written.
bool StreamedScript::check(std::string& error) const {
  KeyWriter keys;
  Step step;
  int line_number = 0;
  std::size_t pos = 0;
  while (pos <= text_.size())
    if (parse_line(take_line(text_, pos), ++line_number, keys, step, error) == LineResult::Error)
      return false;
  return true;
}

// The result points at step_, which a later call overwrites, so the caller must be done with one
// step before asking for the next; on_idle runs a step's commands first for this reason.
const Step* StreamedScript::next() {
  std::string error;
  while (pos_ <= text_.size()) {
    const std::string_view line = take_line(text_, pos_);
    switch (parse_line(line, ++line_number_, keys_, step_, error)) {
      case LineResult::StepMade:
        return &step_;
      case LineResult::Error:  // check() has refused such a text already
        throw CommandError{line_number_, error};
      case LineResult::Blank:
        break;
    }
  }
  return nullptr;
}

// ---- session ----

Session::Session(std::ostream& output) : out(output), last_wait_(std::chrono::steady_clock::now()) {
  // The hook holds this object's address, so the Session must not move while the back end can
  // still call it.
  backend.set_idle_hook([this] { on_idle(); });
}

namespace {

// Walks the steps of a parsed script.
class ScriptSteps : public StepSource {
 public:
  // Keeps a reference, so the script must outlive the walk and its steps must not be changed
  // meanwhile, as next() hands out pointers into them.
  explicit ScriptSteps(const Script& script) : script_(script) {}
  const Step* next() override {
    return read_ < script_.steps.size() ? &script_.steps[read_++] : nullptr;
  }

 private:
  const Script& script_;
  std::size_t read_ = 0;
};

}  // namespace

Outcome Session::run(const Script& script) {
  ScriptSteps steps(script);
  return run(steps);
}

// The source is kept by pointer and must last for the whole run. CommandError and other exceptions
// not caught here pass on to the caller.
Outcome Session::run(StepSource& script) {
  script_ = &script;
  queued_ = nullptr;
  // Restarts the clock, so time spent between construction and the run does not count as a stall.
  last_wait_ = std::chrono::steady_clock::now();
  try {
    editor.run();
  } catch (const ScriptUsedUp&) {
    return Outcome::ScriptUsedUp;
  } catch (const rt::ProgramEnd&) {
    out << "exit\n" << std::flush;
    return Outcome::EditorEnded;
  }
  return Outcome::ScriptUsedUp;  // Editor::run does not return
}

void Session::queue_batch(const Step& step) {
  // The lock bits are left out on purpose: they stay set with no key down, and counting them would
  // keep a batch from ending while Caps Lock is on.
  constexpr std::uint8_t kHeld =
      rt::shift::kCtrl | rt::shift::kAlt | rt::shift::kLeftShift | rt::shift::kRightShift;
  int presses = 0;
  while (next_key_ < step.keys.size()) {
    const rt::KeyEvent& event = step.keys[next_key_++];
    backend.queue(event);
    // Modifiers do not count as presses. If the Z of Ctrl+Shift+Z reaches the limit, the batch
    // still runs on to the Ctrl release, so the editor is not left waiting with a key held.
    if (event.pressed && !rt::is_modifier_key(event.scan)) ++presses;
    // A batch ends only where every key is up again.
    if (presses >= kBatchPresses && !event.pressed && !(event.shift & kHeld)) break;
  }
}

// Runs when the editor wants a key and the queue has none. For "Up state" the first call queues Up
// and returns; the next call prints the state, then fetches the following step.
void Session::on_idle() {
  last_wait_ = std::chrono::steady_clock::now();
  // A command that waits for a key would run the script inside itself.
  if (in_idle_) throw std::logic_error("a script command waited for a key");
  // Clears the flag on exceptions too; ScriptUsedUp and CommandError both leave through here, and
  // a flag left set would make a later run fail at its first wait.
  struct Guard {
    bool& flag;
    explicit Guard(bool& f) : flag(f) { flag = true; }
    ~Guard() { flag = false; }
  } guard(in_idle_);
  // A long line's keys go in a batch at a time, so that none is lost to a full key buffer.
  if (queued_ && next_key_ < queued_->keys.size()) {
    queue_batch(*queued_);
    return;
  }
  // The step whose keys were queued last has now been taken in: its commands act.
  if (queued_)
    for (const Command& command : queued_->commands) command(*this);
  // Dropped before next() is called, since that may overwrite the step it points to.
  queued_ = nullptr;
  while (const Step* step = script_->next()) {
    current_line_ = step->line;
    // queue_batch continues from this index, so it must restart with each new step.
    next_key_ = 0;
    if (!step->keys.empty()) {
      queued_ = step;
      queue_batch(*step);
      return;
    }
    // Nothing to type: the editor is already waiting, so the commands act at once.
    for (const Command& command : step->commands) command(*this);
  }
  throw ScriptUsedUp{};
}

// The session is held by reference and must outlive the watchdog. on_stall runs on the watchdog's
// thread, at most once, after which the thread ends.
Watchdog::Watchdog(const Session& session, std::chrono::milliseconds limit,
                   std::function<void()> on_stall)
    : thread_([this, &session, limit, on_stall = std::move(on_stall)] {
        // A limit of 10 seconds gives min(2501, 50) = 50 ms between looks, one of 20 ms gives 6
        // ms. The added millisecond keeps the tick above zero for limits under 4 ms.
        const auto tick =
            std::min(limit / 4 + std::chrono::milliseconds(1), std::chrono::milliseconds(50));
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, tick, [this] { return stop_; })) {
          if (std::chrono::steady_clock::now() - session.last_wait() > limit) {
            // Unlocked first so that the destructor can set stop_ while on_stall is running; it
            // then waits in join() until the call returns.
            lock.unlock();
            on_stall();
            return;
          }
        }
      }) {}

Watchdog::~Watchdog() {
  {
    // Setting stop_ under the mutex keeps the notification from falling between the thread's test
    // of stop_ and its sleep, where it would be missed until the next tick.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

std::string Session::state_line() const {
  const EditorState& s = editor.state;
  std::ostringstream line;
  char aspect[32];
  std::snprintf(aspect, sizeof aspect, "%.2f", static_cast<double>(s.circle_aspect));
  line << "mode=" << editor.waiting_loop << " cursor_x=" << s.cursor_x << " cursor_y=" << s.cursor_y
       << " step=" << s.step << " draw_colour=" << s.draw_colour
       << " under_colour=" << s.under_colour << " pen_down=" << s.pen_down
       << " text_mode=" << s.text_mode << " line_pending=" << s.line_pending
       << " line_start_x=" << s.line_start_x << " line_start_y=" << s.line_start_y
       << " line_start_colour=" << s.line_start_colour << " menu_item=" << s.menu_item
       << " menu_page=" << s.menu_page << " fill_choice=" << s.fill_choice
       << " border_choice=" << s.border_choice << " circle_radius=" << s.circle_radius
       << " circle_aspect=" << aspect << " current_bank=" << s.current_bank << " last_key=";
  static constexpr char kHex[] = "0123456789abcdef";
  for (char c : s.last_key) {
    // The cast matters where char is signed: a byte such as 0xE0 would otherwise shift to a
    // negative index. It prints as e0.
    const auto b = static_cast<std::uint8_t>(c);
    line << kHex[b >> 4] << kHex[b & 15];
  }
  return line.str();
}

}  // namespace zgr::script
