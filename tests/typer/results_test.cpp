// What typer keeps between runs, in process on a scratch state folder: the text of history
// lines and of the table, strict reading of both, the store's keeping of the table (merged
// with what another game kept meanwhile) and the history, broken and foreign files set aside
// with a message, games in several processes at once losing no record, a torn last line, and
// a home that is not there. Then the summary and --stats on small fixtures.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "best_results.h"
#include "progress.h"
#include "record_format.h"
#include "results_store.h"
#include "session.h"

namespace typer {
namespace {

namespace fs = std::filesystem;

// One fixed record that the format, store and summary tests share, so changing a number here
// changes their expected texts. Both alphabets on give set=mix, and finished = false gives
// end=left. The per-letter arrays are indexed by CP866 code. The misses add up to 4 while
// wrong_keys is 3: the two are separate counts.
GameRecord sample_record() {
  GameRecord r;
  r.time = 1800000000;
  r.latin = true;
  r.russian = true;
  r.score = 1230;
  r.hits = 7;
  r.wrong_keys = 3;
  r.played_ms = 45120;
  r.finished = false;
  r.hits_by_letter['A'] = 2;
  r.hits_by_letter[0x86] = 5;  // Ж
  r.misses_by_letter['Q'] = 3;
  r.misses_by_letter[0x9F] = 1;  // Я
  return r;
}

TEST(RecordFormat, AHistoryLineReadsBackAsItWasWritten) {
  // POSIX zone strings count westward, so "UTC-3" means three hours east of UTC. The record's
  // 1800000000 is 08:00 UTC on 2027-01-15 and is written as 11:00:00+0300. tzset() makes the C
  // library take up the changed variable.
  setenv("TZ", "UTC-3", 1);
  tzset();
  const std::string line = kept::format_history_line(sample_record());
  EXPECT_EQ(line,
            "2027-01-15T11:00:00+0300 set=mix score=1230 hits=7 wrong=3 ms=45120 end=left "
            "hit=A2,Ж5 miss=Q3,Я1");
  kept::HistoryEntry entry;
  ASSERT_TRUE(kept::parse_history_line(line, entry));
  EXPECT_EQ(entry.day, "2027-01-15");
  // Formatting the parsed record again compares all the written fields at once, the letter counts
  // included.
  EXPECT_EQ(kept::format_history_line(entry.record), line);
  EXPECT_EQ(entry.record.time, 1800000000);
  // The zone belongs to the whole process, so it is dropped before other tests run in it.
  unsetenv("TZ");
  tzset();
}

TEST(RecordFormat, HistoryLinesThatAreNotOurs) {
  // The base that the refused lines below vary. It has no hit= or miss= field and still parses, so
  // both are optional.
  const std::string good =
      "2027-01-15T11:00:00+0300 set=lat score=10 hits=1 wrong=0 ms=99 end=over";
  kept::HistoryEntry entry;
  ASSERT_TRUE(kept::parse_history_line(good, entry));
  ASSERT_TRUE(kept::parse_history_line(good + " later=field", entry)) << "a later version's";
  // Among the less obvious refusals are a count of zero (A0), a comma with nothing after it, one
  // letter listed twice, and a small letter. An unknown name=value field at the end was accepted
  // above, but a double space followed by a bare "x" is not.
  const char* bad[] = {
      "2027-13-15T11:00:00+0300 set=lat score=10 hits=1 wrong=0 ms=99 end=over",
      "2027-01-15 11:00:00 set=lat score=10 hits=1 wrong=0 ms=99 end=over",
      "2027-01-15T11:00:00+0300 set=lat score=10 hits=1 wrong=0 end=over",
      "2027-01-15T11:00:00+0300 set=fr score=10 hits=1 wrong=0 ms=99 end=over",
      "2027-01-15T11:00:00+0300 set=lat score=-10 hits=1 wrong=0 ms=99 end=over",
      "2027-01-15T11:00:00+0300 set=lat score=10 hits=x wrong=0 ms=99 end=over",
      "2027-01-15T11:00:00+0300 set=lat score=10 hits=1 wrong=0 ms=99 end=never",
      "2027-01-15T11:00:00+0300 set=lat score=10 hits=1 wrong=0 ms=99 end=over hit=a1",
      "2027-01-15T11:00:00+0300 set=lat score=10 hits=1 wrong=0 ms=99 end=over hit=A0",
      "2027-01-15T11:00:00+0300 set=lat score=10 hits=1 wrong=0 ms=99 end=over hit=A1,",
      "2027-01-15T11:00:00+0300 set=lat score=10 hits=1 wrong=0 ms=99 end=over miss=A1,A2",
      "2027-01-15T11:00:00+0300 set=lat score=10 hits=1 wrong=0 ms=99 end=over  x",
      "",
  };
  for (const char* line : bad) EXPECT_FALSE(kept::parse_history_line(line, entry)) << line;
}

TEST(RecordFormat, AHistoryFileIsOursOnlyWithItsHeaderAndEveryCompleteLine) {
  const std::string line =
      "2027-01-15T11:00:00+0300 set=lat score=10 hits=1 wrong=0 ms=99 end=over";
  struct Case {
    std::string text;
    bool ours;
    int bad_line;
    std::size_t games;
  } cases[] = {
      {"typer history 1\n" + line + "\n" + line + "\n", true, 0, 2},
      {"typer history 1\n" + line + "\n" + line.substr(0, 20), true, 0, 1},  // being written
      {"typer history 1\n" + line + "\nnonsense\n" + line + "\n", true, 3, 1},
      {"typer history 2\n" + line + "\n", false, 0, 0},
      {"PNG\x1a\n", false, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<kept::HistoryEntry> entries;
    const kept::ParseResult r = kept::parse_history(c.text, entries);
    EXPECT_EQ(r.ours, c.ours) << c.text;
    EXPECT_EQ(r.bad_line, c.bad_line) << c.text;
    // How many entries a broken file leaves behind is not pinned down; the count matters just when
    // the text was read without a bad line.
    if (r.bad_line == 0) {
      EXPECT_EQ(entries.size(), c.games) << c.text;
    }
  }
}

TEST(RecordFormat, TheTableReadsBackAndOnlyInRankOrder) {
  BestResults best;
  reset_best(best);
  // Names are held in memory as CP866 codes, hence keys_of(), while the kept text is UTF-8.
  insert_result(best, 500, test::keys_of("Вася Пу"));
  insert_result(best, 230, "");
  const std::string text = kept::format_best(best);
  // Unfilled places of the table are not written, but a result with an empty name is: its line
  // keeps the tab with nothing after it.
  EXPECT_EQ(text, "typer best 1\n500\tВася Пу\n230\t\n");
  BestResults back;
  const kept::ParseResult ok = kept::parse_best(text, back);
  EXPECT_TRUE(ok.ours);
  EXPECT_EQ(ok.bad_line, 0);
  EXPECT_EQ(back.best_names, best.best_names);
  EXPECT_EQ(back.best_scores, best.best_scores);
  struct Case {
    const char* text;
    int bad_line;
  } bad[] = {
      {"typer best 1\n230\tA\n500\tB\n", 3},   // out of order
      {"typer best 1\n0\tA\n", 2},             // no result
      {"typer best 1\n235\tA\n", 2},           // no score of the game
      {"typer best 1\n230\tABCDEFGHIJ\n", 2},  // ten characters
      {"typer best 1\n230 A\n", 2},            // no tab
      {"typer best 1\n230\tA\x01\n", 2},       // a control code
      {"typer best 1\n60\tA\n50\tB\n40\tC\n30\tD\n20\tE\n10\tF\n", 7},
      {"typer best 1\n230\tA", 2},  // no line end
  };
  // The same table is reused for all cases and starts out holding 500 and 230 from the good parse.
  // A zero in first place therefore shows that old contents are cleared, and in the first case
  // also that the valid 230 read before the bad line is not left behind.
  for (const Case& c : bad) {
    const kept::ParseResult r = kept::parse_best(c.text, back);
    EXPECT_TRUE(r.ours) << c.text;
    EXPECT_EQ(r.bad_line, c.bad_line) << c.text;
    EXPECT_EQ(back.best_scores[0], 0) << "a broken table leaves the fresh one";
  }
  // A wrong header means a foreign file, unlike a broken table, which is still ours and has a line
  // number. The store words its messages by this difference.
  EXPECT_FALSE(kept::parse_best("<html>\n", back).ours);
}

// A scratch $XDG_STATE_HOME for one test.
struct StoreTest : ::testing::Test {
  // The process id and the test's name keep tests that run at the same time out of each other's
  // folders. This member must stay before folder, whose initializer uses it.
  fs::path home =
      fs::temp_directory_path() / ("typer-results-" + std::to_string(getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path folder = home / "typer";
  // Creates the state home but not the typer folder in it, so the store has to make that itself.
  // Tests that plant files first create the folder on their own. The variable must be set before a
  // store is constructed.
  void SetUp() override {
    fs::remove_all(home);
    fs::create_directories(home);
    setenv("XDG_STATE_HOME", home.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_STATE_HOME");
    fs::remove_all(home);
  }
  // A file that cannot be opened reads as an empty string, so a missing file shows up as a text
  // mismatch in the caller.
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // The temporary stream is closed at the end of the statement, so the text is in the file before
  // a store looks at it.
  static void write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }
  // Finds files whose names begin with the given name and ".bad-"; rfind with position 0 is a
  // prefix test. The folder must exist, or the directory iterator throws.
  std::vector<fs::path> set_aside(const std::string& name) const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().filename().string().rfind(name + ".bad-", 0) == 0) out.push_back(e.path());
    return out;
  }
};

TEST_F(StoreTest, TheTableAndTheHistoryOutliveTheRun) {
  {
    ResultsStore store(ResultsStore::Mode::Keep, [] { return std::int64_t{1800000000}; });
    ASSERT_TRUE(store.keeping()) << (store.notes().empty() ? "" : store.notes()[0]);
    BestResults best;
    reset_best(best);
    store.load_best(best);
    insert_result(best, 230, "Ann");
    // The order a game follows: load the table, put the result into its own copy, then tell the
    // store which result was new.
    store.best_changed(best, 230, "Ann");
    store.game_ended(sample_record());
    store.game_ended(sample_record());
    EXPECT_TRUE(store.notes().empty()) << store.notes()[0];
    EXPECT_EQ(store.session().size(), 2u);
    EXPECT_EQ(store.session()[0].time, 1800000000);
  }
  // The store created this folder, and it must be open to its owner alone (mode 0700).
  EXPECT_EQ((fs::status(folder).permissions() & fs::perms::all), fs::perms::owner_all);
  EXPECT_EQ(read(folder / "best"), "typer best 1\n230\tAnn\n");
  // The first store is gone by now, so what this one returns can come just from the files, as in a
  // later run.
  ResultsStore again(ResultsStore::Mode::Keep);
  BestResults best;
  reset_best(best);
  again.load_best(best);
  EXPECT_EQ(best.best_names[0], "Ann");
  EXPECT_EQ(again.read_history().size(), 2u);
  EXPECT_TRUE(again.notes().empty());
}

// Two games that both started with an empty table: the second's name goes into the table the
// first kept, and its panel then shows both.
TEST_F(StoreTest, AResultGoesIntoWhatAnotherGameKeptMeanwhile) {
  ResultsStore first(ResultsStore::Mode::Keep);
  ResultsStore second(ResultsStore::Mode::Keep);
  BestResults a, b;
  reset_best(a);
  reset_best(b);
  // Both tables are loaded before either result is kept, so b knows nothing of A's 300 when B is
  // inserted.
  first.load_best(a);
  second.load_best(b);
  insert_result(a, 300, "A");
  first.best_changed(a, 300, "A");
  insert_result(b, 300, "B");
  // Writing b as it stands would lose A. Instead B's result goes into the table now on disk, below
  // the equal 300 already there, and b is updated to the merged table.
  second.best_changed(b, 300, "B");
  EXPECT_EQ(b.best_names[0], "A") << "the older of equal scores stands higher";
  EXPECT_EQ(b.best_names[1], "B");
  EXPECT_EQ(read(folder / "best"), "typer best 1\n300\tA\n300\tB\n");
}

TEST_F(StoreTest, GamesInManyProcessesAtOnceLoseNoRecord) {
  constexpr int kProcesses = 6;
  constexpr int kGames = 40;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = fork();
    if (pid == 0) {
      ResultsStore store(ResultsStore::Mode::Keep);
      for (int g = 0; g < kGames; ++g) store.game_ended(sample_record());
      // _exit() skips destructors and the test's TearDown, which would delete the folder under the
      // other processes. It also means the records must have been written by the time game_ended()
      // returns. A failed EXPECT in a child would not reach the parent, so notes are reported
      // through the exit status.
      _exit(store.notes().empty() ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ResultsStore store(ResultsStore::Mode::Look);
  // Six processes with 40 games each make 240 records. Reading is strict, so two lines mixed into
  // one would also show, as a broken file with a note.
  EXPECT_EQ(store.read_history().size(), static_cast<std::size_t>(kProcesses * kGames));
  EXPECT_TRUE(store.notes().empty());
}

TEST_F(StoreTest, ATornLastLineIsCutBeforeTheNextGame) {
  fs::create_directories(folder);
  const std::string line = kept::format_history_line(sample_record());
  // The file ends with the first 30 characters of a game and no line end, as if writing had
  // stopped midway. Appending straight after them would fuse the piece and the next game into one
  // unreadable line.
  write(folder / "history", "typer history 1\n" + line + "\n" + line.substr(0, 30));
  ResultsStore store(ResultsStore::Mode::Keep);
  store.game_ended(sample_record());
  // The expected line is built from the store's own session record, not from sample_record(), so
  // both carry the same time.
  EXPECT_EQ(read(folder / "history"), "typer history 1\n" + line + "\n" +
                                          kept::format_history_line(store.session()[0]) + "\n");
  EXPECT_TRUE(store.notes().empty());
}

TEST_F(StoreTest, BrokenAndForeignFilesAreSetAsideWithAMessage) {
  struct Case {
    const char* file;
    const char* content;  // nullptr: a folder of that name
    const char* message;
  } cases[] = {
      {"best", "typer best 1\n230\tA\n500\tB\n", "повреждён (строка 3); он переименован в"},
      {"best", "GIF89a\n", "— не таблица лучших результатов typer; он переименован в"},
      {"best", nullptr, "— не таблица лучших результатов typer; он переименован в"},
      {"history", "typer history 1\nnonsense\n", "повреждён (строка 2); он переименован в"},
      {"history", "#!/bin/sh\n", "— не история игр typer; он переименован в"},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty folder, since exactly one set-aside file is expected below.
    fs::remove_all(folder);
    fs::create_directories(folder);
    if (c.content)
      write(folder / c.file, c.content);
    else
      fs::create_directories(folder / c.file / "inside");
    ResultsStore store(ResultsStore::Mode::Keep);
    BestResults best;
    reset_best(best);
    store.load_best(best);
    EXPECT_EQ(best.best_scores[0], 0);
    if (std::string(c.file) == "history") {
      EXPECT_TRUE(store.read_history().empty());
    }
    ASSERT_EQ(store.notes().size(), 1u) << c.file;
    EXPECT_NE(store.notes()[0].find(c.message), std::string::npos) << store.notes()[0];
    const auto aside = set_aside(c.file);
    ASSERT_EQ(aside.size(), 1u) << c.file;
    // The message must name the very path the file was moved to, so that the player can find it.
    EXPECT_NE(store.notes()[0].find(aside[0].string()), std::string::npos) << store.notes()[0];
    // The game goes on keeping: a new file in its place.
    insert_result(best, 10, "N");
    store.best_changed(best, 10, "N");
    store.game_ended(sample_record());
    EXPECT_EQ(read(folder / "best"), "typer best 1\n10\tN\n");
    EXPECT_EQ(read(folder / "history").rfind("typer history 1\n", 0), 0u);
    // Still the one note from before: keeping into new files after the move adds no further
    // complaint.
    EXPECT_EQ(store.notes().size(), 1u);
  }
}

TEST_F(StoreTest, WithoutAHomeOrWithNoSaveNothingIsKept) {
  unsetenv("XDG_STATE_HOME");
  // Copied into a string before HOME is changed, because the pointer from getenv() may not outlive
  // setenv().
  const std::string old_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", (home / "no-such-home").c_str(), 1);
  {
    ResultsStore store(ResultsStore::Mode::Keep);
    EXPECT_FALSE(store.keeping());
    store.game_ended(sample_record());
    ASSERT_EQ(store.notes().size(), 1u);
    EXPECT_EQ(store.notes()[0].rfind("результаты не сохраняются: нет каталога «", 0), 0u)
        << store.notes()[0];
    // The game still counts for this run's summary although nothing can be written.
    EXPECT_EQ(store.session().size(), 1u);
  }
  EXPECT_FALSE(fs::exists(home / "no-such-home"));
  // Now the home exists, so the missing .local below is due to the KeepNothing mode and not to a
  // lack of somewhere to write.
  setenv("HOME", home.c_str(), 1);
  {
    ResultsStore store(ResultsStore::Mode::KeepNothing);
    store.game_ended(sample_record());
    EXPECT_TRUE(store.notes().empty());
  }
  EXPECT_FALSE(fs::exists(home / ".local"));
  setenv("HOME", old_home.c_str(), 1);
}

TEST(Progress, TheSummaryOfARun) {
  EXPECT_EQ(session_summary({}), "");
  GameRecord a = sample_record();  // 7 hits, 3 wrong keys in 45.12 s
  GameRecord b;
  b.hits = 3;
  b.played_ms = 14880;
  b.misses_by_letter['Q'] = 1;
  b.misses_by_letter['Z'] = 2;
  // Hits are 7 + 3 = 10 and the time is 45120 + 14880 = 60000 ms, so 10,0 a minute. Accuracy is 10
  // of 13 keys, 76.9 rounded to 77; it uses wrong_keys, not the per-letter misses, which add up to
  // 7. Q was missed 3 + 1 = 4 times.
  EXPECT_EQ(session_summary({a, b}),
            "Итоги: игр 2, сбито букв 10, точность 77 %, букв в минуту 10,0\n"
            "Чаще всего промахи на буквах: Q (4), Z (2), Я (1)\n");
}

std::vector<kept::HistoryEntry> fixture_history() {
  const char* lines[] = {
      "2027-01-10T10:00:00+0300 set=lat score=500 hits=10 wrong=5 ms=60000 end=over hit=A6,Q4 "
      "miss=Q6,Z1",
      "2027-01-10T11:00:00+0300 set=lat score=300 hits=10 wrong=0 ms=60000 end=left hit=A10",
      "2027-01-12T09:30:00+0300 set=rus score=900 hits=40 wrong=2 ms=60000 end=over hit=Ж38,Я2 "
      "miss=Ж1,Я3",
  };
  std::vector<kept::HistoryEntry> out;
  for (const char* line : lines) {
    kept::HistoryEntry e;
    // EXPECT and not ASSERT: the fatal kind returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE(kept::parse_history_line(line, e)) << line;
    out.push_back(e);
  }
  return out;
}

TEST(Progress, StatsDayByDayWithAChartAndTheWeakestLetters) {
  // The first day joins two games: 20 hits in two minutes are 10,0 a minute, and 20 of 25 keys are
  // 80 %. The fastest day fills the chart's 30 cells, so 10 against 40 takes 7.5, seven blocks and
  // a half one. A letter's share is misses over hits plus misses: Q has 6 of 10. A was never
  // missed and is not listed.
  const std::string utf8 = stats_report(fixture_history(), "/h/typer/history", true);
  EXPECT_EQ(utf8,
            "Успехи по дням (история: «/h/typer/history»)\n\n"
            "Дата          Игр  Букв в минуту  Точность\n"
            "2027-01-10      2           10,0      80 %  ███████▌\n"
            "2027-01-12      1           40,0      95 %  ██████████████████████████████\n"
            "Всего: игр 3, сбито букв 60, точность 90 %, букв в минуту 20,0\n\n"
            "Слабые буквы (доля промахов):\n"
            "  латинские: Z 100 % (1 из 1), Q 60 % (6 из 10)\n"
            "  русские:   Я 60 % (3 из 5), Ж 3 % (1 из 39)\n");
  const std::string ascii = stats_report(fixture_history(), "", false);
  // Without UTF-8 there is no half block, so the same 7.5 cells are rounded to eight signs.
  EXPECT_NE(ascii.find("2027-01-10      2           10,0      80 %  ########\n"), std::string::npos)
      << ascii;
  EXPECT_EQ(ascii.find("█"), std::string::npos);
  EXPECT_EQ(stats_report({}, "/h/typer/history", true),
            "История игр пока пуста: успехи по дням появятся после первой игры\n"
            "Её файл: «/h/typer/history»\n");
}

}  // namespace
}  // namespace typer
