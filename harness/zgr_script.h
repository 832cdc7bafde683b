// zgr_script.h -- key scripts for the editor on the headless back end: the parser of zgr-run's
// script language and a session that runs the editor through a script in-process. Used by
// zgr-run and by the editor's tests.
//
// A script is a list of steps, one a non-blank line that does not start with '#'. Words:
//   key names (Up Down Left Right Home End PgUp PgDn Ins Del: the grey block; Num7 Num1 Num9 Num3
//   Num5 Num0: the keypad, digits with Num Lock on; Enter Esc Space Tab Backspace F1..F10), each
//   a press and release; Ctrl and Alt alone; Ctrl+Q; Ctrl+Z (undo), Ctrl+Y and Ctrl+Shift+Z
//   (redo); NumLock and CapsLock,
//   which toggle that lock; "quoted UTF-8 text", typed as the keys that give it (Latin
//   characters in the US layout, Russian letters in the Russian one);
//   dump FILE (the screen as a 16,392-byte picture file), png FILE, state (one line of output).
// The keys of a step are queued together (a step of more than 200 keys in batches of 200,
// each once the editor waits again, since the key buffer holds 256); once the editor next
// waits for a key with nothing left to read, the step's commands run in order and the next
// step's keys are queued.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/editor.h"
#include "runtime/headless_backend.h"
#include "runtime/runtime.h"

namespace zgr::script {

class Session;

// A command of a step, run while the editor waits.
using Command = std::function<void(Session&)>;

struct Step {
  int line = 0;  // 1-based line of the script, 0 for steps built in code
  std::vector<rt::KeyEvent> keys;
  std::vector<Command> commands;
};

// Hands a session its steps one at a time; a step stays valid until the next call.
class StepSource {
 public:
  virtual ~StepSource() = default;
  virtual const Step* next() = 0;  // nullptr once the script is used up
};

struct Script {
  std::vector<Step> steps;
};

// A command that could not be carried out (a dump or png that could not be written).
struct CommandError {
  int line;
  std::string message;
};

// Splits a line into words; a double-quoted text is one word and keeps its quotes. False, with
// `error` set, for a text without its closing quote.
bool split_words(std::string_view line, std::vector<std::string_view>& words, std::string& error);

// Parses a script. On failure returns nullopt and sets error to "line N: what is wrong".
std::optional<Script> parse_script(std::string_view text, std::string& error);

// Builds the keys of one script line (key names and quoted texts only) for steps made in code;
// lock toggles carry over between calls through `locks`.
class KeyWriter {
 public:
  // Appends the events of one word; false (and nothing appended) for an unknown word or a
  // character no key types.
  bool word(std::string_view word, std::vector<rt::KeyEvent>& out);
  // All the words of a line of keys; false at the first that fails.
  bool line(std::string_view words, std::vector<rt::KeyEvent>& out);
  bool text(std::string_view utf8, std::vector<rt::KeyEvent>& out);
  std::uint8_t locks() const { return locks_; }

 private:
  // The headless back end's tap and chord, with the locks toggled so far held.
  void tap(std::uint8_t scan, rt::Layout layout, bool gray, std::vector<rt::KeyEvent>& out);
  void chord(std::uint8_t modifier_scan, std::uint8_t scan, rt::Layout layout,
             std::vector<rt::KeyEvent>& out);
  std::uint8_t locks_ = 0;  // Num Lock, Caps Lock and Insert as toggled so far
};

// A script parsed a step at a time from its text, so a long script holds its text and one
// parsed step, not all its key events. check() parses the whole text once first, so that a
// script with an error does nothing at all, as with parse_script.
class StreamedScript : public StepSource {
 public:
  explicit StreamedScript(std::string text) : text_(std::move(text)) {}
  bool check(std::string& error) const;
  const Step* next() override;

 private:
  std::string text_;
  std::size_t pos_ = 0;
  int line_number_ = 0;
  KeyWriter keys_;
  Step step_;
};

enum class Outcome {
  ScriptUsedUp,  // every step ran
  EditorEnded,   // the editor ended itself (Ctrl+Q, "Выход")
};

// One editor on a headless back end. The editor's current directory is the process's own.
class Session {
 public:
  // `out` takes the state lines (and "exit" when the editor ends itself).
  explicit Session(std::ostream& out);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Runs start-up and then the script. Throws CommandError, and lets rt::FatalFailure through.
  // The editor object stays for inspection afterwards.
  Outcome run(StepSource& script);
  Outcome run(const Script& script);

  // Steady-clock time of the editor's latest wait for a key, for a watchdog on another thread.
  std::chrono::steady_clock::time_point last_wait() const { return last_wait_.load(); }
  // Script line of the step that is running (0 before the first), also for the watchdog.
  int current_line() const { return current_line_.load(); }

  // The state line as the `state` command prints it (without the line end).
  std::string state_line() const;

  rt::HeadlessBackend backend;
  rt::Runtime runtime{backend};
  Editor editor{runtime};
  std::ostream& out;

 private:
  void on_idle();
  // Queues the step's next keys: up to kBatchPresses presses, well within the key buffer.
  void queue_batch(const Step& step);
  static constexpr int kBatchPresses = 200;

  bool in_idle_ = false;
  StepSource* script_ = nullptr;
  const Step* queued_ = nullptr;  // the step whose keys were queued last
  std::size_t next_key_ = 0;      // its first key event not yet queued
  std::atomic<std::chrono::steady_clock::time_point> last_wait_;
  std::atomic<int> current_line_{0};
};

// Watches a session from a thread of its own: calls on_stall (once, on that thread) when the
// editor has gone `limit` without waiting for a key. zgr-run ends the process there.
// Its destructor wakes the thread at once, so a program never waits on it at exit.
class Watchdog {
 public:
  Watchdog(const Session& session, std::chrono::milliseconds limit, std::function<void()> on_stall);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

// The screen as a picture file: the 7-byte header (FD, B800, offset 0, length 16384), the
// display memory and the end-of-file byte 1A.
std::vector<std::uint8_t> picture_file_bytes(const rt::DisplayMemory& screen);

}  // namespace zgr::script
