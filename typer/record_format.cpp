/*
 * Turns played games and the table of best scores into text and reads that text back. Letters and
 * names are CP866 codes in memory and UTF-8 in the text, so both directions pass through the cp866
 * conversions. A reader first compares the top line with its header, then walks the text by byte
 * position and stops at the first line it refuses, giving that line's number. Such a stop leaves
 * the history entries read so far with the caller, but empties the best table.
 */
#include "record_format.h"

#include <charconv>
#include <ctime>
#include <optional>

#include "best_results.h"
#include "cp866.h"

namespace typer::kept {
namespace {

// Twelve digits stay below 10^12, so a number that passes the length test cannot overflow an
// int64.
constexpr std::size_t kMaxDigits = 12;
constexpr std::size_t kNameCells = 9;

// from_chars takes a minus sign but no plus and no leading blank. The end test refuses "12x", the
// sign test "-5".
std::optional<std::int64_t> number(std::string_view text) {
  if (text.empty() || text.size() > kMaxDigits) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// CP866 keeps А to Я at 128..159; Ё lies outside that run and is refused.
bool is_capital(std::uint8_t code) {
  return (code >= 'A' && code <= 'Z') || (code >= 128 && code <= 159);
}

// "A1,C3": letters of either set, each with a count above 0.
std::string format_counts(const std::array<int, 256>& counts) {
  std::string out;
  // Going by code puts Latin letters before Russian ones: counts of 1 at 65 and 3 at 67 give
  // "A1,C3".
  for (int code = 0; code < 256; ++code) {
    if (counts[code] <= 0) continue;
    if (!out.empty()) out += ',';
    cp866::append_utf8(out, cp866::to_unicode(static_cast<std::uint8_t>(code)));
    out += std::to_string(counts[code]);
  }
  return out;
}

// counts must be zero on entry, since a count already there is taken for a repeated letter. Empty
// text passes; after a refusal the letters read so far stay in counts.
bool parse_counts(std::string_view text, std::array<int, 256>& counts) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::optional<char32_t> ch = cp866::next_utf8(text, pos);
    const std::optional<std::uint8_t> code = ch ? cp866::from_unicode(*ch) : std::nullopt;
    if (!code || !is_capital(*code)) return false;
    std::size_t end = text.find(',', pos);
    if (end == std::string_view::npos) end = text.size();
    const auto count = number(text.substr(pos, end - pos));
    if (!count || *count == 0 || counts[*code] != 0) return false;
    counts[*code] = static_cast<int>(*count);
    pos = end == text.size() ? end : end + 1;
    // For "A1," the comma is at 2 and pos becomes 3, the size; without this test the loop would
    // end and accept the text.
    if (end != text.size() && pos == text.size()) return false;  // a trailing comma
  }
  return true;
}

// YYYY-MM-DDTHH:MM:SS+HHMM into seconds since 1970 UTC and the local date.
bool parse_time(std::string_view t, std::int64_t& utc, std::string& day) {
  if (t.size() != 24 || t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' ||
      t[16] != ':' || (t[19] != '+' && t[19] != '-'))
    return false;
  // A non-digit gives -1, which the range test below refuses. At most four checked digits reach
  // number(), so it has a value to dereference.
  const auto field = [&](std::size_t at, std::size_t n) {
    for (std::size_t i = at; i < at + n; ++i)
      if (t[i] < '0' || t[i] > '9') return -1;
    return static_cast<int>(*number(t.substr(at, n)));
  };
  const int year = field(0, 4), month = field(5, 2), mday = field(8, 2);
  const int hour = field(11, 2), minute = field(14, 2), second = field(17, 2);
  const int off_h = field(20, 2), off_m = field(22, 2);
  if (year < 1970 || month < 1 || month > 12 || mday < 1 || mday > 31 || hour < 0 || hour > 23 ||
      minute < 0 || minute > 59 || second < 0 || second > 60 || off_h < 0 || off_h > 14 ||
      off_m < 0 || off_m > 59)
    return false;
  // Days from 1970-01-01 to the date (the proleptic Gregorian calendar).
  const int y = month <= 2 ? year - 1 : year;
  const int era = y / 400;
  const int yoe = y - era * 400;
  // For 2027-01-10 the month index is 10 and doy is 1532 / 5 + 9 = 315. With era 5 and yoe 26, doe
  // is 9490 + 6 - 0 + 315 = 9811, and days 730485 + 9811 - 719468 = 20828.
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + mday - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
  const int offset = (off_h * 60 + off_m) * 60 * (t[19] == '-' ? -1 : 1);
  // The offset is subtracted because a zone east of Greenwich runs ahead: 14:03:22+0300 is
  // 11:03:22 UTC.
  utc = days * 86400 + hour * 3600 + minute * 60 + second - offset;
  // Cut from the text as written, so the day does not depend on the time zone of whoever reads the
  // history.
  day = std::string(t.substr(0, 10));
  return true;
}

}  // namespace

// %z gives the offset without a colon; with a four-digit year the result has the 24 characters
// parse_time insists on.
std::string format_time(std::int64_t utc_seconds) {
  const std::time_t t = static_cast<std::time_t>(utc_seconds);
  std::tm local{};
  localtime_r(&t, &local);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
  return text;
}

std::string format_history_line(const GameRecord& r) {
  std::string line = format_time(r.time);
  line += r.latin && r.russian ? " set=mix" : r.russian ? " set=rus" : " set=lat";
  line += " score=" + std::to_string(static_cast<std::int64_t>(r.score));
  line += " hits=" + std::to_string(r.hits);
  line += " wrong=" + std::to_string(r.wrong_keys);
  line += " ms=" + std::to_string(r.played_ms);
  line += r.finished ? " end=over" : " end=left";
  if (const std::string hits = format_counts(r.hits_by_letter); !hits.empty())
    line += " hit=" + hits;
  if (const std::string misses = format_counts(r.misses_by_letter); !misses.empty())
    line += " miss=" + misses;
  return line;
}

bool parse_history_line(std::string_view line, HistoryEntry& entry) {
  // A fresh entry keeps an earlier line's counts from looking like repeated letters to
  // parse_counts.
  entry = HistoryEntry{};
  GameRecord& r = entry.record;
  std::size_t space = line.find(' ');
  if (!parse_time(line.substr(0, space), r.time, entry.day)) return false;
  int seen = 0;  // one bit for each field a line must have
  while (space != std::string_view::npos) {
    const std::size_t from = space + 1;
    space = line.find(' ', from);
    // Two spaces in a row, or one at the end, make an empty word, which has no '=' and fails the
    // line.
    const std::string_view word = line.substr(from, space == line.npos ? line.npos : space - from);
    const std::size_t eq = word.find('=');
    if (eq == std::string_view::npos || eq == 0) return false;
    const std::string_view key = word.substr(0, eq);
    const std::string_view value = word.substr(eq + 1);
    const auto n = number(value);
    if (key == "set") {
      if (value != "lat" && value != "rus" && value != "mix") return false;
      r.latin = value != "rus";
      r.russian = value != "lat";
      seen |= 1;
    } else if (key == "end") {
      if (value != "over" && value != "left") return false;
      r.finished = value == "over";
      seen |= 2;
    } else if (key == "score" || key == "hits" || key == "wrong" || key == "ms") {
      if (!n) return false;
      if (key == "score") r.score = static_cast<double>(*n), seen |= 4;
      if (key == "hits") r.hits = static_cast<int>(*n), seen |= 8;
      if (key == "wrong") r.wrong_keys = static_cast<int>(*n), seen |= 16;
      if (key == "ms") r.played_ms = *n, seen |= 32;
    } else if (key == "hit" || key == "miss") {
      if (!parse_counts(value, key == "hit" ? r.hits_by_letter : r.misses_by_letter)) return false;
    }
  }
  // 63 is 1+2+4+8+16+32, all six required fields in whatever order; hit and miss set no bit
  // because a game may have neither.
  return seen == 63;
}

ParseResult parse_history(std::string_view text, std::vector<HistoryEntry>& entries) {
  ParseResult result;
  const std::size_t first_end = text.find('\n');
  if (first_end == std::string_view::npos || text.substr(0, first_end) != kHistoryHeader)
    return result;
  result.ours = true;
  std::size_t pos = first_end + 1;
  int number = 1;
  while (pos < text.size()) {
    const std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) break;  // still being written
    ++number;
    HistoryEntry entry;
    // An empty line fails here too, as it has no time.
    if (!parse_history_line(text.substr(pos, end - pos), entry)) {
      result.bad_line = number;
      return result;
    }
    entries.push_back(std::move(entry));
    pos = end + 1;
  }
  return result;
}

std::string format_best(const BestResults& best) {
  std::string out(kBestHeader);
  out += '\n';
  for (int i = 0; i < kBestRanks; ++i) {
    if (best.best_scores[i] <= 0) continue;
    out += std::to_string(static_cast<std::int64_t>(best.best_scores[i])) + '\t';
    for (char c : best.best_names[i]) {
      const auto code = static_cast<std::uint8_t>(c);
      // A tab or line end inside a name would break the line's layout, and parse_best refuses
      // control codes, so they go out as '?'.
      cp866::append_utf8(out, code < 32 || code == 127 ? U'?' : cp866::to_unicode(code));
    }
    out += '\n';
  }
  return out;
}

ParseResult parse_best(std::string_view text, BestResults& best) {
  ParseResult result;
  reset_best(best);
  const std::size_t first_end = text.find('\n');
  if (first_end == std::string_view::npos || text.substr(0, first_end) != kBestHeader)
    return result;
  result.ours = true;
  std::size_t pos = first_end + 1;
  for (int rank = 0; pos < text.size(); ++rank) {
    const int line = rank + 2;
    const std::size_t end = text.find('\n', pos);
    const std::size_t tab = text.find('\t', pos);
    const auto score = tab < end ? number(text.substr(pos, tab - pos)) : std::nullopt;
    std::string name;
    // Scores are multiples of ten and may repeat but not rise: 230 after 230 passes, 240 after 230
    // or a lone 235 does not. The rank bound also guards the array writes below.
    bool good = rank < kBestRanks && end != std::string_view::npos && score && *score > 0 &&
                *score % 10 == 0 && (rank == 0 || *score <= best.best_scores[rank - 1]);
    for (std::size_t at = tab + 1; good && at < end;) {
      // Cutting the text at end stops a broken UTF-8 sequence from being read on into the next
      // line, while at still counts from the start of the whole text.
      const std::optional<char32_t> ch = cp866::next_utf8(text.substr(0, end), at);
      const std::optional<std::uint8_t> code = ch ? cp866::from_unicode(*ch) : std::nullopt;
      good = code && *code >= 32 && *code != 127 && name.size() < kNameCells;
      if (good) name += static_cast<char>(*code);
    }
    if (!good) {
      reset_best(best);
      result.bad_line = line;
      return result;
    }
    best.best_scores[rank] = static_cast<double>(*score);
    best.best_names[rank] = std::move(name);
    pos = end + 1;
  }
  return result;
}

}  // namespace typer::kept
