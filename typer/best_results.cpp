#include "best_results.h"

#include <utility>

#include "console/key_codes.h"
#include "game_texts.h"
#include "screen.h"

namespace typer {
namespace {

using namespace texts;

constexpr int kFieldColumn = 17;  // the field's cells are columns 18..26
constexpr int kFieldRow = 22;
constexpr int kFieldCells = 9;

}  // namespace

void reset_best(BestResults& best) {
  best.best_names.fill(".........");
  best.best_scores.fill(0);
}

void show_best(Console& con, BestResults best) {
  for (int i = 1; i <= kBestRanks; ++i) {
    // Ranks 1 to 5 land on rows 9, 11, 13, 15 and 17; the rows between take the black strips.
    const int y = 2 * i + 7;
    con.set_background(colour::kRed);
    con.go_to(50, y);
    con.write_text("                          ");
    // One cell per character: a control code kept in a name (a line feed, say) then acts on
    // an empty cell of its own instead of pushing the rest of the name off the bar.
    const std::string& name = best.best_names[i - 1];
    for (std::size_t c = 0; c < name.size(); ++c) {
      con.go_to(52 + static_cast<int>(c), y);
      con.write_text(std::string_view(&name[c], 1));
    }
    con.go_to(63, y);
    con.write_text(":");
    con.go_to(66, y);
    con.write_number(best.best_scores[i - 1], 8);
    con.set_background(colour::kBlack);
    con.go_to(51, y + 1);
    con.write_text("                          ");
  }
}

void insert_result(BestResults& best, double score, std::string name) {
  best.best_scores[kBestRanks - 1] = score;
  best.best_names[kBestRanks - 1] = std::move(name);
  for (int i = kBestRanks - 1; i >= 1; --i) {
    // One upward pass is enough because the other entries are already sorted. With 90, 70, 70, 40
    // and a new 70 last, it passes 40 and stays below the equal scores.
    if (best.best_scores[i - 1] < best.best_scores[i]) {
      std::swap(best.best_scores[i - 1], best.best_scores[i]);
      std::swap(best.best_names[i - 1], best.best_names[i]);
    }
  }
}

// A key with a glyph of its own: no control code (a 0 comes before an extended key's scan
// code, which is then not taken either).
bool takes_key(Console& con, std::uint8_t k) {
  if (k == 0) {
    con.read_key();
    return false;
  }
  return k >= 32 && k != 127;
}

std::string read_player_name(Console& con, bool printable_only) {
  std::string field;
  con.go_to(kFieldColumn + 1, kFieldRow);
  for (;;) {
    const std::uint8_t k = con.read_key();
    const int p = static_cast<int>(field.size()) + 1;
    if (printable_only && k != keys::kBackspace && k != keys::kEnter && !takes_key(con, k)) {
      continue;
    } else if (k == keys::kBackspace) {
      if (p > 1) {
        field.pop_back();
        con.go_to(kFieldColumn + p - 1, kFieldRow);
        con.write_text(" ");
        con.go_to(kFieldColumn + p - 1, kFieldRow);
      }
    } else if (k == keys::kEnter) {
      break;
    } else if (p <= kFieldCells) {
      const char c = static_cast<char>(k);
      con.go_to(kFieldColumn + p, kFieldRow);
      con.write_text(std::string_view(&c, 1));
      field += c;
    }
  }
  std::string name;
  for (char c : field)
    if (c != '|') name += c;
  return name;
}

std::string record_result(Console& con, BestResults& best, double score, const NameEntry& entry) {
  show_message(con, kNamePrompt);
  const std::string name = read_player_name(con, entry.printable_only);
  show_message(con, kPressAnyKey);
  insert_result(best, score, name);
  if (entry.hooks) entry.hooks->best_changed(best, score, name);
  show_best(con, best);
  con.read_key();
  clear_message(con);
  return name;
}

}  // namespace typer
