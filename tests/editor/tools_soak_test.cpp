// Soaks of random keys with B and C frequent. In process, through the script session zgr-run
// runs, each key is picked for the loop that waits (so the tools get most of them) and every
// field is checked after it, block_taken too; through zgr-run itself a fixed random script runs
// to its end and its state lines are checked. Run both in the sanitizer build.
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "script_fixture.h"

namespace zgr::testing {
namespace {

struct WeightedKey {
  const char* word;
  int weight;
};
using KeyTable = std::vector<WeightedKey>;

// No "y" and no Ctrl+Q, so the editor never ends itself, and no "/" so that a saved name stays
// in the scratch directory.
const KeyTable kAnyKey = {
    {"\"b\"", 30},    {"\"B\"", 10}, {"\"c\"", 30}, {"\"C\"", 10}, {"Up", 30},    {"Down", 30},
    {"Left", 30},     {"Right", 30}, {"Enter", 20}, {"Esc", 40},   {"\"p\"", 10}, {"\"o\"", 8},
    {"\"r\"", 8},     {"\"a\"", 8},  {"\"x\"", 10}, {"\"v\"", 10}, {"\"h\"", 10}, {"\"V\"", 3},
    {"\"H\"", 3},     {"\"P\"", 3},  {"Ctrl", 4},   {"Alt", 6},    {"\"1\"", 8},  {"\"2\"", 8},
    {"\"3\"", 8},     {"\"4\"", 8},  {"\"5\"", 3},  {"\"9\"", 3},  {"\"0\"", 1},  {"F1", 4},
    {"F2", 3},        {"F3", 3},     {"F4", 2},     {"F5", 2},     {"F6", 1},     {"Home", 3},
    {"End", 3},       {"PgUp", 3},   {"PgDn", 3},   {"Num5", 2},   {"Space", 3},  {"\"-\"", 2},
    {"Backspace", 1}, {"\"q\"", 1},  {"\"n\"", 10}, {"Tab", 1},
};

// The keys each waiting loop mostly gets; "*" stands for a key of kAnyKey.
const std::map<std::string, KeyTable, std::less<>> kKeysByLoop = {
    {"drawing",
     {{"\"b\"", 25},
      {"\"B\"", 5},
      {"\"c\"", 20},
      {"\"C\"", 5},
      {"Up", 6},
      {"Down", 6},
      {"Left", 6},
      {"Right", 6},
      {"PgUp", 2},
      {"End", 2},
      {"Enter", 2},
      {"Alt", 3},
      {"\"x\"", 2},
      {"F1", 2},
      {"F2", 1},
      {"F3", 1},
      {"Esc", 1},
      {"*", 5}}},
    {"block-select",
     {{"Up", 15},
      {"Down", 10},
      {"Left", 10},
      {"Right", 15},
      {"Enter", 12},
      {"Esc", 3},
      {"Alt", 3},
      {"Ctrl", 1},
      {"F2", 1},
      {"Home", 1},
      {"*", 5}}},
    {"block-move",
     {{"Up", 10},   {"Down", 10}, {"Left", 10}, {"Right", 10}, {"\"p\"", 4}, {"\"P\"", 1},
      {"\"o\"", 3}, {"\"r\"", 3}, {"\"a\"", 3}, {"\"x\"", 3},  {"\"X\"", 1}, {"\"v\"", 4},
      {"\"h\"", 4}, {"\"V\"", 1}, {"\"H\"", 1}, {"F1", 2},     {"F2", 1},    {"F3", 1},
      {"F4", 1},    {"F5", 1},    {"Alt", 2},   {"Ctrl", 1},   {"Esc", 3},   {"*", 5}}},
    {"circle",
     {{"Up", 20},
      {"Down", 12},
      {"Left", 12},
      {"Right", 12},
      {"Alt", 3},
      {"Ctrl", 2},
      {"Esc", 5},
      {"F1", 1},
      {"*", 3}}},
    {"chooser",
     {{"\"1\"", 3},
      {"\"2\"", 3},
      {"\"3\"", 3},
      {"\"4\"", 3},
      {"\"9\"", 3},
      {"\"0\"", 1},
      {"Esc", 2},
      {"*", 2}}},
    {"error", {{"Esc", 8}, {"*", 2}}},
    {"prompt", {{"\"n\"", 6}, {"*", 4}}},
    {"menu", {{"Esc", 6}, {"Left", 2}, {"Right", 2}, {"Enter", 1}, {"*", 1}}},
    {"input", {{"\"q\"", 4}, {"\"a\"", 2}, {"Enter", 2}, {"Esc", 2}, {"Backspace", 1}}},
};

// Picks keys by weight with the generator's raw output, so the sequence is the same everywhere.
class KeyPicker {
 public:
  explicit KeyPicker(unsigned seed) : random_(seed) {}
  const char* pick(const KeyTable& table) {
    int total = 0;
    for (const WeightedKey& k : table) total += k.weight;
    int r = static_cast<int>(random_() % static_cast<unsigned>(total));
    for (const WeightedKey& k : table) {
      if (r < k.weight) return std::string_view(k.word) == "*" ? pick(kAnyKey) : k.word;
      r -= k.weight;
    }
    return table.front().word;
  }
  const char* pick_for(std::string_view loop) {
    const auto it = kKeysByLoop.find(loop);
    return pick(it == kKeysByLoop.end() ? kAnyKey : it->second);
  }
  // Now and then two or three keys in one step, so that presses also arrive together.
  int keys_in_step() { return random_() % 16 == 0 ? 2 + static_cast<int>(random_() % 2) : 1; }

 private:
  std::mt19937 random_;
};

struct Fields {
  std::string_view loop;
  int cursor_x, cursor_y, step, draw_colour, under_colour, pen_down, text_mode, line_pending,
      menu_item, menu_page, fill_choice, border_choice, circle_radius, current_bank;
  double circle_aspect;
};

Fields fields_of(const Editor& e) {
  const EditorState& s = e.state;
  return {e.waiting_loop,  s.cursor_x,      s.cursor_y,     s.step,
          s.draw_colour,   s.under_colour,  s.pen_down,     s.text_mode,
          s.line_pending,  s.menu_item,     s.menu_page,    s.fill_choice,
          s.border_choice, s.circle_radius, s.current_bank, s.circle_aspect};
}

// Typing may carry cursor_x past either edge; with text mode off again only a move brings it
// back. So `typed` holds from text mode on until drawing mode or the menu waits with the cursor
// on the screen; inside a tool it keeps the value it had when the tool started.
void track_typing(const Fields& f, bool& typed) {
  if (f.text_mode == 1) typed = true;
  if (f.text_mode == 0 && (f.loop == "drawing" || f.loop == "menu") && f.cursor_x >= 0 &&
      f.cursor_x <= 319)
    typed = false;
}

// Sets `fault` to the first field out of its range.
void check_fields(const Fields& f, bool typed, std::string& fault) {
  auto in = [&](const char* name, double value, double low, double high) {
    if (fault.empty() && !(value >= low && value <= high))
      fault = std::string(name) + " = " + std::to_string(value) + " out of range";
  };
  if (!typed) in("cursor_x", f.cursor_x, 0, 319);
  in("cursor_y", f.cursor_y, 0, 199);
  in("step", f.step, 1, 9);
  in("draw_colour", f.draw_colour, 0, 3);
  in("under_colour", f.under_colour, -1, 3);
  in("pen_down", f.pen_down, 0, 1);
  in("text_mode", f.text_mode, 0, 1);
  in("line_pending", f.line_pending, 0, 1);
  in("menu_item", f.menu_item, 1, 7);
  in("menu_page", f.menu_page, 1, 2);
  in("fill_choice", f.fill_choice, 1, 6);
  in("border_choice", f.border_choice, 1, 4);
  in("circle_radius", f.circle_radius, 1, 319);
  in("circle_aspect", f.circle_aspect, 0, 2);
  in("current_bank", f.current_bank, 1, 5);
}

// The block tool's own fields: the rectangle within a pixel of the screen (a start in row 0 or
// column 319 leaves it so) and block_taken 1 exactly in the move stage.
void check_block(const Editor& e, bool typed, std::string& fault) {
  const std::string_view loop = e.waiting_loop;
  const EditorState& s = e.state;
  auto in = [&](const char* name, int value, int low, int high) {
    if (fault.empty() && !(value >= low && value <= high))
      fault = std::string(name) + " = " + std::to_string(value) + " out of range";
  };
  in("block_taken", e.block.taken, 0, 1);
  if ((loop == "block-select" || loop == "block-move") && !typed) {
    in("block_dx", e.block.dx, 0, 319);
    in("block_dy", e.block.dy, 0, 199);
    in("right side", s.cursor_x + e.block.dx, 0, 320);
    in("top", s.cursor_y - e.block.dy, -1, 199);
  }
  // Choosers and the error box open inside other loops; elsewhere the loop tells.
  if (loop != "chooser" && loop != "error" && fault.empty() &&
      e.block.taken != (loop == "block-move" ? 1 : 0))
    fault = "block_taken = " + std::to_string(e.block.taken) + " in " + std::string(loop);
}

class ToolsSoakTest : public ScriptTest {
 protected:
  struct Tally {
    long keys = 0;
    std::map<std::string, long> waits;  // by loop
    bool typed = false;
    std::string fault;
  };

  // `steps` steps after start-up. Each step's check picks the next step's keys for the loop
  // then waiting: the session queues a step's keys only after the previous step's commands ran.
  void add_soak(unsigned seed, int steps, Tally& tally) {
    picker_ = std::make_unique<KeyPicker>(seed);
    script_.steps.resize(static_cast<std::size_t>(steps) + 1);
    for (int n = 0; n <= steps; ++n) {
      script::Step& s = script_.steps[static_cast<std::size_t>(n)];
      s.line = n + 1;
      s.commands.push_back([this, n, &tally](script::Session& session) {
        const Editor& e = session.editor;
        ++tally.waits[std::string(e.waiting_loop)];
        const Fields f = fields_of(e);
        track_typing(f, tally.typed);
        if (tally.fault.empty()) {
          check_fields(f, tally.typed, tally.fault);
          check_block(e, tally.typed, tally.fault);
          if (!tally.fault.empty()) tally.fault += " after step " + std::to_string(n);
        }
        if (static_cast<std::size_t>(n + 1) >= script_.steps.size()) return;
        std::vector<rt::KeyEvent>& next = script_.steps[static_cast<std::size_t>(n + 1)].keys;
        for (int i = picker_->keys_in_step(); i > 0; --i, ++tally.keys)
          ASSERT_TRUE(writer_.word(picker_->pick_for(e.waiting_loop), next));
      });
    }
    ASSERT_TRUE(writer_.word("Esc", script_.steps[0].keys));  // out of the start-up menu
  }

  std::unique_ptr<KeyPicker> picker_;
};

TEST_F(ToolsSoakTest, KeysPickedForTheWaitingLoopKeepEveryFieldInRange) {
  for (unsigned seed : {11u, 12u, 13u}) {
    SCOPED_TRACE(seed);
    new_script();
    Tally tally;
    add_soak(seed, 36000, tally);
    try {
      run();
    } catch (const rt::FatalFailure& f) {
      ADD_FAILURE() << "failure " << f.number << " inside the error handler";
    }
    EXPECT_EQ(tally.fault, "");
    EXPECT_GE(tally.keys, 36000);
    // Most keys reached the tools, in every stage.
    const long in_tools =
        tally.waits["block-select"] + tally.waits["block-move"] + tally.waits["circle"];
    EXPECT_GT(in_tools, 36000 / 2);
    for (const char* loop : {"block-select", "block-move", "circle", "drawing", "chooser", "menu"})
      EXPECT_GT(tally.waits[loop], 50) << loop;
  }
}

// Fields of a state line: "name=value" words.
std::map<std::string, std::string> state_words(const std::string& line) {
  std::map<std::string, std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;)
    if (const auto eq = w.find('='); eq != std::string::npos)
      words[w.substr(0, eq)] = w.substr(eq + 1);
  return words;
}

TEST_F(ToolsSoakTest, ZgrRunTakesAHundredThousandRandomKeys) {
  KeyPicker picker(21);
  std::ostringstream script;
  script << "Esc\n";
  long keys = 0;
  while (keys < 100000) {
    for (int i = picker.keys_in_step(); i > 0; --i, ++keys) script << picker.pick(kAnyKey) << ' ';
    script << "\nstate\n";
  }
  write_bytes("soak.txt", script.str());
  const std::string command = std::string(ZGR_RUN_PATH) + " soak.txt >out.txt 2>err.txt";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  std::ifstream err("err.txt");
  std::stringstream err_text;
  err_text << err.rdbuf();
  ASSERT_EQ(WEXITSTATUS(status), 0) << err_text.str();

  std::ifstream out("out.txt");
  long lines = 0;
  bool typed = false;
  std::set<std::string> loops;
  std::string fault;
  for (std::string line; std::getline(out, line) && fault.empty(); ++lines) {
    std::map<std::string, std::string> w = state_words(line);
    auto num = [&](const char* name) { return std::atoi(w[name].c_str()); };
    const std::string loop = w["mode"];
    loops.insert(loop);
    const Fields f{loop,
                   num("cursor_x"),
                   num("cursor_y"),
                   num("step"),
                   num("draw_colour"),
                   num("under_colour"),
                   num("pen_down"),
                   num("text_mode"),
                   num("line_pending"),
                   num("menu_item"),
                   num("menu_page"),
                   num("fill_choice"),
                   num("border_choice"),
                   num("circle_radius"),
                   num("current_bank"),
                   std::atof(w["circle_aspect"].c_str())};
    track_typing(f, typed);
    check_fields(f, typed, fault);
    if (!fault.empty()) fault += " at state line " + std::to_string(lines + 1) + ": " + line;
  }
  EXPECT_EQ(fault, "");
  EXPECT_GE(lines, 90000) << "a state line for every step";
  for (const char* loop : {"block-select", "block-move", "circle"})
    EXPECT_TRUE(loops.count(loop)) << loop << " never waited";
}

}  // namespace
}  // namespace zgr::testing
