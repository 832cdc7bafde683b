// progress.h -- what the player sees of his progress, as Russian text: the summary of a run at
// its end, and --stats, the history day by day with a small chart and the weakest letters of
// each set. Pure text work; used by typer's main.
#pragma once

#include <string>
#include <vector>

#include "game_record.h"
#include "record_format.h"

namespace typer {

// Two lines or so on the run's games; empty when there were none.
std::string session_summary(const std::vector<GameRecord>& games);

// The progress over the history; utf8 chooses block characters for the chart over ASCII.
// where names the history's file for the reader (may be empty).
std::string stats_report(const std::vector<kept::HistoryEntry>& history, const std::string& where,
                         bool utf8);

}  // namespace typer
