/*
 * Turns game records into two Russian texts: a short summary of one session and a day-by-day
 * report of the whole history. Both add records into a Tally and derive speed and accuracy from
 * its sums, so long games weigh more than short ones. The report keeps a Tally per day for the
 * table and one over everything for the totals and the weak letters. Nothing is printed here; the
 * texts come back as UTF-8.
 */
#include "progress.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>

#include "cp866.h"

namespace typer {
namespace {

constexpr int kDaysShown = 14;
constexpr int kChartCells = 30;
constexpr int kLettersShown = 5;

// The sums that every figure is made of.
struct Tally {
  int games = 0;
  int hits = 0;
  int wrong = 0;
  std::int64_t ms = 0;
  std::array<int, 256> hits_by_letter{};
  std::array<int, 256> misses_by_letter{};

  void add(const GameRecord& r) {
    ++games;
    hits += r.hits;
    wrong += r.wrong_keys;
    ms += r.played_ms;
    for (int c = 0; c < 256; ++c) {
      hits_by_letter[c] += r.hits_by_letter[c];
      misses_by_letter[c] += r.misses_by_letter[c];
    }
  }
  // Hits per minute of falling time: 30 hits in 90000 ms give 20. Without played time the result
  // is 0, which also avoids dividing by zero.
  double per_minute() const { return ms > 0 ? hits * 60000.0 / static_cast<double>(ms) : 0; }
};

// 21,4: one decimal, with the comma Russian writes.
std::string decimal(double value) {
  // Rounding to whole tenths first lets a carry reach the integer part: 9.96 becomes 100 tenths,
  // hence "10,0". The digits come out right for values from 0 up, which rates are.
  const long tenths = std::lround(value * 10);
  return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10);
}

std::string accuracy(const Tally& t) {
  // Only wrong keys count against accuracy; letters that reached the floor do not. 45 hits and 5
  // wrong keys give "90 %", and no keys at all a dash.
  if (t.hits + t.wrong == 0) return "—";
  return std::to_string(std::lround(100.0 * t.hits / (t.hits + t.wrong))) + " %";
}

std::string letter(int code) {
  std::string out;
  cp866::append_utf8(out, cp866::to_unicode(static_cast<std::uint8_t>(code)));
  return out;
}

std::string padded_left(const std::string& text, std::size_t cells) {
  // Counts code points by skipping UTF-8 continuation bytes, so the three-byte dash takes one cell
  // and columns stay aligned.
  std::size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n >= cells ? text : std::string(cells - n, ' ') + text;
}

// A bar of value / most in kChartCells cells: eighths of a block in UTF-8, "#" in ASCII.
std::string bar(double value, double most, bool utf8) {
  if (most <= 0 || value <= 0) return "";
  const double cells = value / most * kChartCells;
  if (!utf8) return std::string(std::max<long>(1, std::lround(cells)), '#');
  static const char* const kEighths[] = {"", "▏", "▎", "▍", "▌", "▋", "▊", "▉"};
  // For 5 against a most of 16 there are 9.375 cells, or 75 eighths: nine full blocks and a
  // three-eighths one. The minimum of 1 keeps a tiny nonzero rate visible.
  const long eighths = std::max<long>(1, std::lround(cells * 8));
  std::string out;
  for (long i = 0; i < eighths / 8; ++i) out += "█";
  return out + kEighths[eighths % 8];
}

// The letters of codes [first, last] missed most often for their number of tries.
std::string weakest(const Tally& t, int first, int last) {
  struct Weak {
    int code, misses, tries;
  };
  std::vector<Weak> weak;
  for (int c = first; c <= last; ++c)
    if (t.misses_by_letter[c] > 0)
      weak.push_back({c, t.misses_by_letter[c], t.misses_by_letter[c] + t.hits_by_letter[c]});
  // Compares misses / tries by cross-multiplying, in long long so the products fit. 3 of 6 ties
  // with 1 of 2, and more misses then go first; full ties stay in code order.
  std::stable_sort(weak.begin(), weak.end(), [](const Weak& a, const Weak& b) {
    const long long left = 1LL * a.misses * b.tries, right = 1LL * b.misses * a.tries;
    return left != right ? left > right : a.misses > b.misses;
  });
  std::string out;
  for (std::size_t i = 0; i < weak.size() && i < kLettersShown; ++i) {
    const Weak& w = weak[i];
    if (!out.empty()) out += ", ";
    out += letter(w.code) + " " + std::to_string(std::lround(100.0 * w.misses / w.tries)) + " % (" +
           std::to_string(w.misses) + " из " + std::to_string(w.tries) + ")";
  }
  return out;
}

std::string most_missed(const Tally& t) {
  std::vector<int> codes;
  for (int c = 0; c < 256; ++c)
    if (t.misses_by_letter[c] > 0) codes.push_back(c);
  // Ranks by plain count of misses, unlike weakest, which ranks by share.
  std::stable_sort(codes.begin(), codes.end(),
                   [&](int a, int b) { return t.misses_by_letter[a] > t.misses_by_letter[b]; });
  std::string out;
  for (std::size_t i = 0; i < codes.size() && i < kLettersShown; ++i)
    out += (i ? ", " : "") + letter(codes[i]) + " (" +
           std::to_string(t.misses_by_letter[codes[i]]) + ")";
  return out;
}

}  // namespace

std::string session_summary(const std::vector<GameRecord>& games) {
  if (games.empty()) return "";
  Tally t;
  for (const GameRecord& g : games) t.add(g);
  std::string out = "Итоги: игр " + std::to_string(t.games) + ", сбито букв " +
                    std::to_string(t.hits) + ", точность " + accuracy(t) + ", букв в минуту " +
                    (t.ms > 0 ? decimal(t.per_minute()) : std::string("—")) + "\n";
  if (const std::string missed = most_missed(t); !missed.empty())
    out += "Чаще всего промахи на буквах: " + missed + "\n";
  return out;
}

std::string stats_report(const std::vector<kept::HistoryEntry>& history, const std::string& where,
                         bool utf8) {
  std::string out;
  if (history.empty()) {
    out = "История игр пока пуста: успехи по дням появятся после первой игры\n";
    if (!where.empty()) out += "Её файл: «" + where + "»\n";
    return out;
  }
  // The map sorts days as strings, so the order of the history does not matter, but the day text
  // must sort by date.
  std::map<std::string, Tally> days;
  Tally all;
  for (const kept::HistoryEntry& e : history) {
    days[e.day].add(e.record);
    all.add(e.record);
  }
  // With 20 days, 6 are skipped and the last 14 shown; the totals still cover all 20.
  const int skipped = std::max(0, static_cast<int>(days.size()) - kDaysShown);
  auto shown = days.begin();
  std::advance(shown, skipped);
  // The scale comes from the shown days alone, so the fastest of them fills the whole bar.
  double most = 0;
  for (auto d = shown; d != days.end(); ++d) most = std::max(most, d->second.per_minute());

  out = "Успехи по дням" + (where.empty() ? std::string() : " (история: «" + where + "»)") + "\n\n";
  out += "Дата          Игр  Букв в минуту  Точность\n";
  if (skipped > 0) out += "(более ранних дней: " + std::to_string(skipped) + ")\n";
  for (auto d = shown; d != days.end(); ++d) {
    const Tally& t = d->second;
    // The widths 7, 15 and 10 match the heading above for a ten-character day; change them
    // together.
    out += d->first + padded_left(std::to_string(t.games), 7) +
           padded_left(decimal(t.per_minute()), 15) + padded_left(accuracy(t), 10) + "  " +
           bar(t.per_minute(), most, utf8) + "\n";
  }
  out += "Всего: игр " + std::to_string(all.games) + ", сбито букв " + std::to_string(all.hits) +
         ", точность " + accuracy(all) + ", букв в минуту " + decimal(all.per_minute()) + "\n";
  const std::string latin = weakest(all, 'A', 'Z');
  const std::string russian = weakest(all, 128, 159);
  if (!latin.empty() || !russian.empty()) out += "\nСлабые буквы (доля промахов):\n";
  if (!latin.empty()) out += "  латинские: " + latin + "\n";
  if (!russian.empty()) out += "  русские:   " + russian + "\n";
  return out;
}

}  // namespace typer
