// The real typer in tmux with a scratch $XDG_STATE_HOME: a name kept and shown at the next
// start, two games at once, a broken and a read-only state folder, --stats on a fixture
// history, --random, and keys typed at the last letter that must not answer "Игра окончена".
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>

#include "tmux_rig.h"

namespace typer {
namespace {

using namespace rig;

// One game as a player plays it: "a" hits the first letter A (230), then C falls unhit and
// the name is asked for.
void play_a_game_and_name_it(Tmux& t, const std::string& name) {
  ASSERT_TRUE(t.wait_for_text("Нажмите любую клавишу...")) << t.capture();
  t.keys("a");
  ASSERT_TRUE(t.wait_for_text("Ваше имя ?")) << t.capture();
  t.keys(shell_quote(name) + " Enter");
  ASSERT_TRUE(t.wait_for_text("Нажмите любую клавишу...")) << t.capture();
  t.keys("q");
  ASSERT_TRUE(t.wait_for(
      [](const std::string& s) { return row_of(s, 22).find("Нажмите") == std::string::npos; }));
}

void leave(Tmux& t) {
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for_text("Выход (Y-да/N-нет)")) << t.capture();
  t.keys("y");
  ASSERT_TRUE(t.wait_for_text("rc=0")) << t.capture();
}

TEST(Results, ANameIsKeptAndShownAtTheNextStart) {
  REQUIRE_TMUX();
  Tmux t("kept");
  t.start(kTyper + "; " + kTyper);  // the same state folder twice
  play_a_game_and_name_it(t, "Вася");
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for_text("Выход (Y-да/N-нет)")) << t.capture();
  t.keys("н");  // the Russian letter on the Y key
  ASSERT_TRUE(t.wait_for_text("Итоги: игр 1, сбито букв 1", "-J -S -")) << t.capture();
  // The second run: its start screen shows the name kept by the first.
  ASSERT_TRUE(t.wait_for([](const std::string& s) {
    return row_of(s, 9).find("Вася       :       230") != std::string::npos &&
           s.find("Нажмите любую клавишу...") != std::string::npos;
  })) << t.capture();
  leave(t);
  EXPECT_NE(t.capture().find("typer: "), 0u);
  std::ifstream best(t.state() / "typer" / "best");
  std::string header, line;
  std::getline(best, header);
  std::getline(best, line);
  EXPECT_EQ(header, "typer best 1");
  EXPECT_EQ(line, "230\tВася");
  t.expect_usable_terminal();
}

// Two games in one state folder at once, names entered one after the other: the table has
// both, and both games' history records are there.
TEST(Results, TwoGamesAtOnceLoseNoRecord) {
  REQUIRE_TMUX();
  Tmux one("one"), two("two");
  const std::string state = shell_quote(one.state().string());
  one.start(kTyper);
  two.start("XDG_STATE_HOME=" + state + " " + kTyper);
  ASSERT_TRUE(two.wait_for_text("Нажмите любую клавишу...")) << two.capture();
  play_a_game_and_name_it(one, "Первый");
  leave(one);
  // The second game started before the first kept its name, and shows the table it started
  // with until its own name goes in: then its result below the first's, equal and older.
  EXPECT_EQ(row_of(two.capture(), 9).find("Первый"), std::string::npos) << two.capture();
  play_a_game_and_name_it(two, "Второй");
  EXPECT_NE(row_of(two.capture(), 9).find("Первый"), std::string::npos) << two.capture();
  EXPECT_NE(row_of(two.capture(), 11).find("Второй"), std::string::npos) << two.capture();
  leave(two);
  Tmux stats("stats");
  stats.start("XDG_STATE_HOME=" + state + " " + kTyper + " --stats");
  ASSERT_TRUE(stats.wait_for_text("rc=0")) << stats.capture();
  EXPECT_NE(stats.capture().find("Всего: игр 2, сбито букв 2"), std::string::npos)
      << stats.capture();
}

TEST(Results, ABrokenTableIsSetAsideAndSaidSoAtTheEnd) {
  REQUIRE_TMUX();
  Tmux t("broken");
  std::filesystem::create_directories(t.state() / "typer");
  std::ofstream(t.state() / "typer" / "best") << "typer best 1\n10\tlow\n990\thigh\n";
  t.start(kTyper);
  ASSERT_TRUE(t.wait_for_text("Нажмите любую клавишу...")) << t.capture();
  EXPECT_NE(row_of(t.capture(), 9).find(".........  :         0"), std::string::npos)
      << t.capture();
  leave(t);
  EXPECT_NE(t.capture("-J").find("повреждён (строка 3); он переименован в"), std::string::npos)
      << t.capture();
  int aside = 0;
  for (const auto& e : std::filesystem::directory_iterator(t.state() / "typer"))
    aside += e.path().filename().string().rfind("best.bad-", 0) == 0;
  EXPECT_EQ(aside, 1);
  t.expect_usable_terminal();
}

// A state folder that cannot be written: the kept table still shows, the game plays, and
// the end says once that nothing is kept. As root a read-only bind mount makes it so.
TEST(Results, AReadOnlyStateFolderPlaysWithoutKeeping) {
  REQUIRE_TMUX();
  Tmux t("readonly");
  const auto folder = t.state() / "typer";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "best") << "typer best 1\n500\tАня\n";
  std::string prefix;
  if (geteuid() == 0) {
    int status = -1;
    run_command("unshare -m true 2>/dev/null", &status);
    if (status != 0) GTEST_SKIP() << "root without mount namespaces: no read-only folder";
    const std::string f = shell_quote(folder.string());
    prefix = "unshare -m sh -c " +
             shell_quote("mount --bind " + f + " " + f + " && mount -o remount,bind,ro " + f +
                         " && exec " + kTyper);
  } else {
    chmod(folder.c_str(), 0555);
    prefix = kTyper;
  }
  t.start(prefix);
  ASSERT_TRUE(t.wait_for_text("Нажмите любую клавишу...")) << t.capture();
  EXPECT_NE(row_of(t.capture(), 9).find("Аня        :       500"), std::string::npos)
      << t.capture();
  play_a_game_and_name_it(t, "Я");
  EXPECT_NE(row_of(t.capture(), 11).find("Я          :       230"), std::string::npos)
      << t.capture();
  leave(t);
  chmod(folder.c_str(), 0755);
  const std::string end = t.capture("-J");
  const std::string note =
      "typer: результаты не сохраняются: каталог «" + folder.string() + "» недоступен для записи";
  ASSERT_NE(end.find(note), std::string::npos) << end;
  EXPECT_EQ(end.find(note), end.rfind(note)) << "said more than once";
  EXPECT_NE(end.find("Итоги: игр 1"), std::string::npos) << end;
  std::ifstream best(folder / "best");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(best), {}), "typer best 1\n500\tАня\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "history"));
  t.expect_usable_terminal();
}

TEST(Results, StatsOnAFixtureHistoryAndWithNone) {
  REQUIRE_TMUX();
  Tmux t("stats");
  const auto folder = t.state() / "typer";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "history")
      << "typer history 1\n"
         "2027-01-10T10:00:00+0300 set=lat score=500 hits=10 wrong=5 ms=60000 end=over "
         "hit=A6,Q4 miss=Q6\n"
         "2027-01-12T09:30:00+0300 set=rus score=900 hits=40 wrong=2 ms=60000 end=over "
         "hit=Ж38 miss=Ж2\n";
  t.start(kTyper + " --stats; XDG_STATE_HOME=" + shell_quote((t.dir() / "none").string()) + " " +
          kTyper + " --stats");
  ASSERT_TRUE(t.wait_for_text("rc=0")) << t.capture();
  const std::string shown = t.capture();
  for (const char* line : {
           "2027-01-10      1           10,0      67 %  ███████▌",
           "2027-01-12      1           40,0      95 %  ██████████████████████████████",
           "Всего: игр 2, сбито букв 50, точность 88 %, букв в минуту 25,0",
           "  латинские: Q 60 % (6 из 10)",
           "  русские:   Ж 5 % (2 из 40)",
           "История игр пока пуста: успехи по дням появятся после первой игры",
       })
    EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;
  EXPECT_FALSE(std::filesystem::exists(t.dir() / "none")) << "--stats made a folder";
}

// The glyph in a column (1-based) of a captured row.
std::string cell(const std::string& row, int column) {
  std::size_t pos = 0;
  for (int c = 1; c < column && pos < row.size(); ++c) cp866::next_utf8(row, pos);
  const std::size_t from = pos;
  if (pos < row.size()) cp866::next_utf8(row, pos);
  return row.substr(from, pos - from);
}

// The Latin capital falling in the shaft (column 40), or "".
std::string falling_letter(const std::string& screen) {
  for (int r = 1; r <= 23; ++r) {
    const std::string c = cell(row_of(screen, r), 40);
    if (c.size() == 1 && c[0] >= 'A' && c[0] <= 'Z') return c;
  }
  return "";
}

// Each --random run starts with letters of its own: of three, not all begin with the same two
// (by chance one in 456 976), where the fixed sequence always begins A, C.
TEST(Results, RandomGivesDifferentFirstLetters) {
  REQUIRE_TMUX();
  std::set<std::string> openings;
  for (int run = 0; run < 3; ++run) {
    Tmux t("random" + std::to_string(run));
    t.start(kTyper + " --random --no-save");
    ASSERT_TRUE(t.wait_for_text("Нажмите любую клавишу...")) << t.capture();
    t.keys("Enter");  // a command: the first letter falls
    std::string first, second;
    ASSERT_TRUE(t.wait_for([&](const std::string& s) {
      return !(first = falling_letter(s)).empty();
    })) << t.capture();
    t.keys(std::string(1, static_cast<char>(first[0] + 32)));  // a hit: the next letter comes
    ASSERT_TRUE(t.wait_for([&](const std::string& s) {
      return row_of(s, 4).find_first_of("123456789") != std::string::npos &&
             !(second = falling_letter(s)).empty();
    })) << t.capture();
    openings.insert(first + second);
    leave(t);
  }
  EXPECT_GT(openings.size(), 1u);
}

// Keys typed at the last letter as it reaches the floor are queued; they must neither
// dismiss "Игра окончена" nor reach the name field.
TEST(Results, KeysTypedBeforeGameOverDoNotAnswerIt) {
  REQUIRE_TMUX();
  Tmux t("queued");
  t.start(kTyper + " --no-save");
  ASSERT_TRUE(t.wait_for_text("Нажмите любую клавишу...")) << t.capture();
  t.keys("x");  // a miss: A falls to the floor
  ASSERT_TRUE(
      t.wait_for([](const std::string& s) { return cell(row_of(s, 22), 40) == "A"; }, "", 10s))
      << t.capture();
  t.keys("qwer");  // one judged on row 22, one on row 23, two left waiting
  ASSERT_TRUE(t.wait_for_text("Игра окончена")) << t.capture();
  std::this_thread::sleep_for(500ms);
  EXPECT_NE(t.capture().find("Игра окончена"), std::string::npos) << "dismissed by a queued key";
  t.keys("k");
  ASSERT_TRUE(t.wait_for([](const std::string& s) {
    return s.find("Игра окончена") == std::string::npos;
  })) << t.capture();
  leave(t);
}

}  // namespace
}  // namespace typer
