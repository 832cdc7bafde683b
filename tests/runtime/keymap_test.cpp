// What the keyboard driver gives for each key, and the key that types a character.
#include "runtime/keymap.h"

#include <gtest/gtest.h>

#include <string>

#include "cp866.h"

namespace zgr::rt {
namespace {

using shift::kAlt;
using shift::kCapsLock;
using shift::kCtrl;
using shift::kLeftShift;
using shift::kNumLock;
using shift::kRightShift;

// Key translation is checked in both directions here. Each table row feeds a layout, a scan code
// and shift flags through key_character or translate_key and compares the result with a fixed
// expectation. The plain tests after the tables cover the whole key event, the way back from a
// character to its key stroke, and the lookup of scan codes by key name. The tests share no state,
// so they can run in any order.
struct CharCase {
  Layout layout;
  std::uint8_t scan, flags;
  // Must convert to exactly one CP866 byte, so a row cannot expect character 0: as a C string it
  // would be empty and fail the size check.
  const char* utf8;  // the character expected, UTF-8
};

class KeyCharacterTest : public ::testing::TestWithParam<CharCase> {};

TEST_P(KeyCharacterTest, GivesTheLayoutsCharacter) {
  const CharCase& c = GetParam();
  const std::string expected = cp866::from_utf8(c.utf8);
  ASSERT_EQ(expected.size(), 1u);
  // The byte is cast because char may be signed: Й is 0x89, which would then compare as -119 and
  // never match the unsigned result.
  EXPECT_EQ(key_character(c.layout, c.scan, c.flags), static_cast<std::uint8_t>(expected[0]))
      << "scan " << int(c.scan) << " flags " << int(c.flags) << " wants " << c.utf8;
}

constexpr Layout L = Layout::Latin, R = Layout::Russian;

// With letters, Shift and Caps Lock cancel out, so 0x1E with both gives "a" again. Whether a key
// counts as a letter depends on the layout: 0x29 under Caps Lock gives Ё in Russian, while 0x27
// stays ";" in Latin. On the keypad Shift inverts Num Lock, so 0x48 gives 8 with either flag
// alone; with both it is a cursor key, which the next table covers.
INSTANTIATE_TEST_SUITE_P(
    Layouts, KeyCharacterTest,
    ::testing::Values(
        // Latin letters: Shift xor Caps Lock.
        CharCase{L, 0x1E, 0, "a"}, CharCase{L, 0x1E, kLeftShift, "A"},
        CharCase{L, 0x1E, kRightShift, "A"}, CharCase{L, 0x1E, kCapsLock, "A"},
        CharCase{L, 0x1E, kCapsLock | kLeftShift, "a"},
        // Other keys take Shift only.
        CharCase{L, 0x02, 0, "1"}, CharCase{L, 0x02, kLeftShift, "!"},
        CharCase{L, 0x02, kCapsLock, "1"}, CharCase{L, 0x27, 0, ";"},
        CharCase{L, 0x27, kCapsLock, ";"}, CharCase{L, 0x28, kLeftShift, "\""},
        CharCase{L, 0x29, 0, "`"}, CharCase{L, 0x29, kLeftShift, "~"}, CharCase{L, 0x2B, 0, "\\"},
        CharCase{L, 0x35, kLeftShift, "?"}, CharCase{L, 0x0C, 0, "-"},
        CharCase{L, 0x0D, kLeftShift, "+"}, CharCase{L, 0x39, 0, " "}, CharCase{L, 0x01, 0, "\x1B"},
        CharCase{L, 0x0E, 0, "\b"}, CharCase{L, 0x0F, 0, "\t"}, CharCase{L, 0x1C, 0, "\r"},
        CharCase{L, 0x1C, kLeftShift, "\r"},
        // Russian JCUKEN on the same keys.
        CharCase{R, 0x10, 0, "й"}, CharCase{R, 0x10, kLeftShift, "Й"},
        CharCase{R, 0x10, kCapsLock, "Й"}, CharCase{R, 0x10, kCapsLock | kRightShift, "й"},
        CharCase{R, 0x29, 0, "ё"}, CharCase{R, 0x29, kLeftShift, "Ё"},
        CharCase{R, 0x29, kCapsLock, "Ё"}, CharCase{R, 0x27, 0, "ж"},
        CharCase{R, 0x28, kLeftShift, "Э"}, CharCase{R, 0x1A, 0, "х"},
        CharCase{R, 0x1B, kCapsLock, "Ъ"}, CharCase{R, 0x33, 0, "б"},
        CharCase{R, 0x34, kLeftShift, "Ю"}, CharCase{R, 0x35, 0, "."},
        CharCase{R, 0x35, kLeftShift, ","}, CharCase{R, 0x35, kCapsLock, "."},
        CharCase{R, 0x2B, kLeftShift, "/"}, CharCase{R, 0x04, kLeftShift, "№"},
        CharCase{R, 0x03, kLeftShift, "\""}, CharCase{R, 0x05, kLeftShift, ";"},
        CharCase{R, 0x07, kLeftShift, ":"}, CharCase{R, 0x08, kLeftShift, "?"},
        CharCase{R, 0x02, 0, "1"}, CharCase{R, 0x21, 0, "а"}, CharCase{R, 0x1F, 0, "ы"},
        CharCase{R, 0x32, 0, "ь"}, CharCase{R, 0x2C, kLeftShift, "Я"},
        // Ctrl gives control codes by the key, whatever the layout.
        CharCase{L, 0x10, kCtrl, "\x11"}, CharCase{R, 0x10, kCtrl, "\x11"},
        CharCase{L, 0x19, kCtrl, "\x10"}, CharCase{L, 0x10, kCtrl | kLeftShift, "\x11"},
        CharCase{L, 0x1A, kCtrl, "\x1B"}, CharCase{L, 0x1B, kCtrl, "\x1D"},
        CharCase{L, 0x2B, kCtrl, "\x1C"}, CharCase{L, 0x07, kCtrl, "\x1E"},
        CharCase{L, 0x0C, kCtrl, "\x1F"}, CharCase{L, 0x1C, kCtrl, "\n"},
        CharCase{L, 0x0E, kCtrl, "\x7F"}, CharCase{L, 0x39, kCtrl, " "},
        CharCase{L, 0x39, kAlt, " "},
        // The keypad with Num Lock, and Shift turning it.
        CharCase{L, 0x48, kNumLock, "8"}, CharCase{L, 0x48, kLeftShift, "8"},
        CharCase{L, 0x4C, kNumLock, "5"}, CharCase{L, 0x52, kNumLock, "0"},
        CharCase{L, 0x53, kNumLock, "."}, CharCase{R, 0x4F, kNumLock, "1"},
        CharCase{L, 0x4A, 0, "-"}, CharCase{L, 0x4E, 0, "+"}, CharCase{L, 0x37, 0, "*"}));

// A key press and the buffer entry wanted for it. A row must hold in both layouts, so a key whose
// character differs between them uses -2 and has only its code compared, as 0x10 does for q and й.
struct BiosCase {
  const char* what;
  std::uint8_t scan, flags;
  // Separates keys that share a scan code: under Num Lock 0x48 types 8 on the keypad, but the gray
  // key stays an extended key with code 0x48.
  bool gray;
  // Character 0 marks an extended key, which is then known by its code alone. The code is not
  // looked at when character is -1.
  int character, code;  // character -1: the press gives nothing; -2: any character
};

class TranslateTest : public ::testing::TestWithParam<BiosCase> {};

TEST_P(TranslateTest, GivesTheBufferEntry) {
  const BiosCase& c = GetParam();
  for (Layout layout : {Layout::Latin, Layout::Russian}) {
    const std::optional<BiosKey> key = translate_key(layout, c.scan, c.flags, c.gray);
    // The loop goes on instead of returning, so that the second layout is checked as well.
    if (c.character == -1) {
      EXPECT_FALSE(key) << c.what;
      continue;
    }
    // Has to be an assertion that stops the test, since the lines below dereference the optional.
    ASSERT_TRUE(key) << c.what;
    if (c.character >= 0) {
      EXPECT_EQ(key->character, c.character) << c.what;
    }
    EXPECT_EQ(key->code, c.code) << c.what;
  }
}

// F1 to F10 count up from a base for each modifier: 0x3B plain, 0x54 with Shift, 0x5E with Ctrl
// and 0x68 with Alt, so Alt+F10 is 0x68 + 9 = 0x71. F11 and F12 have codes of their own outside
// these runs. The top row with Alt starts at 0x78 for scan code 0x02, so Alt+= at 0x0D is 0x78 +
// 11 = 0x83. Alt takes precedence over Ctrl: Ctrl+Alt+Q gives the same entry as Alt+Q.
INSTANTIATE_TEST_SUITE_P(
    Extended, TranslateTest,
    ::testing::Values(
        BiosCase{"F1", 0x3B, 0, false, 0, 0x3B}, BiosCase{"F10", 0x44, 0, false, 0, 0x44},
        BiosCase{"Shift+F1", 0x3B, kLeftShift, false, 0, 0x54},
        BiosCase{"Ctrl+F1", 0x3B, kCtrl, false, 0, 0x5E},
        BiosCase{"Alt+F1", 0x3B, kAlt, false, 0, 0x68},
        BiosCase{"Alt+F10", 0x44, kAlt, false, 0, 0x71}, BiosCase{"F11", 0x57, 0, false, 0, 0x85},
        BiosCase{"F12", 0x58, kCtrl, false, 0, 0x8A}, BiosCase{"Alt+Q", 0x10, kAlt, false, 0, 0x10},
        BiosCase{"Ctrl+Alt+Q", 0x10, kAlt | kCtrl, false, 0, 0x10},
        BiosCase{"Alt+M", 0x32, kAlt, false, 0, 0x32},
        BiosCase{"Alt+1", 0x02, kAlt, false, 0, 0x78},
        BiosCase{"Alt+=", 0x0D, kAlt, false, 0, 0x83},
        BiosCase{"Shift+Tab", 0x0F, kLeftShift, false, 0, 0x0F},
        BiosCase{"Ctrl+2", 0x03, kCtrl, false, 0, 0x03},
        BiosCase{"Ctrl+1 gives nothing", 0x02, kCtrl, false, -1, 0},
        BiosCase{"Ctrl+; gives nothing", 0x27, kCtrl, false, -1, 0},
        BiosCase{"Up", 0x48, 0, false, 0, 0x48}, BiosCase{"Keypad 5", 0x4C, 0, false, 0, 0x4C},
        BiosCase{"Up, Num Lock and Shift", 0x48, kNumLock | kLeftShift, false, 0, 0x48},
        BiosCase{"gray Up, Num Lock", 0x48, kNumLock, true, 0, 0x48},
        BiosCase{"gray Del, Num Lock", 0x53, kNumLock, true, 0, 0x53},
        BiosCase{"Ctrl+Left", 0x4B, kCtrl, false, 0, 0x73},
        BiosCase{"Ctrl+Home", 0x47, kCtrl, false, 0, 0x77},
        BiosCase{"Ctrl+PgUp", 0x49, kCtrl, false, 0, 0x84},
        BiosCase{"Alt+gray Up", 0x48, kAlt, true, 0, 0x98},
        BiosCase{"Alt+keypad 8 composes, nothing kept", 0x48, kAlt, false, -1, 0},
        BiosCase{"Ins", 0x52, 0, false, 0, 0x52},
        BiosCase{"letter keeps its scan code", 0x10, 0, false, -2, 0x10},
        BiosCase{"Ctrl alone", 0x1D, kCtrl, false, -1, 0},
        BiosCase{"Alt alone", 0x38, kAlt, false, -1, 0},
        BiosCase{"Shift alone", 0x2A, kLeftShift, false, -1, 0},
        BiosCase{"Caps Lock", 0x3A, kCapsLock, false, -1, 0},
        BiosCase{"Num Lock", 0x45, kNumLock, false, -1, 0},
        BiosCase{"no key", 0x00, 0, false, -1, 0},
        BiosCase{"past the table", 0x7F, 0, false, -1, 0}),
    [](const auto& info) { return std::to_string(info.index); });

// An event carries two characters: one with every modifier applied, and a plain one that leaves
// out Ctrl and Alt but still obeys Shift. That is why Ctrl+Shift on 0x10 gives 0x11 and a capital
// Й.
TEST(KeyEventTest, MakeKeyEventFillsThePlainCharacterWithoutCtrlAndAlt) {
  const KeyEvent e = make_key_event(Layout::Russian, 0x10, kCtrl | kLeftShift, true);
  EXPECT_EQ(e.scan, 0x10);
  EXPECT_TRUE(e.pressed);
  EXPECT_EQ(e.shift, kCtrl | kLeftShift);
  EXPECT_EQ(e.character, 0x11);
  EXPECT_EQ(e.plain_character, 0x89);  // Й
  // Alt yields no character, which is stored as 0, yet the plain one is still filled in, even for
  // a release.
  const KeyEvent alt = make_key_event(Layout::Latin, 0x1E, kAlt, false);
  EXPECT_FALSE(alt.pressed);
  EXPECT_EQ(alt.character, 0);
  EXPECT_EQ(alt.plain_character, 'a');
}

TEST(KeyForCharacterTest, EveryTypeableCharacterComesBackFromItsKey) {
  for (Layout layout : {Layout::Latin, Layout::Russian}) {
    for (int byte = 1; byte < 256; ++byte) {
      const char32_t ch = cp866::to_unicode(static_cast<std::uint8_t>(byte));
      const std::optional<KeyStroke> stroke = key_for_character(layout, ch);
      // Characters the layout cannot type are skipped here; the next test states which ones must
      // be found.
      if (!stroke) continue;
      // The character is compared, not the stroke, because several strokes may type the same one:
      // "-" is on both 0x0C and 0x4A.
      EXPECT_EQ(key_character(layout, stroke->scan, stroke->shift), byte)
          << "byte " << byte << " layout " << int(layout);
    }
  }
}

TEST(KeyForCharacterTest, LayoutsCoverTheirAlphabetsAndPrintableAscii) {
  for (char32_t ch = 0x20; ch < 0x7F; ++ch) {
    EXPECT_TRUE(key_for_character(Layout::Latin, ch)) << "Latin lacks " << int(ch);
  }
  // А to я are contiguous in Unicode, but Ё (0x0401) and ё (0x0451) lie outside that range and
  // need their own checks below.
  for (char32_t ch = 0x0410; ch <= 0x044F; ++ch) {
    EXPECT_TRUE(key_for_character(Layout::Russian, ch)) << "Russian lacks " << int(ch);
    EXPECT_FALSE(key_for_character(Layout::Latin, ch));
  }
  EXPECT_TRUE(key_for_character(Layout::Russian, U'ё'));
  EXPECT_TRUE(key_for_character(Layout::Russian, U'Ё'));
  EXPECT_TRUE(key_for_character(Layout::Russian, U'№'));
}

// Pins the stroke chosen where several would do: left Shift for a capital, not right Shift or Caps
// Lock, and the top row's 0x09 with Shift for "*", not the keypad's 0x37.
TEST(KeyForCharacterTest, NamedCases) {
  const auto is = [](std::optional<KeyStroke> s, std::uint8_t scan, std::uint8_t flags) {
    // An empty optional gives false, so a missing key fails the expectation instead of being
    // dereferenced.
    return s && s->scan == scan && s->shift == flags;
  };
  EXPECT_TRUE(is(key_for_character(Layout::Russian, U'й'), 0x10, 0));
  EXPECT_TRUE(is(key_for_character(Layout::Russian, U'Й'), 0x10, kLeftShift));
  EXPECT_TRUE(is(key_for_character(Layout::Russian, U'ё'), 0x29, 0));
  EXPECT_TRUE(is(key_for_character(Layout::Latin, U'Q'), 0x10, kLeftShift));
  EXPECT_TRUE(is(key_for_character(Layout::Latin, U'-'), 0x0C, 0)) << "top row before keypad";
  EXPECT_TRUE(is(key_for_character(Layout::Latin, U'*'), 0x09, kLeftShift));
  EXPECT_TRUE(is(key_for_character(Layout::Latin, U'\r'), 0x1C, 0));
  // A control code with a key of its own comes back as that key without Ctrl, although Ctrl with
  // 0x1A gives 0x1B too.
  EXPECT_TRUE(is(key_for_character(Layout::Latin, U'\x1B'), 0x01, 0));
  EXPECT_TRUE(is(key_for_character(Layout::Latin, U'\b'), 0x0E, 0));
  EXPECT_TRUE(is(key_for_character(Layout::Russian, U'\x11'), 0x10, kCtrl));
  // Shift with 0x03 types a quotation mark in the Russian layout, and no other key there has "@".
  EXPECT_FALSE(key_for_character(Layout::Russian, U'@'));
  EXPECT_FALSE(key_for_character(Layout::Latin, U'€'));
  EXPECT_FALSE(key_for_character(Layout::Latin, U'\0'));
}

// Names match in either case.
TEST(KeyNameTest, NamesScanCodes) {
  EXPECT_EQ(scan_for_key_name("Esc"), 0x01);
  EXPECT_EQ(scan_for_key_name("ctrl"), 0x1D);
  EXPECT_EQ(scan_for_key_name("F1"), 0x3B);
  EXPECT_EQ(scan_for_key_name("f10"), 0x44);
  EXPECT_EQ(scan_for_key_name("F12"), 0x58);
  EXPECT_EQ(scan_for_key_name("PgDn"), 0x51);
  EXPECT_EQ(scan_for_key_name("Keypad5"), 0x4C);
  // The part after F must be a number from 1 to 12; a missing or non-numeric one gives no scan
  // code, not a default.
  EXPECT_FALSE(scan_for_key_name("F0"));
  EXPECT_FALSE(scan_for_key_name("F13"));
  EXPECT_FALSE(scan_for_key_name("F"));
  EXPECT_FALSE(scan_for_key_name("Fx"));
  EXPECT_FALSE(scan_for_key_name(""));
}

}  // namespace
}  // namespace zgr::rt
