// A soak of random keys through the whole editor: each session walks the menu to every item in
// turn, opens it and then types random keys at whatever loop is waiting. It must end without a
// crash or a failure inside the error handler (run it in the sanitizer build).
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/keymap.h"
#include "script_fixture.h"

namespace zgr::testing {
namespace {

using rt::Layout;

// One random key, queued on the back end.
void random_key(rt::HeadlessBackend& b, std::mt19937& random) {
  namespace sc = rt::scan;
  static constexpr std::uint8_t kGray[] = {sc::kUp,  sc::kDown, sc::kLeft, sc::kRight, sc::kHome,
                                           sc::kEnd, sc::kPgUp, sc::kPgDn, sc::kIns,   sc::kDel};
  static constexpr std::uint8_t kPlain[] = {
      sc::kEnter, sc::kEsc, sc::kSpace, sc::kBackspace, sc::kTab,     sc::kF1,   0x3C,
      0x3D,       0x3E,     0x3F,       0x40,           sc::kKeypad5, sc::kCtrl, sc::kAlt};
  // Characters of commands, digits for the choosers, and letters for names and text mode; no
  // "/" so that a typed file name stays in the scratch directory.
  static const std::string kLatin = "abcpxyonrvhABCPXYON0123456789-.=_!";
  static const char* const kRussian[] = {"Ж", "А", "ш", "Ю", "ф"};
  switch (random() % 6) {
    case 0:
    case 1:
      b.tap(kGray[random() % std::size(kGray)], 0, Layout::Latin, true);
      break;
    case 2:
    case 3:
      b.tap(kPlain[random() % std::size(kPlain)]);
      break;
    case 4:
      b.type(std::string(1, kLatin[random() % kLatin.size()]));
      break;
    default:
      b.type(kRussian[random() % std::size(kRussian)], Layout::Russian);
      break;
  }
}

// Loops the walk to an item leaves with Esc; a prompt is answered N.
void back_towards_menu(Editor& ed, rt::HeadlessBackend& b) {
  if (ed.waiting_loop == "prompt")
    b.type("n");
  else
    b.tap(rt::scan::kEsc);
}

struct Soak {
  std::set<std::string> loops_seen;
  int items_opened[8] = {};
};

// The keys were all used: the session is over.
struct SoakDone {};

// One session: start-up, then for each item in a random order a walk to it (one key for each
// wait, as presses that arrive together merge), Enter, and `keys` random keys. Returns true
// when the editor ended itself (Ctrl+Q, or Y at "Выход").
bool run_session(unsigned seed, int keys, Soak& soak) {
  rt::HeadlessBackend backend;
  rt::Runtime runtime{backend};
  Editor ed{runtime};
  ed.data_dirs.clear();
  std::mt19937 random(seed);
  std::vector<int> items = {1, 2, 3, 4, 5, 6, 7};
  std::shuffle(items.begin(), items.end(), random);
  std::size_t next_item = 0;
  int walk_left = 0, keys_left = 0;

  backend.set_idle_hook([&] {
    if (!backend.queue_empty()) return;
    soak.loops_seen.insert(std::string(ed.waiting_loop));
    if (keys_left > 0) {
      --keys_left;
      return random_key(backend, random);
    }
    if (walk_left == 0) {
      if (next_item == items.size()) throw SoakDone{};
      walk_left = 12;
      ++next_item;
    }
    // Walking to items[next_item - 1]: back to the menu first, then Left or Right, then Enter.
    --walk_left;
    const int item = items[next_item - 1];
    if (ed.waiting_loop != "menu") {
      if (walk_left == 0) keys_left = keys;  // never got there: type the keys anyway
      return back_towards_menu(ed, backend);
    }
    const int at = ed.state.menu_item;
    if (at != item)
      return backend.tap(at < item ? rt::scan::kRight : rt::scan::kLeft, 0, Layout::Latin, true);
    ++soak.items_opened[item];
    walk_left = 0;
    keys_left = keys;
    backend.tap(rt::scan::kEnter);
  });
  try {
    ed.run();
  } catch (const SoakDone&) {
    return false;
  } catch (const rt::ProgramEnd&) {
    return true;
  }
  return false;
}

TEST(InputSoak, RandomKeysThroughEveryMenuItemEndWithoutACrash) {
  Soak soak;
  int ended_by_editor = 0;
  for (unsigned seed = 1; seed <= 150; ++seed) {
    ScratchDir dir;
    write_bytes("zgr.typ", test_font_file());
    write_bytes("zgr.scr", picture_file(test_panel_screen()));
    bool ended = false;
    ASSERT_NO_THROW(ended = run_session(seed, 60, soak)) << "seed " << seed;
    ended_by_editor += ended;
  }
  // Every item was opened, and the loops of the dialogues were reached.
  for (int item = 1; item <= 7; ++item) EXPECT_GT(soak.items_opened[item], 0) << "item " << item;
  for (const char* loop : {"menu", "drawing", "input", "paint", "help", "prompt"})
    EXPECT_TRUE(soak.loops_seen.count(loop)) << loop;
  RecordProperty("sessions_ended_by_the_editor", ended_by_editor);
}

// The same through zgr-run as a program: a long script of random keys, one a line so that none
// merge, with a state line now and then. zgr-run must end normally (0), not stop on a failure
// in the error handler (1), hang (3) or crash.
TEST(InputSoak, ARandomScriptThroughZgrRunEndsNormally) {
  static const char* const kWords[] = {
      "Up",    "Down",  "Left",  "Right", "Home",  "End",   "PgUp",  "PgDn",      "Num5",  "Ins",
      "Del",   "Enter", "Enter", "Esc",   "Esc",   "Space", "Tab",   "Backspace", "F1",    "F2",
      "F3",    "F6",    "Ctrl",  "Alt",   "\"b\"", "\"c\"", "\"p\"", "\"x\"",     "\"o\"", "\"r\"",
      "\"v\"", "\"h\"", "\"n\"", "\"3\"", "\"7\"", "\"-\"", "\".\"", "\"Ж\"",     "\"А\"", "\"q\""};
  std::set<std::string> modes;
  int ended_by_editor = 0;
  for (unsigned seed = 1; seed <= 8; ++seed) {
    ScratchDir dir;
    write_bytes("zgr.typ", test_font_file());
    write_bytes("zgr.scr", picture_file(test_panel_screen()));
    std::mt19937 random(seed);
    std::string script;
    for (int line = 0; line < 4000; ++line) {
      script += kWords[random() % std::size(kWords)];
      script += line % 25 == 0 ? "\nstate\n" : "\n";
    }
    write_bytes("soak.txt", script);
    const std::string command = std::string(ZGR_RUN_PATH) + " soak.txt >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << "seed " << seed << ": zgr-run did not exit";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "seed " << seed;
    std::ifstream out("out.txt");
    for (std::string line; std::getline(out, line);) {
      if (line == "exit") ++ended_by_editor;
      const std::size_t mode = line.find("mode=");
      if (mode != std::string::npos)
        modes.insert(line.substr(mode + 5, line.find(' ', mode) - mode - 5));
    }
  }
  EXPECT_TRUE(modes.count("drawing"));
  EXPECT_TRUE(modes.count("menu"));
  std::string seen;
  for (const std::string& m : modes) seen += m + " ";
  RecordProperty("modes_seen", seen);
  RecordProperty("scripts_ended_by_the_editor", ended_by_editor);
}

}  // namespace
}  // namespace zgr::testing
