// Fuzz target: the whole editor, start-up included, on the headless back end, driven by key
// sequences decoded from the input. Every step checks that the state fields stay in range.
//
// Input: one byte a word. The low 7 bits pick a word of kWords (127 picks a raw key: the next
// two bytes give its scan code and shift flags); a set high bit puts the word into the same
// step as the one before, so several keys reach the editor at once, as a fast typist's do.
// The session ends when the input is used up or the editor ends itself.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "runtime/keymap.h"
#include "zgr_script.h"

namespace {

namespace fs = std::filesystem;

// No "/": a typed file name stays inside the scratch directory.
constexpr std::string_view kWords[] = {
    "Up",    "Down",   "Left",    "Right",    "Home",  "End",   "PgUp",      "PgDn",  "Num5",
    "Ins",   "Del",    "Enter",   "Esc",      "Space", "Tab",   "Backspace", "F1",    "F2",
    "F3",    "F4",     "F5",      "F6",       "F7",    "F8",    "F9",        "F10",   "Ctrl",
    "Alt",   "Ctrl+Q", "NumLock", "CapsLock", "\"a\"", "\"b\"", "\"c\"",     "\"d\"", "\"e\"",
    "\"f\"", "\"g\"",  "\"h\"",   "\"i\"",    "\"j\"", "\"k\"", "\"l\"",     "\"m\"", "\"n\"",
    "\"o\"", "\"p\"",  "\"q\"",   "\"r\"",    "\"s\"", "\"t\"", "\"u\"",     "\"v\"", "\"w\"",
    "\"x\"", "\"y\"",  "\"z\"",   "\"0\"",    "\"1\"", "\"2\"", "\"3\"",     "\"4\"", "\"5\"",
    "\"6\"", "\"7\"",  "\"8\"",   "\"9\"",    "\"-\"", "\".\"", "\",\"",     "\"!\"", "\"_\"",
    "\"?\"", "\";\"",  "\":\"",   "\"(\"",    "\")\"", "\"=\"", "\"+\"",     "\"*\"", "\"#\"",
    "\"A\"", "\"B\"",  "\"C\"",   "\"P\"",    "\"X\"", "\"Y\"", "\"N\"",     "\"Z\"", "\"Q\"",
    "\"а\"", "\"б\"",  "\"в\"",   "\"ж\"",    "\"ш\"", "\"щ\"", "\"ё\"",     "\"я\"", "\"ю\"",
    "\"ф\"", "\"д\"",  "\"л\"",   "\"Ж\"",    "\"Ш\"", "\"Ё\"", "\"Д\"",     "\"Ф\"", "\"Ю\"",
    "\"№\"", "\"~\"",  "\"[\"",   "\"]\"",    "\"{\"", "\"}\"", "\"<\"",     "\">\"", "\"|\"",
    "\"@\"", "\"$\"",  "\"%\"",   "\"^\"",    "\"&\"", "\"'\"", "\"`\"",     "\"Ы\"", "\"ы\"",
    "\"Щ\""};
static_assert(std::size(kWords) == 127, "index 127 is the raw key");

constexpr std::size_t kMaxWords = 1500;  // keeps one run well under a second

std::string g_font, g_panel;  // the build's data files, written afresh before every run

std::string read_all(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void write_all(const char* name, const std::string& bytes) {
  std::ofstream file(name, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Empties the scratch directory of whatever the last run saved and puts the data files back,
// so each run starts from the same files.
void reset_directory() {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(".", error))
    fs::remove_all(entry.path(), error);
  write_all("zgr.typ", g_font);
  write_all("zgr.scr", g_panel);
}

[[noreturn]] void out_of_range(const zgr::script::Session& s, const char* field) {
  std::fprintf(stderr, "state field %s out of range in %.*s:\n%s\n", field,
               static_cast<int>(s.editor.waiting_loop.size()), s.editor.waiting_loop.data(),
               s.state_line().c_str());
  std::abort();
}

void check_ranges(const zgr::script::Session& s) {
  const zgr::EditorState& st = s.editor.state;
  auto within = [&](int v, int lo, int hi, const char* field) {
    if (v < lo || v > hi) out_of_range(s, field);
  };
  // cursor_x is left out: typing may carry it any distance past either edge.
  within(st.cursor_y, 0, 199, "cursor_y");
  within(st.step, 1, 9, "step");
  within(st.draw_colour, 0, 3, "draw_colour");
  within(st.under_colour, -1, 3, "under_colour");
  within(st.pen_down, 0, 1, "pen_down");
  within(st.text_mode, 0, 1, "text_mode");
  within(st.line_pending, 0, 1, "line_pending");
  within(st.line_start_y, 0, 199, "line_start_y");
  within(st.line_start_colour, -1, 3, "line_start_colour");
  within(st.menu_item, 1, 7, "menu_item");
  within(st.menu_page, 1, 2, "menu_page");
  within(st.fill_choice, 1, 6, "fill_choice");
  within(st.border_choice, 1, 4, "border_choice");
  within(st.circle_radius, 1, 319, "circle_radius");
  within(st.current_bank, 1, 5, "current_bank");
  if (!(st.circle_aspect >= 0.0f && st.circle_aspect <= 2.0f)) out_of_range(s, "circle_aspect");
  if (st.last_key.size() > 2) out_of_range(s, "last_key");
}

// A key of any scan code the keyboard has, with any flags, in either layout.
void raw_key(std::uint8_t scan_byte, std::uint8_t flags, std::vector<zgr::rt::KeyEvent>& out) {
  const auto layout = (scan_byte & 0x80) ? zgr::rt::Layout::Russian : zgr::rt::Layout::Latin;
  const auto scan = static_cast<std::uint8_t>(1 + (scan_byte & 0x7F) % 0x58);
  const bool gray = flags & 1;  // the low flag bit (right Shift) doubles as the gray-block mark
  for (bool pressed : {true, false}) {
    const zgr::rt::KeyEvent event = zgr::rt::make_key_event(layout, scan, flags, pressed, gray);
    if (event.character == '/' || event.plain_character == '/') return;
    out.push_back(event);
  }
}

zgr::script::Script decode(const std::uint8_t* data, std::size_t size) {
  zgr::script::Script script;
  zgr::script::KeyWriter writer;
  std::size_t words = 0;
  for (std::size_t i = 0; i < size && words < kMaxWords; ++i, ++words) {
    const bool join = data[i] & 0x80;
    const unsigned pick = data[i] & 0x7F;
    std::vector<zgr::rt::KeyEvent> keys;
    if (pick < std::size(kWords)) {
      writer.word(kWords[pick], keys);
    } else if (i + 2 < size) {
      raw_key(data[i + 1], data[i + 2], keys);
      i += 2;
    }
    if (keys.empty()) continue;
    if (!join || script.steps.empty()) {
      zgr::script::Step step;
      step.line = static_cast<int>(script.steps.size()) + 1;
      step.commands.push_back([](zgr::script::Session& s) { check_ranges(s); });
      script.steps.push_back(std::move(step));
    }
    std::vector<zgr::rt::KeyEvent>& into = script.steps.back().keys;
    into.insert(into.end(), keys.begin(), keys.end());
  }
  return script;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  for (std::string_view word : kWords) {
    zgr::script::KeyWriter writer;
    std::vector<zgr::rt::KeyEvent> keys;
    if (!writer.word(word, keys)) {
      std::fprintf(stderr, "fuzz-editor_keys: no key types %.*s\n", static_cast<int>(word.size()),
                   word.data());
      std::exit(1);
    }
  }
  // The data files the build put beside this program.
  std::error_code error;
  const fs::path bin = fs::read_symlink("/proc/self/exe", error).parent_path();
  g_font = read_all(bin / "zgr.typ");
  g_panel = read_all(bin / "zgr.scr");
  if (g_font.empty() || g_panel.empty()) {
    std::fprintf(stderr, "fuzz-editor_keys: zgr.typ and zgr.scr must stand in %s\n", bin.c_str());
    std::exit(1);
  }
  std::string dir = (fs::temp_directory_path() / "zgr-fuzz-editor-XXXXXX").string();
  if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0) {
    std::perror("fuzz-editor_keys: scratch directory");
    std::exit(1);
  }
  static const std::string scratch = dir;
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const zgr::script::Script script = decode(data, size);
  reset_directory();
  std::ostringstream output;
  zgr::script::Session session(output);
  session.editor.data_dirs.clear();  // only the scratch directory's files count
  try {
    session.run(script);
  } catch (const zgr::rt::FatalFailure& f) {
    // The error handler itself failed: with sound data files that is a fault.
    std::fprintf(stderr, "the editor stopped: failure %d while reporting a failure\n", f.number);
    std::abort();
  }
  return 0;
}
