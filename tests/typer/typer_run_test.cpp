// typer-run as other checks drive it: its output lines, the dump format, a used-up script, the
// break key, and the messages for scripts it cannot use.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Result {
  int status;
  std::string out;
  std::string err;
};

struct TyperRun : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("typer-run-test-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  Result run(const std::string& script) {
    const fs::path path = dir / "script.txt";
    std::ofstream(path) << script;
    const std::string cmd =
        "cd '" + dir.string() + "' && '" TYPER_RUN_PATH "' script.txt >out.txt 2>err.txt";
    const int raw = std::system(cmd.c_str());
    Result r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read(dir / "out.txt"), read(dir / "err.txt")};
    return r;
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
};

std::size_t utf8_length(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

TEST_F(TyperRun, PrintsToneEventsAndTheExit) {
  const Result r =
      run("# tone on with the start key, then leave\n"
          "\n"
          "at 0 Enter\n"
          "at 300 Esc \"y\"\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "t=252 tone off\n"
            "t=252 tone 80\n"
            "t=504 tone off\n"
            "t=504 exit 0\n");
}

TEST_F(TyperRun, DumpHasGlyphsAttributesAndTheCursor) {
  const Result r = run("at 0 dump start.txt\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  const auto dump = lines(read(dir / "start.txt"));
  ASSERT_EQ(dump.size(), 51u);
  for (int i = 0; i < 25; ++i) EXPECT_EQ(utf8_length(dump[i]), 80u) << "row " << i + 1;
  for (int i = 25; i < 50; ++i) {
    EXPECT_EQ(dump[i].size(), 160u);
    EXPECT_EQ(dump[i].find_first_not_of("0123456789ABCDEF"), std::string::npos);
  }
  EXPECT_EQ(dump[50], "cursor 30 22");
  EXPECT_EQ(
      dump[21].substr(dump[21].find("Нажмите"), std::string("Нажмите любую клавишу...").size()),
      "Нажмите любую клавишу...");
  EXPECT_EQ(dump[25].substr(70, 4), "4F37");  // row 1: the left wall (white on red), then cyan
  EXPECT_EQ(dump[27].substr(2, 2), "3F");     // the banner is white on cyan
}

TEST_F(TyperRun, ScreenPrintsTheRowsAndTextIsTypedKeyByKey) {
  const Result r =
      run("at 0 \"x\"\n"
          "at 100 Tab\n"
          "at 5000 \"к\" screen\n");
  EXPECT_EQ(r.status, 0) << r.err;
  const auto out = lines(r.out);
  // Tab is judged at 504; the screen is printed while the switch message waits, after the
  // stop_tone of row 1's step and before any of the Russian letter's steps.
  ASSERT_GE(out.size(), 27u);
  EXPECT_EQ(out[0], "t=252 tone off");
  EXPECT_EQ(out[1], "t=504 tone off");
  EXPECT_EQ(utf8_length(out[2]), 80u);
  EXPECT_NE(out[2 + 21].find("Переключитесь на русский"), std::string::npos);
  EXPECT_NE(out[2 + 21].find("Русский"), std::string::npos);
  EXPECT_EQ(out[27], "t=5248 tone off");  // taken at 5000; the second letter rests 248 ms
}

TEST_F(TyperRun, ExtendedKeyNamesGiveTwoCodes) {
  // In the name field both codes of Up are echoed: a blank and "H".
  const Result r =
      run("at 0 \"a\"\n"
          "at 20000 Up F1 Enter\n"
          "at 30000 dump d.txt\n");
  EXPECT_EQ(r.status, 0) << r.err;
  const auto dump = lines(read(dir / "d.txt"));
  ASSERT_EQ(dump.size(), 51u);
  EXPECT_NE(dump[8].find(" H ;"), std::string::npos) << dump[8];
}

TEST_F(TyperRun, BreakLeavesCaretCAndEnds) {
  const Result r =
      run("at 0 \"x\"\n"
          "at 600 Ctrl+Break\n"
          "at 800 dump d.txt\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(lines(r.out).back(), "t=756 exit 0");
  EXPECT_FALSE(fs::exists(dir / "d.txt"));  // the program had ended by then
}

TEST_F(TyperRun, LinesOfOneTimeActInScriptOrder) {
  // The lines are put on the clock one after another while the game runs; two of one time must
  // still act in the order written: the screen before the Tab is judged, the dump after it.
  const Result r =
      run("at 0 \"x\"\n"
          "at 100 screen\n"
          "at 100 Tab\n"
          "at 100 dump before.txt\n"
          "at 5000 dump after.txt\n");
  EXPECT_EQ(r.status, 0) << r.err;
  const auto out = lines(r.out);
  ASSERT_GE(out.size(), 26u);
  EXPECT_EQ(out[1].find("Переключитесь"), std::string::npos) << "printed before the Tab acted";
  EXPECT_EQ(read(dir / "before.txt").find("Переключитесь"), std::string::npos);
  EXPECT_NE(read(dir / "after.txt").find("Переключитесь на русский"), std::string::npos);
}

TEST_F(TyperRun, BadScriptsNameTheLine) {
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"at 0 Enter\nat 10 Bogus\n", ":2: unknown word"},
      {"at 10 Enter\nat 5 Enter\n", ":2: time goes backwards"},
      {"# fine\nwait 10\n", ":2: expected"},
      {"at x Enter\n", ":1: bad time"},
      {"at 0 \"abc\n", ":1: unterminated"},
      {"at 0 \"€\"\n", ":1: a character"},
      {"at 0 dump\n", ":1: dump needs"},
  };
  for (const Case& c : cases) {
    const Result r = run(c.script);
    EXPECT_EQ(r.status, 2) << c.script;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << " gave: " << r.err;
    EXPECT_EQ(r.out, "") << c.script;
  }
}

TEST_F(TyperRun, ADumpThatCannotBeWrittenNamesItsLine) {
  const Result r = run("at 0 \"x\"\nat 10 dump /nonexistent-dir/d.txt\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("script.txt:2: cannot write"), std::string::npos) << r.err;
}

TEST_F(TyperRun, AMissingScriptIsAnError) {
  const std::string cmd = "'" TYPER_RUN_PATH "' /nonexistent/script 2>/dev/null";
  const int raw = std::system(cmd.c_str());
  EXPECT_EQ(WEXITSTATUS(raw), 2);
}

}  // namespace
