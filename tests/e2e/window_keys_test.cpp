// The window's pure parts: XT scan codes, the shift byte, the key translator's pairing of keys
// with the layout's text, where the picture goes in a window of any size, and the window's icon.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/desktop_keys/key_translator.h"
#include "runtime/desktop_keys/xt_keys.h"
#include "runtime/key_event.h"
#include "runtime/window/renderer_choice.h"
#include "runtime/window/screen_layout.h"
#include "runtime/window/window_icon.h"

namespace zgr::rt::window {
namespace {

using namespace desktop_keys;

// USB HID usage of a letter key.
int hid_of(char letter) {
  // Letters have consecutive usages from 4 for A to 29 for Z, so 'Q' gives 4 + 16 = 20. Only
  // capitals work here: a small 'a' would give 36, which is a digit key.
  return 4 + (letter - 'A');
}

// Scan codes run along each physical row, not through the alphabet, so a letter's code is the
// row's first code plus its place in the row: E is third after 0x10, giving 0x12.
TEST(XtScanCodes, LettersFollowTheQwertyRows) {
  const struct {
    const char* row;
    int first;
  } rows[] = {{"QWERTYUIOP", 0x10}, {"ASDFGHJKL", 0x1E}, {"ZXCVBNM", 0x2C}};
  for (const auto& r : rows)
    for (int i = 0; r.row[i]; ++i)
      EXPECT_EQ(xt_scan_code(hid_of(r.row[i])), r.first + i) << "letter " << r.row[i];
}

// Code 0 means the key has no code here, and usages outside the table on either side must give it
// too. Several keys share a code: Home and keypad 7 are both 0x47, both Ctrl keys are 0x1D. A scan
// code therefore can't tell such keys apart, and whatever needs the difference must work from the
// HID usage.
TEST(XtScanCodes, OtherKeys) {
  const struct {
    int hid;
    int xt;
    const char* name;
  } cases[] = {
      {30, 0x02, "1"},
      {38, 0x0A, "9"},
      {39, 0x0B, "0"},
      {40, 0x1C, "Enter"},
      {41, 0x01, "Esc"},
      {42, 0x0E, "Backspace"},
      {43, 0x0F, "Tab"},
      {44, 0x39, "Space"},
      {45, 0x0C, "-"},
      {46, 0x0D, "="},
      {47, 0x1A, "["},
      {48, 0x1B, "]"},
      {49, 0x2B, "\\"},
      {50, 0x2B, "ISO #"},
      {51, 0x27, ";"},
      {52, 0x28, "'"},
      {53, 0x29, "`"},
      {54, 0x33, ","},
      {55, 0x34, "."},
      {56, 0x35, "/"},
      {57, 0x3A, "Caps Lock"},
      {58, 0x3B, "F1"},
      {62, 0x3F, "F5"},
      {67, 0x44, "F10"},
      {68, 0x57, "F11"},
      {69, 0x58, "F12"},
      {70, 0x00, "Print Screen"},
      {71, 0x46, "Scroll Lock"},
      {72, 0x00, "Pause"},
      {73, 0x52, "Insert"},
      {74, 0x47, "Home"},
      {75, 0x49, "PgUp"},
      {76, 0x53, "Delete"},
      {77, 0x4F, "End"},
      {78, 0x51, "PgDn"},
      {79, 0x4D, "Right"},
      {80, 0x4B, "Left"},
      {81, 0x50, "Down"},
      {82, 0x48, "Up"},
      {83, 0x45, "Num Lock"},
      {84, 0x35, "keypad /"},
      {85, 0x37, "keypad *"},
      {86, 0x4A, "keypad -"},
      {87, 0x4E, "keypad +"},
      {88, 0x1C, "keypad Enter"},
      {89, 0x4F, "keypad 1"},
      {90, 0x50, "keypad 2"},
      {91, 0x51, "keypad 3"},
      {92, 0x4B, "keypad 4"},
      {93, 0x4C, "keypad 5"},
      {94, 0x4D, "keypad 6"},
      {95, 0x47, "keypad 7"},
      {96, 0x48, "keypad 8"},
      {97, 0x49, "keypad 9"},
      {98, 0x52, "keypad 0"},
      {99, 0x53, "keypad ."},
      {100, 0x56, "ISO \\"},
      {101, 0x00, "Menu"},
      {224, 0x1D, "left Ctrl"},
      {225, 0x2A, "left Shift"},
      {226, 0x38, "left Alt"},
      {227, 0x00, "left Win"},
      {228, 0x1D, "right Ctrl"},
      {229, 0x36, "right Shift"},
      {230, 0x38, "right Alt"},
      {231, 0x00, "right Win"},
      {-1, 0x00, "below the table"},
      {300, 0x00, "past the table"},
  };
  for (const auto& c : cases) EXPECT_EQ(xt_scan_code(c.hid), c.xt) << c.name;
}

TEST(ShiftByte, EachFlagHasItsBit) {
  // Builds a Modifiers with a single flag changed, so each line below ties one flag to one bit.
  // The all-default case giving 0x00 shows that the flags start cleared.
  const auto with = [](auto set) {
    Modifiers m;
    set(m);
    return m;
  };
  EXPECT_EQ(bios_shift_byte({}, false), 0x00);
  EXPECT_EQ(bios_shift_byte(with([](Modifiers& m) { m.right_shift = true; }), false), 0x01);
  EXPECT_EQ(bios_shift_byte(with([](Modifiers& m) { m.left_shift = true; }), false), 0x02);
  EXPECT_EQ(bios_shift_byte(with([](Modifiers& m) { m.ctrl = true; }), false), 0x04);
  EXPECT_EQ(bios_shift_byte(with([](Modifiers& m) { m.alt = true; }), false), 0x08);
  EXPECT_EQ(bios_shift_byte(with([](Modifiers& m) { m.scroll_lock = true; }), false), 0x10);
  EXPECT_EQ(bios_shift_byte(with([](Modifiers& m) { m.num_lock = true; }), false), 0x20);
  EXPECT_EQ(bios_shift_byte(with([](Modifiers& m) { m.caps_lock = true; }), false), 0x40);
  // The Insert state is a separate argument because it is a toggle kept between presses, not a key
  // being held.
  EXPECT_EQ(bios_shift_byte({}, true), 0x80);
}

// Keypad 0 is Insert when Num Lock and Shift agree, both off or both on, and types 0 when just one
// of them is on. Either Shift counts. The grey Insert key ignores Num Lock.
TEST(ShiftByte, InsertIsTheGreyKeyOrKeypad0ActingAsCursorKey) {
  Modifiers plain, num, num_shift, shift;
  num.num_lock = num_shift.num_lock = true;
  num_shift.left_shift = shift.right_shift = true;
  EXPECT_TRUE(acts_as_insert(kHidInsert, plain));
  EXPECT_TRUE(acts_as_insert(kHidInsert, num));
  EXPECT_TRUE(acts_as_insert(kHidKeypad0, plain));
  EXPECT_FALSE(acts_as_insert(kHidKeypad0, num));  // types 0
  EXPECT_TRUE(acts_as_insert(kHidKeypad0, num_shift));
  EXPECT_FALSE(acts_as_insert(kHidKeypad0, shift));
  EXPECT_FALSE(acts_as_insert(hid_of('I'), plain));
}

// Feeds a translator and compares what comes out.
struct Expect {
  // Cases fill these fields by position, so their order matters. A scan of 0 stands for text that
  // came without a key.
  int scan;
  bool pressed;
  // The whole BIOS shift byte expected with the event, so 0xA0 means Insert on (0x80) plus Num
  // Lock (0x20).
  int shift;
  // The character after Ctrl and Alt have acted, while plain is what the key gives without them:
  // Ctrl+Q has 0x11 here and 'q' in plain.
  int character;
  int plain;
};

// The flush comes first because the last key down may still be waiting for its text and would
// otherwise be missing. Taking the events also empties the translator's list, so a test can call
// this repeatedly and list only what is new, while held keys, layout and lock state carry on.
void expect_events(KeyTranslator& t, const std::vector<Expect>& want, const char* what) {
  t.flush();
  const std::vector<KeyEvent> got = t.take();
  // A wrong count must leave the helper here, or the loop could index past the end of want. It
  // leaves only the helper; the calling test runs on.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(std::string(what) + ", event " + std::to_string(i));
    EXPECT_EQ(got[i].scan, want[i].scan);
    EXPECT_EQ(got[i].pressed, want[i].pressed);
    EXPECT_EQ(got[i].shift, want[i].shift);
    EXPECT_EQ(got[i].character, want[i].character);
    EXPECT_EQ(got[i].plain_character, want[i].plain);
  }
}

Modifiers ctrl() {
  Modifiers m;
  m.ctrl = true;
  return m;
}
Modifiers alt() {
  Modifiers m;
  m.alt = true;
  return m;
}
Modifiers lshift() {
  Modifiers m;
  m.left_shift = true;
  return m;
}
Modifiers numlock() {
  Modifiers m;
  m.num_lock = true;
  return m;
}

// A press is held back until its text arrives, so the character belongs to the same event.
// Releases carry no character, only the scan code and the shift byte.
TEST(KeyTranslator, KeyDownTakesTheTextThatFollowsIt) {
  KeyTranslator t;
  t.key_down(hid_of('A'), {}, false);
  t.text("a");
  t.key_up(hid_of('A'), {});
  expect_events(t, {{0x1E, true, 0, 'a', 'a'}, {0x1E, false, 0, 0, 0}}, "a");

  t.key_down(225, lshift(), false);
  t.key_down(hid_of('A'), lshift(), false);
  t.text("A");
  expect_events(t, {{0x2A, true, 0x02, 0, 0}, {0x1E, true, 0x02, 'A', 'A'}}, "Shift+A");
}

TEST(KeyTranslator, RussianTextBecomesCp866AndTeachesTheLayout) {
  KeyTranslator t;
  EXPECT_EQ(t.layout(), Layout::Latin);
  t.key_down(hid_of('Q'), {}, false);
  t.text("й");
  t.key_down(hid_of('Q'), lshift(), false);
  t.text("Й");
  t.key_down(53, {}, false);  // the ` key
  t.text("ё");
  expect_events(
      t, {{0x10, true, 0, 0xA9, 0xA9}, {0x10, true, 0x02, 0x89, 0x89}, {0x29, true, 0, 0xF1, 0xF1}},
      "й Й ё");
  EXPECT_EQ(t.layout(), Layout::Russian);
  // No text comes with Ctrl: the control code goes by key position, the plain character by the
  // layout last seen.
  t.key_down(hid_of('Q'), ctrl(), false);
  // Q is the 17th letter, hence 0x11, although the key types Й in this layout. The plain character
  // 0xA9 is the small й, since Shift is not down.
  expect_events(t, {{0x10, true, 0x04, 0x11, 0xA9}}, "Ctrl+Й");
  // One Latin letter is enough to switch the layout back. Its event is thrown away, as only the
  // layout matters here.
  t.key_down(hid_of('F'), {}, false);
  t.text("f");
  t.flush();
  t.take();
  EXPECT_EQ(t.layout(), Layout::Latin);
}

Modifiers capslock(bool shifted = false) {
  Modifiers m;
  m.caps_lock = true;
  m.left_shift = shifted;
  return m;
}

// A desktop that switches layouts with the Caps Lock key may report the lock on while the
// layout types letters in their normal case: the letters tell the lock's real state.
TEST(KeyTranslator, CapsLockFollowsTheCaseOfTheTypedLetters) {
  KeyTranslator t;
  // With the lock really on, Shift would have typed a small letter. A capital with Shift therefore
  // shows the lock is off, and the byte is 0x02 without 0x40 despite the desktop's flag.
  t.key_down(hid_of('C'), capslock(true), false);  // Shift+С
  t.text("С");
  t.key_down(hid_of('M'), capslock(), false);
  t.text("ь");
  expect_events(t, {{0x2E, true, 0x02, 0x91, 0x91}, {0x32, true, 0, 0xEC, 0xEC}}, "Сь, lock off");
  // A letter key whose text never came: the case the letters showed, in the layout last seen.
  t.key_down(hid_of('E'), capslock(), false);
  expect_events(t, {{0x12, true, 0, 0xE3, 0xE3}}, "у without text");
  // Ctrl combinations keep their control codes and teach nothing.
  t.key_down(
      hid_of('Q'),
      [] {
        Modifiers m = capslock();
        m.ctrl = true;
        return m;
      }(),
      false);
  // The byte lacks 0x40 although the desktop reports the lock: what the letters showed outweighs
  // the flag for Ctrl combinations as well.
  expect_events(t, {{0x10, true, 0x04, 0x11, 0xA9}}, "Ctrl+Й");
  // The real lock on (the desktop's flag off): capitals without Shift.
  t.key_down(hid_of('A'), {}, false);
  // A capital without Shift shows the lock on, so 0x40 is set though the flag passed in is off.
  // The small ф with Shift agrees with that, giving 0x42, and the S key, whose text never comes,
  // is then given the capital Ы from the same knowledge.
  t.text("Ф");
  t.key_down(hid_of('A'), lshift(), false);
  t.text("ф");
  t.key_down(hid_of('S'), {}, false);
  expect_events(t,
                {{0x1E, true, 0x40, 0x94, 0x94},
                 {0x1E, true, 0x42, 0xE4, 0xE4},
                 {0x1F, true, 0x40, 0x9B, 0x9B}},
                "Ф ф Ы, lock on");
}

TEST(KeyTranslator, CtrlAndAltCombinations) {
  KeyTranslator t;
  t.key_down(hid_of('Q'), ctrl(), false);
  // No letter has been typed yet, so the plain character comes from the starting Latin layout.
  expect_events(t, {{0x10, true, 0x04, 0x11, 'q'}}, "Ctrl+Q");
  t.key_down(hid_of('A'), alt(), false);
  t.text("a");  // the desktop types a letter with Alt; a DOS keyboard gives 0
  expect_events(t, {{0x1E, true, 0x08, 0, 'a'}}, "Alt+A");
  t.key_down(40, ctrl(), false);
  // Ctrl changes Enter's 0x0D to 0x0A, and the plain character keeps the ordinary 0x0D.
  expect_events(t, {{0x1C, true, 0x04, 0x0A, 0x0D}}, "Ctrl+Enter");
  t.key_down(47, ctrl(), false);
  // The control code is the low five bits of the character: '[' is 0x5B, which leaves 0x1B, the
  // same value Esc gives.
  expect_events(t, {{0x1A, true, 0x04, 0x1B, '['}}, "Ctrl+[");
}

TEST(KeyTranslator, KeysWithoutTextTakeTheDosCharacter) {
  const struct {
    int hid;
    Modifiers mods;
    int scan, shift, character;
    const char* name;
  } cases[] = {
      {40, {}, 0x1C, 0, 0x0D, "Enter"},
      {88, {}, 0x1C, 0, 0x0D, "keypad Enter"},
      {41, {}, 0x01, 0, 0x1B, "Esc"},
      {42, {}, 0x0E, 0, 0x08, "Backspace"},
      {43, {}, 0x0F, 0, 0x09, "Tab"},
      {43, lshift(), 0x0F, 0x02, 0x00, "Shift+Tab"},
      {58, {}, 0x3B, 0, 0, "F1"},
      {82, {}, 0x48, 0, 0, "Up"},
      {93, {}, 0x4C, 0, 0, "keypad 5 without Num Lock"},
      {76, numlock(), 0x53, 0x20, 0, "grey Delete with Num Lock"},
  };
  for (const auto& c : cases) {
    // A new translator for each case keeps lock, layout and held keys from leaking into the next.
    // No text is ever fed, so the character has to come from the translator's own tables when the
    // flush sends the key out.
    KeyTranslator t;
    t.key_down(c.hid, c.mods, false);
    expect_events(t, {{c.scan, true, c.shift, c.character, c.character}}, c.name);
  }
}

TEST(KeyTranslator, ModifiersAloneArePresses) {
  KeyTranslator t;
  t.key_down(224, ctrl(), false);
  t.key_up(224, {});
  t.key_down(226, alt(), false);
  t.key_up(226, {});
  // AltGr comes from the desktop as a level shift, not Alt: the held key still sets the flag.
  t.key_down(230, {}, false);
  t.key_up(230, {});
  expect_events(t,
                {{0x1D, true, 0x04, 0, 0},
                 {0x1D, false, 0, 0, 0},
                 {0x38, true, 0x08, 0, 0},
                 {0x38, false, 0, 0, 0},
                 {0x38, true, 0x08, 0, 0},
                 {0x38, false, 0, 0, 0}},
                "Ctrl, Alt, AltGr");
  // Right Ctrl still held keeps the flag when the left one goes up.
  t.key_down(224, ctrl(), false);
  t.key_down(228, ctrl(), false);
  // The modifiers passed in are empty, so the 0x04 left in this release can come only from the
  // translator's own record of held keys. That record has to tell the two keys apart by usage, as
  // both have scan code 0x1D.
  t.key_up(224, {});
  expect_events(t, {{0x1D, true, 0x04, 0, 0}, {0x1D, true, 0x04, 0, 0}, {0x1D, false, 0x04, 0, 0}},
                "both Ctrl keys");
}

// Each repeat is a press with its own text. A new key down must not swallow or overwrite the one
// before it, so three downs and one up give four events.
TEST(KeyTranslator, RepeatedKeyDownsArePresses) {
  KeyTranslator t;
  t.key_down(hid_of('X'), {}, false);
  t.text("x");
  t.key_down(hid_of('X'), {}, true);
  t.text("x");
  t.key_down(hid_of('X'), {}, true);
  t.text("x");
  t.key_up(hid_of('X'), {});
  expect_events(t,
                {{0x2D, true, 0, 'x', 'x'},
                 {0x2D, true, 0, 'x', 'x'},
                 {0x2D, true, 0, 'x', 'x'},
                 {0x2D, false, 0, 0, 0}},
                "held x");
}

// The toggle lives in the translator and shows as 0x80 from the first press onwards, through
// releases and other keys. Keypad 0 with Num Lock reports 0x80 + 0x20 = 0xA0 and leaves it alone.
// The last press acts as Insert again and clears it, giving 0x00.
TEST(KeyTranslator, InsertTogglesOncePerPress) {
  KeyTranslator t;
  t.key_down(kHidInsert, {}, false);
  t.key_down(kHidInsert, {}, true);  // typematic repeat: no toggle
  t.key_up(kHidInsert, {});
  t.key_down(kHidKeypad0, numlock(), false);  // types 0: no toggle
  t.text("0");
  t.key_up(kHidKeypad0, numlock());
  t.key_down(kHidKeypad0, {}, false);  // Insert again
  expect_events(t,
                {{0x52, true, 0x80, 0, 0},
                 {0x52, true, 0x80, 0, 0},
                 {0x52, false, 0x80, 0, 0},
                 {0x52, true, 0xA0, '0', '0'},
                 {0x52, false, 0xA0, 0, 0},
                 {0x52, true, 0x00, 0, 0}},
                "Insert");
}

TEST(KeyTranslator, FocusLossReleasesHeldKeys) {
  KeyTranslator t;
  Modifiers caps;
  caps.caps_lock = true;
  caps.ctrl = true;
  t.key_down(224, caps, false);
  t.key_down(hid_of('A'), caps, false);
  // The waiting Ctrl+A press goes out first, then a release for each held key. The shift byte
  // drops Ctrl already at A's release, before Ctrl's own release, while Caps Lock stays as 0x40
  // because it is a lock and not a held key.
  t.focus_lost();
  t.key_up(hid_of('A'), {});  // the desktop may still report these: nothing more comes
  t.key_up(224, {});
  expect_events(t,
                {{0x1D, true, 0x44, 0, 0},
                 {0x1E, true, 0x44, 0x01, 'A'},  // Caps Lock is on
                 {0x1E, false, 0x40, 0, 0},
                 {0x1D, false, 0x40, 0, 0}},
                "Ctrl+A held");
}

TEST(KeyTranslator, KeyFoundDownMakesNoPressButItsRelease) {
  KeyTranslator t;
  // The key is recorded as held without an event, since it was pressed before the window had the
  // focus. X then gets 0x08 and, as with any Alt letter, character 0 with 'x' kept in plain. Alt's
  // release is still reported.
  t.key_found_down(226, alt());
  t.key_down(hid_of('X'), {}, false);  // the held key sets its flag even if the desktop forgot
  t.key_up(226, {});
  expect_events(t, {{0x2D, true, 0x08, 0, 'x'}, {0x38, false, 0, 0, 0}}, "Alt held on focus");
}

TEST(KeyTranslator, TextWithoutAKey) {
  KeyTranslator t;
  t.text("ж€");  // an input method's result; the euro sign has no CP866 code
  t.key_down(hid_of('A'), {}, false);
  // The waiting A takes the first character. The second has no key left to join and becomes a
  // press with scan 0, as ж did above. Such presses get no release.
  t.text("ab");                // a compose sequence giving two characters
  t.key_down(227, {}, false);  // a Windows key: no PC key, no event
  t.key_up(227, {});
  expect_events(t, {{0, true, 0, 0xA6, 0xA6}, {0x1E, true, 0, 'a', 'a'}, {0, true, 0, 'b', 'b'}},
                "text");
}

// The next key down pushes the waiting one out, so the text "b" cannot land on A. A release is
// reported only for a key this translator saw go down.
TEST(KeyTranslator, PendingKeyGoesOutAtTheNextKey) {
  KeyTranslator t;
  t.key_down(hid_of('A'), {}, false);  // its text never came: the layout table gives it
  t.key_down(hid_of('B'), {}, false);
  t.text("b");
  t.key_up(hid_of('A'), {});
  t.key_up(hid_of('C'), {});  // never pressed here
  expect_events(t, {{0x1E, true, 0, 'a', 'a'}, {0x30, true, 0, 'b', 'b'}, {0x1E, false, 0, 0, 0}},
                "a b");
}

// The destination is the largest 4:3 rectangle, centred; the texture is the largest multiple of
// 320x200 that fits in it, each axis on its own. For 1920x1080 the height limits: 1080 * 4 / 3 =
// 1440 wide, (1920 - 1440) / 2 = 240 from the left, with a texture of 4 * 320 by 5 * 200. Small
// windows keep at least 320x200, and a 0x0 window still gets a 1x1 rectangle.
TEST(ScreenLayout, FourToThreeWithWholeMultiples) {
  const struct {
    int w, h;
    ScreenLayout want;
  } cases[] = {
      {960, 720, {960, 600, {0, 0, 960, 720}}},
      {1024, 768, {960, 600, {0, 0, 1024, 768}}},
      {640, 480, {640, 400, {0, 0, 640, 480}}},
      {1600, 1200, {1600, 1200, {0, 0, 1600, 1200}}},
      {1920, 1080, {1280, 1000, {240, 0, 1440, 1080}}},
      {1000, 750, {960, 600, {0, 0, 1000, 750}}},
      {800, 1000, {640, 600, {0, 200, 800, 600}}},
      {100, 100, {320, 200, {0, 12, 100, 75}}},
      {0, 0, {320, 200, {0, 0, 1, 1}}},
  };
  for (const auto& c : cases) EXPECT_EQ(screen_layout(c.w, c.h), c.want) << c.w << "x" << c.h;
}

TEST(ScreenLayout, EverySizeKeepsTheShapeAndTheLargestWholeMultiple) {
  // Sizes start at 320x240 because below that the texture stays at 320x200 and is larger than the
  // destination, which would break the checks on it. The odd steps make the sizes leave many
  // different remainders.
  for (int w = 320; w <= 2600; w += 37)
    for (int h = 240; h <= 2000; h += 29) {
      // The checks are ASSERTs so that a broken rule stops at the first bad size instead of
      // reporting thousands.
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
      const ScreenLayout l = screen_layout(w, h);
      const Rect& d = l.dest;
      ASSERT_TRUE(d.w == w || d.h == h);  // touches two sides
      ASSERT_LE(d.x + d.w, w);
      ASSERT_LE(d.y + d.h, h);
      // Comparing doubled positions avoids halves: when the spare space is odd, one side gets the
      // extra pixel and the difference is 1.
      ASSERT_LE(std::abs(d.x * 2 + d.w - w), 1);  // centred
      ASSERT_LE(std::abs(d.y * 2 + d.h - h), 1);
      // One pixel of height counts 4 here and one of width counts 3, so the limit of 4 allows for
      // rounding a single side.
      ASSERT_LE(std::abs(d.w * 3 - d.h * 4), 4);  // 4:3 to the pixel
      ASSERT_EQ(l.texture_w % 320, 0);
      ASSERT_EQ(l.texture_h % 200, 0);
      ASSERT_LE(l.texture_w, d.w);  // only enlarged by the smoothing step, never shrunk
      ASSERT_LE(l.texture_h, d.h);
      ASSERT_GT(l.texture_w + 320, d.w);  // and the largest such multiple
      ASSERT_GT(l.texture_h + 200, d.h);
    }
}

// The default is a whole multiple of 320x240 with some of the desktop left free: 960x720 would fit
// in 1024x768, yet 640x480 is chosen. A usable size of 0x0 gives 960x720, and a desktop that is
// too small still gets 320x240.
TEST(ScreenLayout, DefaultWindowFitsTheDesktop) {
  const struct {
    int usable_w, usable_h, w, h;
  } cases[] = {
      {0, 0, 960, 720},        {1024, 768, 640, 480},    {1280, 1024, 960, 720},
      {1920, 1080, 1280, 960}, {3840, 2160, 2560, 1920}, {300, 200, 320, 240},
  };
  for (const auto& c : cases) {
    int w = 0, h = 0;
    default_window_size(c.usable_w, c.usable_h, w, h);
    EXPECT_EQ(w, c.w) << c.usable_w << "x" << c.usable_h;
    EXPECT_EQ(h, c.h) << c.usable_w << "x" << c.usable_h;
  }
}

TEST(WindowIcon, TheBuiltInPictureIsTheSquareOfTheDesktopIcon) {
  int size = 0;
  const std::vector<std::uint32_t> pixels = icon_pixels(icon_picture(), size);
  ASSERT_EQ(size, 32);
  ASSERT_EQ(pixels.size(), 32u * 32u);
  EXPECT_EQ(pixels[0], 0xFF000000u) << "black corner";
  // Pixels lie row by row, so this is row 9, column 2. Each value is alpha, red, green, blue from
  // the top byte down, with alpha full even for black.
  EXPECT_EQ(pixels[9 * 32 + 2], 0xFFFFFFFFu) << "top left of the Z";
  EXPECT_EQ(pixels[2 * 32 + 2], 0xFF55FFFFu) << "the cyan bar";
  EXPECT_EQ(pixels[26 * 32 + 2], 0xFFFF55FFu) << "the magenta bar";
}

TEST(WindowIcon, APictureThatIsNotASquareOfTheFourColoursGivesNoIcon) {
  const struct {
    const char* what;
    const char* picture;
  } cases[] = {{"empty", ""},
               {"rows of two lengths", "w.\nw\n"},
               {"wider than tall", "w.\n"},
               {"another character", "w.\nx.\n"},
               {"last row without its line feed", "w.\n.w"}};
  for (const auto& c : cases) {
    // The -1 shows that a refused picture leaves the caller's size untouched.
    int size = -1;
    EXPECT_TRUE(icon_pixels(c.picture, size).empty()) << c.what;
    EXPECT_EQ(size, -1) << c.what;
  }
  int size = 0;
  // The letters w, c, m and the dot are white, cyan, magenta and black. Every row must end in a
  // line feed, the last one included.
  EXPECT_EQ(icon_pixels("wc\nm.\n", size),
            (std::vector<std::uint32_t>{0xFFFFFFFF, 0xFF55FFFF, 0xFFFF55FF, 0xFF000000}));
  EXPECT_EQ(size, 2);
}

// Matching on "LLVM" alone would be wrong: the name of a real graphics card can contain it as
// well, as one case below does, while llvmpipe draws on the processor.
TEST(RendererChoice, GlOnTheProcessorIsToldFromTheRendererString) {
  const struct {
    const char* gl_renderer;
    bool software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Mesa DRI swrast", true},
      {"Google SwiftShader", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
      {"virgl", false},
      {"", false}};
  for (const auto& c : cases)
    EXPECT_EQ(is_software_rasteriser(c.gl_renderer), c.software) << c.gl_renderer;
}

}  // namespace
}  // namespace zgr::rt::window
