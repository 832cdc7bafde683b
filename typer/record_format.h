// record_format.h -- the text of the kept results: the history, one line a game, and the
// best-results table, one line a rank; UTF-8, each file headed by a line that names it. Pure
// text work: the results store reads and writes the files, --stats reads the history.
//
//   typer history 1
//   2027-01-10T14:03:22+0300 set=lat score=230 hits=1 wrong=2 ms=5956 end=over hit=A1 miss=C3
//
//   typer best 1
//   230<TAB>Вася
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game_record.h"
#include "game_state.h"

namespace typer::kept {

inline constexpr std::string_view kHistoryHeader = "typer history 1";
inline constexpr std::string_view kBestHeader = "typer best 1";

// The local date and time with its offset from UTC, as the history writes it.
std::string format_time(std::int64_t utc_seconds);

// One game of the history, with the local date it was played on.
struct HistoryEntry {
  GameRecord record;
  std::string day;  // YYYY-MM-DD
};

// A history line without its line end.
std::string format_history_line(const GameRecord& record);
// False for a line that is not one; unknown fields are passed over (a later version's).
bool parse_history_line(std::string_view line, HistoryEntry& entry);

// What reading a whole file found.
struct ParseResult {
  bool ours = false;  // the header names the file; otherwise it is some other file
  int bad_line = 0;   // the first line that is not one of ours, 0 for none
};

// The history's text: every complete line (a last line without its line end may still be
// being written, and is left out).
ParseResult parse_history(std::string_view text, std::vector<HistoryEntry>& entries);

// The table's text: its results with a score above 0, rank by rank, names as UTF-8.
std::string format_best(const BestResults& best);
// Fills best (reset beforehand) from the text; the ranks must be in order, the names of at
// most nine characters of CP866's glyphs.
ParseResult parse_best(std::string_view text, BestResults& best);

}  // namespace typer::kept
