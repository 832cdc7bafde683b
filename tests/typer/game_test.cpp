// The game loop on the virtual console: the start-wait key, the keystroke rules and their
// order, scoring, speed, the tone, pause, exit, Tab and game over.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/key_codes.h"
#include "letters.h"
#include "session.h"

namespace typer {
namespace {

using test::Session;

constexpr const char* kPaused = "         Пауза          ";
constexpr const char* kExitQuestion = "  Выход (Y-да/N-нет) ?  ";
constexpr const char* kGameOver = "     Игра окончена      ";
constexpr const char* kBlank24 = "                        ";

// Step r of the first letter ends at 252 * r when the start key came at 0.
constexpr int kFirstDelay = 252;

int shown_score(const Session& s) {
  const std::string digits = s.text(59, 4, 8);
  const auto first = digits.find_first_not_of(' ');
  return first == std::string::npos ? -1 : std::stoi(digits.substr(first));
}

TEST(StartWait, TheKeyThatEndsItIsJudgedAgainstTheFirstLetter) {
  struct Case {
    const char* key;
    const char* message;
    int score;
  } cases[] = {
      {"a", kBlank24, 230},
      {"A", kBlank24, 230},
      {" ", kPaused, -1},
      {"\x1b", kExitQuestion, -1},
      {"\t", "Переключитесь на русский", -1},
  };
  for (const Case& c : cases) {
    Session s;
    s.type_at(0, c.key);
    s.probe_at(kFirstDelay + 1, [&] {
      EXPECT_EQ(s.message(), c.message) << "key " << int(c.key[0]);
      EXPECT_EQ(shown_score(s), c.score) << "key " << int(c.key[0]);
    });
    s.run();
    EXPECT_FALSE(s.exit_code);
  }
}

TEST(StartWait, AHitOnTheFirstLetterComesAfterItsFirstStep) {
  Session s;
  s.type_at(0, "a");
  s.run();
  ASSERT_FALSE(s.device.tones().empty());
  EXPECT_EQ(s.device.tones().front(), (ToneEvent{kFirstDelay, 0}));  // the hit's stop_tone
  EXPECT_EQ(s.game.state().score, 230);
}

TEST(StartWait, WaitsAsLongAsItTakesWithoutTheClockRunningLetters) {
  Session s;
  s.type_at(60000, "a");
  s.run();
  EXPECT_EQ(s.device.tones().front(), (ToneEvent{60000 + kFirstDelay, 0}));
  EXPECT_EQ(s.game.state().score, 230);
}

TEST(Scoring, PointsFallWithTheRowDownToTenOnTheLast) {
  for (int row : {2, 12, 22, 23}) {  // row 1 needs the start key itself (StartWait)
    Session s;
    s.type_at(0, "x");  // a start key that misses
    s.type_at(kFirstDelay * (row - 1) + 1, "a");
    s.run();
    EXPECT_EQ(s.game.state().score, (24 - row) * 10) << "row " << row;
    EXPECT_EQ(shown_score(s), (24 - row) * 10) << "row " << row;
  }
}

TEST(Scoring, OnlyOneKeystrokeIsJudgedPerStep) {
  Session s;
  s.type_at(0, "xa");
  s.run();
  EXPECT_EQ(s.game.state().score, 220);
  EXPECT_EQ(s.device.tones()[1], (ToneEvent{2 * kFirstDelay, 0}));
}

TEST(Scoring, AnExtendedKeysScanCodeIsJudgedInTheFollowingStep) {
  Session s;
  s.type_at(0, "acjqyz");  // six hits at row 1; H falls seventh
  s.extended_at(0, keys::kUp);
  s.run();
  EXPECT_EQ(s.game.state().score, 6 * 230 + 220);
}

TEST(Speed, EachLetterRestsFourMillisecondsLessDownToOneHundred) {
  Session s;
  std::uint32_t seed = 0;
  std::string letters;
  for (int i = 0; i < 50; ++i) letters += static_cast<char>(next_letter(seed, 0));
  s.type_at(0, letters);
  s.run();
  const auto& tones = s.device.tones();
  ASSERT_GE(tones.size(), 50u);
  std::int64_t t = 0;
  for (int k = 1; k <= 50; ++k) {
    t += std::max(256 - 4 * k, 100);
    EXPECT_EQ(tones[k - 1], (ToneEvent{t, 0})) << "letter " << k;
  }
  EXPECT_EQ(s.game.state().score, 50 * 230);
  EXPECT_EQ(s.game.state().step_delay, 100);
}

TEST(Keystrokes, EnterSwitchesARisingToneThatSoundsOnlyWhileTheLetterRests) {
  Session s;
  s.type_at(0, "\r");
  s.type_at(1000, "\r");  // judged at the end of row 4 (1008)
  s.run();
  const std::vector<ToneEvent> first(s.device.tones().begin(), s.device.tones().begin() + 10);
  EXPECT_EQ(first, (std::vector<ToneEvent>{{252, 0},
                                           {252, 80},
                                           {504, 0},
                                           {504, 120},
                                           {756, 0},
                                           {756, 160},
                                           {1008, 0},  // switched off at once
                                           {1008, 0},  // the step's own stop
                                           {1260, 0},
                                           {1512, 0}}));
  EXPECT_EQ(s.game.state().sound_enabled, 0);
}

TEST(Keystrokes, SpacePausesAndTheKeyEndingThePauseIsNotJudged) {
  Session s;
  s.type_at(0, " a");
  s.run();  // A is never hit: the game is lost and waits at the game-over message
  EXPECT_EQ(s.message(), kGameOver);
  EXPECT_EQ(s.game.state().score, 0);
}

TEST(Keystrokes, ThePauseKeepsTheLetterWhereItStopped) {
  Session s;
  s.type_at(0, "x ");
  s.type_at(100000, "q");
  s.type_at(100001, "a");
  s.run();
  // x at row 1, Space at row 2, the pause ends at 100000 and row 3's step ends 252 later.
  EXPECT_EQ(s.game.state().score, 210);
}

// A suspend and resume, or a window too small for a while, pauses the game at the end of the
// step as Space does, judges no key in that step, and a wait for a key already on screen
// (start, question, pause) needs no second one.
TEST(Interruptions, PauseTheFallingLetterLikeSpace) {
  Session s;
  s.type_at(0, "x");
  s.probe_at(300, [&] { s.device.interrupt(); });  // during row 2's rest
  s.probe_at(600, [&] { EXPECT_EQ(s.message(), kPaused); });
  s.type_at(100000, "a");  // ends the pause, unjudged
  s.type_at(100001, "a");  // judged at the end of row 3's step
  s.run();
  EXPECT_EQ(s.game.state().score, 210);
}

TEST(Interruptions, AreAnsweredByAWaitAlreadyShown) {
  Session s;
  s.probe_at(50, [&] { s.device.interrupt(); });  // in the start wait
  s.type_at(100, "x");
  s.probe_at(353, [&] { EXPECT_EQ(s.message(), kBlank24); });  // row 2 falls, no pause
  s.type_at(400, "\x1b");                                      // the question at 604 ...
  s.probe_at(700, [&] { s.device.interrupt(); });              // ... interrupted
  s.type_at(800, "n");
  s.type_at(801, "a");  // judged, not eaten by a pause: a hit at the end of row 3 (1052)
  s.run();
  EXPECT_EQ(s.game.state().score, 210);
  EXPECT_FALSE(s.exit_code);
}

TEST(Keystrokes, EscAsksAndYesEndsWithTheScreenLeftAsItIs) {
  for (const char* yes : {"y", "Y"}) {
    Session s;
    s.type_at(0, std::string("\x1b") + yes);
    s.run();
    ASSERT_TRUE(s.exit_code) << yes;
    EXPECT_EQ(*s.exit_code, 0);
    EXPECT_EQ(s.message(), kBlank24);
    EXPECT_EQ(s.text(40, 1, 1), "A");
  }
}

TEST(Keystrokes, AnyOtherAnswerResumesAndIsNotJudged) {
  for (const char* answer : {"a", "n", "н", "\x1b", "\t"}) {
    Session s;
    s.type_at(0, std::string("\x1b") + answer);
    s.type_at(1000, "a");  // A is on row 4 when this is judged at 1008
    s.run();
    EXPECT_FALSE(s.exit_code) << answer;
    EXPECT_EQ(s.game.state().score, 200) << answer;
    EXPECT_EQ(s.game.state().letter_set, 0) << answer;
  }
}

TEST(Keystrokes, TabSwitchesTheSetDropsTheLetterAndConsumesTheNextKey) {
  Session s;
  s.type_at(0, "\t");
  s.type_at(1000, "\t");  // read after the message, never judged
  s.run();
  EXPECT_EQ(s.game.state().letter_set, 1);
  EXPECT_GE(s.game.state().letter, 128);
  EXPECT_LE(s.game.state().letter, 159);
  EXPECT_EQ(s.game.state().score, 0);
  EXPECT_EQ(s.game.state().step_delay, 248);  // the new letter counts as the second
  EXPECT_EQ(s.text(59, 22, 9), " Русский ");
  EXPECT_EQ(s.message(), kGameOver);
}

TEST(Keystrokes, TabBackToLatinShowsItsMessage) {
  Session s;
  s.type_at(0, "\t");
  s.type_at(1000, "k\t");  // k ends the first message, Tab switches back at once
  s.run();
  EXPECT_EQ(s.message(), " Переключитесь на латин.");
  EXPECT_EQ(s.text(59, 22, 9), "Латинский");
}

TEST(Keystrokes, TabOnTheLastRowLeavesTheFloorIntact) {
  Session s;
  s.type_at(0, "x");
  s.type_at(kFirstDelay * 22 + 1, "\t");
  s.run();
  EXPECT_EQ(s.screen().cell(40, 23), (Cell{' ', 0x37}));
  EXPECT_EQ(s.screen().cell(41, 24).attr >> 4, 4);
  EXPECT_EQ(s.screen().cell(40, 24).attr >> 4, 4);
}

TEST(Keystrokes, RussianLettersAreHitByTheirCp866Codes) {
  std::uint32_t seed = 1;  // one letter (A) has been drawn
  const int letter = next_letter(seed, 1);
  const int lower = lower_case_of(letter);
  Session hit;
  hit.type_at(0, "\t");
  hit.codes_at(10, "z" + std::string(1, static_cast<char>(lower)));
  hit.run();
  EXPECT_EQ(hit.game.state().score, 230) << "letter " << letter;
}

TEST(Keystrokes, LatinKeysNeverHitInTheRussianSet) {
  Session s;
  s.type_at(0, "\t");
  s.type_at(10, "z");
  s.type_at(20, "abcdefghijklmnopqrst");
  s.run();
  EXPECT_EQ(s.message(), kGameOver);
  EXPECT_EQ(s.game.state().score, 0);
}

TEST(GameOver, WithoutAHitTheMessageShowsAndTheNextGameStartsAfresh) {
  Session s;
  s.type_at(0, "x");
  s.type_at(100000, "q");
  s.run();  // two lost games
  EXPECT_EQ(s.message(), kGameOver);
  EXPECT_EQ(s.score_panel(), std::string(26, ' '));
  EXPECT_EQ(s.game.best().best_scores[0], 0);
  EXPECT_EQ(s.game.state().step_delay, 252);  // first letter of the second game
  // The second game's steps are 252 ms again.
  const auto& tones = s.device.tones();
  EXPECT_EQ(tones[23], (ToneEvent{100000 + kFirstDelay, 0}));
  EXPECT_EQ(tones[24], (ToneEvent{100000 + 2 * kFirstDelay, 0}));
}

TEST(GameOver, KeepsTheSetAndTheToneSwitch) {
  Session s;
  s.type_at(0, "\r");
  s.type_at(1, "\t");
  s.type_at(2, "q");
  s.type_at(100000, "q");
  s.run();
  EXPECT_EQ(s.game.state().letter_set, 1);
  EXPECT_EQ(s.game.state().sound_enabled, 1);
  EXPECT_EQ(s.device.tones().back().hz, 0);
}

TEST(GameOver, AScoreAboveRankFiveAsksForANameAndEntersTheTable) {
  Session s;
  s.type_at(0, "a");  // 230; C is then lost at 5956
  s.probe_at(50000, [&] {
    EXPECT_EQ(s.message(), " Ваше имя ?             ");
    EXPECT_EQ(s.screen().cursor_column(), 18);
    EXPECT_EQ(s.screen().cursor_row(), 22);
  });
  s.type_at(60000, "Bob\r");
  s.probe_at(70000, [&] {
    EXPECT_EQ(s.message(), "Нажмите любую клавишу...");
    EXPECT_EQ(s.text(50, 9, 26), "  Bob        :       230  ");
    EXPECT_EQ(s.text(50, 11, 26), "  .........  :         0  ");
    EXPECT_EQ(s.score_panel(), "              230         ");
  });
  s.type_at(80000, "x");
  s.run();  // the next game is lost without a hit
  EXPECT_EQ(s.message(), kGameOver);
  EXPECT_EQ(s.score_panel(), std::string(26, ' '));
  EXPECT_EQ(s.game.best().best_names[0], "Bob");
  EXPECT_EQ(s.game.best().best_scores[0], 230);
}

TEST(GameOver, EqualScoresKeepTheOlderResultHigher) {
  Session s;
  s.type_at(0, "a");             // game 1: A at row 1, 230
  s.type_at(100000, "one\rxj");  // name, the key to go on, game 2: J at row 1
  s.type_at(200000, "two\rx");   // game 2 ended with 230 as well
  s.run();
  EXPECT_EQ(s.game.best().best_names[0], "one");
  EXPECT_EQ(s.game.best().best_names[1], "two");
  EXPECT_EQ(s.game.best().best_scores[1], 230);
  EXPECT_EQ(s.text(50, 11, 26), "  two        :       230  ");
  EXPECT_EQ(s.message(), kGameOver);  // game 3 scored nothing
}

// A host that keeps results (the web page) fills the table before the start screen shows it
// and hears of each new entry, with the name as the table keeps it.
TEST(GameOver, AHostKeepingResultsShowsThemAtStartAndGetsEachNewEntry) {
  std::vector<std::pair<double, std::string>> kept;
  Session s(ResultKeeping{
      [](BestResults& best) {
        best.best_names[0] = "Ann";
        best.best_scores[0] = 500;
      },
      [&kept](double score, const std::string& name) { kept.emplace_back(score, name); }});
  s.probe_at(10, [&] { EXPECT_EQ(s.text(50, 9, 26), "  Ann        :       500  "); });
  s.type_at(20, "a");  // 230, above rank 5's 0
  s.type_at(60000, "B|ob\rx");
  s.run();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].first, 230);
  EXPECT_EQ(kept[0].second, "Bob");
  EXPECT_EQ(s.game.best().best_names[1], "Bob");
}

}  // namespace
}  // namespace typer
