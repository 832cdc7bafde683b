// What the program adds to the game, on the virtual console: the mended keys (keys typed at a
// falling letter answer nothing after it, a name of printable characters only, the Russian
// letters on Y and N at the exit question), the record of each game, the hooks that load and
// keep the best-results table, and a seed of its own. Each case also runs without the
// additions, where the game must stay as it was first made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "best_results.h"
#include "letters.h"
#include "session.h"

namespace typer {
namespace {

using test::Session;

constexpr const char* kGameOver = "     Игра окончена      ";
constexpr const char* kBlank24 = "                        ";

// With "a" at 0 the first letter, A, is hit after one step of 252 ms; the second letter, C,
// then rests 248 ms a row and rests on row 23 from 252 + 22 * 248 = 5708 to 5956.
constexpr int kSecondOnFloor = 5708;
constexpr int kSecondLost = 5956;

GameOptions mended() {
  GameOptions o;
  o.mended_keys = true;
  return o;
}

TEST(MendedKeys, KeysTypedAtTheFallingLetterDoNotDismissGameOver) {
  for (const bool mend : {false, true}) {
    Session s(mend ? mended() : GameOptions{});
    s.type_at(0, "x");                // a miss: A falls to the floor, 23 x 252 ms
    s.type_at(22 * 252 + 10, "qqq");  // on the floor: one is judged, two wait
    s.probe_at(23 * 252 + 100,
               [&] { EXPECT_EQ(s.message(), mend ? kGameOver : kBlank24) << "mended " << mend; });
    s.type_at(23 * 252 + 200, "k");  // a key typed after the message: it goes
    s.probe_at(23 * 252 + 300, [&] { EXPECT_EQ(s.message(), kBlank24) << "mended " << mend; });
    s.run();
  }
}

TEST(MendedKeys, TheNameFieldTakesPrintableCharactersOnlyAndNoEarlierKeys) {
  struct Case {
    bool mend;
    std::string stored;
  } cases[] = {
      // As first made: the earlier "z", Tab, Esc and Left's 0 and "K" are all kept, and the
      // field is full before the "я".
      {false, test::keys_of("zВас") + std::string("\t\x1b\0K", 4)},
      {true, test::keys_of("Вася")},
  };
  for (const Case& c : cases) {
    Session s(c.mend ? mended() : GameOptions{});
    s.type_at(0, "a");
    s.type_at(kSecondOnFloor + 10, "zz");  // the second is left for what comes after C
    s.type_at(kSecondLost + 100, "Вас");
    s.codes_at(kSecondLost + 110, std::string("\t\x1b\0", 3));
    s.type_at(kSecondLost + 120, "K|я\r");
    s.run();
    EXPECT_EQ(s.game.best().best_names[0], c.stored) << "mended " << c.mend;
    EXPECT_EQ(s.game.best().best_scores[0], 230);
  }
}

TEST(MendedKeys, TheExitQuestionTakesTheRussianLettersOnYAndN) {
  struct Case {
    const char* answer;
    bool quits_as_made;
    bool quits_mended;
  } cases[] = {
      {"y", true, true},   {"Y", true, true},   {"н", false, true},  {"Н", false, true},
      {"т", false, false}, {"Т", false, false}, {"n", false, false},
  };
  for (const Case& c : cases)
    for (const bool mend : {false, true}) {
      Session s(mend ? mended() : GameOptions{});
      s.type_at(0, "\x1b");
      s.type_at(300, c.answer);
      s.run();
      EXPECT_EQ(s.exit_code.has_value(), mend ? c.quits_mended : c.quits_as_made)
          << c.answer << " mended " << mend;
    }
}

// Keeps what the game hands on.
struct Keeper : GameHooks {
  std::vector<GameRecord> records;
  std::vector<BestResults> changes;
  BestResults stored;
  bool has_stored = false;
  void load_best(BestResults& best) override {
    if (has_stored) best = stored;
  }
  void best_changed(BestResults& best, double, const std::string&) override {
    changes.push_back(best);
  }
  void game_ended(const GameRecord& record) override { records.push_back(record); }
};

TEST(Record, OneAGameWithHitsMissesAndTheTimeTheLettersFell) {
  Keeper keeper;
  GameOptions options = mended();
  options.hooks = &keeper;
  Session s(options);
  s.type_at(0, "a");     // A hit after its first step
  s.type_at(500, "xx");  // two keys at C that hit nothing
  s.type_at(600, "\r");  // the tone: a command, not a miss
  s.type_at(kSecondLost + 100, "Оля\r");
  s.type_at(kSecondLost + 200, "q");  // ends the table's wait
  // The next game: a key at its letter, an exit question answered "n", then Esc and "y".
  s.type_at(kSecondLost + 400, "x");
  s.type_at(kSecondLost + 700, "\x1bn");
  s.type_at(kSecondLost + 1000, "\x1by");
  s.run();
  ASSERT_TRUE(s.exit_code);
  ASSERT_EQ(keeper.records.size(), 2u);
  const GameRecord& first = keeper.records[0];
  EXPECT_TRUE(first.finished);
  EXPECT_TRUE(first.latin);
  EXPECT_FALSE(first.russian);
  EXPECT_EQ(first.score, 230);
  EXPECT_EQ(first.hits, 1);
  EXPECT_EQ(first.wrong_keys, 2);
  EXPECT_EQ(first.played_ms, 252 + 23 * 248);
  EXPECT_EQ(first.hits_by_letter['A'], 1);
  EXPECT_EQ(first.misses_by_letter['C'], 3);  // two keys and the letter lost
  const GameRecord& second = keeper.records[1];
  EXPECT_FALSE(second.finished);
  EXPECT_EQ(second.hits, 0);
  EXPECT_EQ(second.wrong_keys, 1);  // the "n" that answered nothing is no miss: it answered
  ASSERT_EQ(keeper.changes.size(), 1u);
  EXPECT_EQ(keeper.changes[0].best_names[0], test::keys_of("Оля"));
}

TEST(Record, AGameWithoutAKeyIsNone) {
  Keeper keeper;
  GameOptions options;
  options.hooks = &keeper;
  Session s(options);
  s.type_at(0, "\r");  // the tone on, then A falls unhit
  s.type_at(23 * 252 + 100, "k");
  s.run();
  EXPECT_TRUE(keeper.records.empty());
}

TEST(Hooks, TheStartScreenShowsTheLoadedTableAndAChangeMayAddToIt) {
  Keeper keeper;
  keeper.has_stored = true;
  reset_best(keeper.stored);
  keeper.stored.best_names[0] = "Ann";
  keeper.stored.best_scores[0] = 500;
  GameOptions options;
  options.hooks = &keeper;
  Session s(options);
  s.probe_at(0, [&] { EXPECT_EQ(s.text(52, 9, 22), "Ann        :       500"); });
  s.run();
}

TEST(Seed, AnotherSeedAnotherSequence) {
  GameOptions options;
  options.seed = 12345;
  Session s(options);
  s.type_at(0, "\r");
  s.run();
  std::uint32_t seed = 12345;
  EXPECT_EQ(s.game.state().letter, next_letter(seed, 0));
  EXPECT_EQ(s.game.state().rand_seed, seed);
  Session fixed;
  fixed.type_at(0, "\r");
  fixed.run();
  EXPECT_EQ(fixed.game.state().letter, 'A');
}

}  // namespace
}  // namespace typer
