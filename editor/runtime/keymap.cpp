/*
 * Turns a key's scan code and shift flags into the character or extended code it types, and back
 * again. Rows of characters are expanded into one table per layout, indexed by scan code;
 * translate_key handles Alt first, then Ctrl, and reads the table only when neither is down. A key
 * without a character falls through to extended_code, which needs just the scan code and flags.
 * make_key_event builds on the same path, and key_for_character searches the tables in reverse.
 * The tables do not change once built, so results depend on the arguments alone.
 */
#include "keymap.h"

#include <array>
#include <cctype>
#include <string>

#include "cp866.h"
#include "keyboard_layout.h"

namespace zgr::rt {
namespace {

// Also the table length, so a scan code must be checked against it before it indexes a
// LayoutTable.
constexpr int kScans = 0x59;  // set-1 make codes 0x00..0x58

using keyboard_layout::Row;

// Keys that type the same in both layouts.
constexpr Row kCommonRows[] = {
    {0x01, U"\x1B", U"\x1B"},                      // Esc
    {0x0E, U"\b", U"\b"},                          // Backspace
    {0x0F, U"\t", U"\t"},                          // Tab (Shift+Tab is extended, see translate_key)
    {0x1C, U"\r", U"\r"},                          // Enter
    {0x37, U"*", U"*"},                            // keypad *
    {0x39, U" ", U" "},       {0x4A, U"-", U"-"},  // keypad -
    {0x4E, U"+", U"+"},                            // keypad +
};

// A 0 in either field means the key has no CP866 character there; translate_key then looks for an
// extended code.
struct KeyChars {
  std::uint8_t normal = 0, shifted = 0;
  bool letter = false;  // Caps Lock turns it
};
using LayoutTable = std::array<KeyChars, kScans>;

bool is_letter(char32_t ch) {
  return (ch < 0x80 && std::isalpha(static_cast<int>(ch))) || (ch >= 0x0400 && ch <= 0x045F);
}

// Position i in the row's strings belongs to scan code first_scan + i. The loop runs over
// `normal`, so `shifted` must be no shorter, and the row must end below kScans.
void fill(LayoutTable& table, const Row& row) {
  for (std::size_t i = 0; i < row.normal.size(); ++i) {
    KeyChars& key = table[row.first_scan + i];
    key.normal = cp866::from_unicode(row.normal[i]).value_or(0);
    key.shifted = cp866::from_unicode(row.shifted[i]).value_or(0);
    key.letter = is_letter(row.normal[i]);
  }
}

// Layout rows are written after the common ones, so where both name a scan code the layout's entry
// wins.
LayoutTable build(Layout layout) {
  LayoutTable table{};
  for (const Row& row : kCommonRows) fill(table, row);
  if (layout == Layout::Latin) {
    for (const Row& row : keyboard_layout::kLatinRows) fill(table, row);
  } else {
    for (const Row& row : keyboard_layout::kRussianRows) fill(table, row);
  }
  return table;
}

// Each table is built on the first call and lives until the program ends, so references to it stay
// valid.
const LayoutTable& table_for(Layout layout) {
  static const LayoutTable latin = build(Layout::Latin);
  static const LayoutTable russian = build(Layout::Russian);
  return layout == Layout::Latin ? latin : russian;
}

bool in(std::uint8_t scan, std::uint8_t first, std::uint8_t last) {
  return scan >= first && scan <= last;
}

// 0x4A and 0x4E lie inside the range but are keypad minus and plus, which type the same character
// whatever Num Lock says.
bool is_cursor_block(std::uint8_t scan) {
  return in(scan, 0x47, 0x53) && scan != 0x4A && scan != 0x4E;
}

// Control codes of Ctrl with a character key; they follow the key, not the layout.
std::optional<std::uint8_t> control_character(std::uint8_t scan) {
  // A scan code past the table reads entry 0 instead of running off the end.
  const KeyChars& latin = table_for(Layout::Latin)[scan < kScans ? scan : 0];
  // Relies on `normal` being the lower-case letter: 'p' is 0x70, so Ctrl+P gives 0x70 - 0x61 + 1 =
  // 0x10.
  if (latin.letter) return static_cast<std::uint8_t>(latin.normal - 'a' + 1);
  switch (scan) {
    case 0x01:
      return 0x1B;  // Esc
    case 0x07:
      return 0x1E;  // 6 (^)
    case 0x0C:
      return 0x1F;  // - (_)
    case 0x0E:
      return 0x7F;  // Backspace
    case 0x1A:
      return 0x1B;  // [
    case 0x1B:
      return 0x1D;  // ]
    case 0x1C:
      return 0x0A;  // Enter
    case 0x2B:
      return 0x1C;  // backslash
    case 0x39:
      return 0x20;  // Space
    default:
      return std::nullopt;
  }
}

// Lists only keys that control_character does not cover. Ctrl+A therefore gives nullopt here, and
// translate_key has to ask control_character first.
std::optional<std::uint8_t> ctrl_extended(std::uint8_t scan) {
  if (in(scan, 0x3B, 0x44)) return scan + 0x23;  // Ctrl+F1..F10: 0x5E..0x67
  switch (scan) {
    case 0x03:
      return 0x03;  // Ctrl+2 gives NUL
    case 0x0F:
      return 0x94;  // Tab
    case 0x37:
      return 0x96;  // keypad *
    case 0x47:
      return 0x77;  // Home
    case 0x48:
      return 0x8D;  // Up
    case 0x49:
      return 0x84;  // PgUp
    case 0x4A:
      return 0x8E;  // keypad -
    case 0x4B:
      return 0x73;  // Left
    case 0x4C:
      return 0x8F;  // keypad 5
    case 0x4D:
      return 0x74;  // Right
    case 0x4E:
      return 0x90;  // keypad +
    case 0x4F:
      return 0x75;  // End
    case 0x50:
      return 0x91;  // Down
    case 0x51:
      return 0x76;  // PgDn
    case 0x52:
      return 0x92;  // Ins
    case 0x53:
      return 0x93;  // Del
    case 0x57:
      return 0x89;  // F11
    case 0x58:
      return 0x8A;  // F12
    default:
      return std::nullopt;
  }
}

std::optional<std::uint8_t> alt_extended(std::uint8_t scan) {
  if (in(scan, 0x02, 0x0D)) return scan + 0x76;  // Alt+1..Alt+=: 0x78..0x83
  // These ranges return the scan code itself, so Alt+A gives 0x1E. The gaps are Enter, handled
  // below, and Ctrl and left Shift, which extended_code has already turned away.
  if (in(scan, 0x10, 0x1B) || in(scan, 0x1E, 0x29) || in(scan, 0x2B, 0x35)) return scan;
  if (in(scan, 0x3B, 0x44)) return scan + 0x2D;                   // Alt+F1..F10: 0x68..0x71
  if (is_cursor_block(scan) && scan != 0x4C) return scan + 0x50;  // gray Home 0x97 .. Del 0xA3
  switch (scan) {
    case 0x01:
      return 0x01;  // Esc
    case 0x0E:
      return 0x0E;  // Backspace
    case 0x0F:
      return 0xA5;  // Tab
    case 0x1C:
      return 0x1C;  // Enter
    case 0x37:
      return 0x37;  // keypad *
    case 0x4A:
      return 0x4A;  // keypad -
    case 0x4E:
      return 0x4E;  // keypad +
    case 0x57:
      return 0x8B;  // F11
    case 0x58:
      return 0x8C;  // F12
    default:
      return std::nullopt;
  }
}

}  // namespace

bool is_modifier_key(std::uint8_t scan) {
  switch (scan) {
    case scan::kCtrl:
    case scan::kLeftShift:
    case scan::kRightShift:
    case scan::kAlt:
    case scan::kCapsLock:
    case scan::kNumLock:
    case scan::kScrollLock:
      return true;
    default:
      return false;
  }
}

std::uint8_t modifier_flag(std::uint8_t scan) {
  switch (scan) {
    case scan::kCtrl:
      return shift::kCtrl;
    case scan::kAlt:
      return shift::kAlt;
    case scan::kLeftShift:
      return shift::kLeftShift;
    case scan::kRightShift:
      return shift::kRightShift;
    default:
      return 0;
  }
}

std::optional<std::uint8_t> extended_code(std::uint8_t scan, std::uint8_t shift) {
  if (is_modifier_key(scan) || scan == 0 || scan >= kScans) return std::nullopt;
  // The parameter `shift` does not hide shift::kAlt, because a name before :: is looked up only
  // among namespaces and types.
  if (shift & shift::kAlt) return alt_extended(scan);
  if (shift & shift::kCtrl) return ctrl_extended(scan);
  if (shift & (shift::kLeftShift | shift::kRightShift)) {
    if (in(scan, 0x3B, 0x44)) return scan + 0x19;          // Shift+F1..F10: 0x54..0x5D
    if (scan == 0x57 || scan == 0x58) return scan + 0x30;  // Shift+F11, F12: 0x87, 0x88
    return scan;
  }
  if (scan == 0x57 || scan == 0x58) return scan + 0x2E;  // F11, F12: 0x85, 0x86
  return scan;
}

std::optional<BiosKey> translate_key(Layout layout, std::uint8_t scan, std::uint8_t shift,
                                     bool gray) {
  if (scan == 0 || scan >= kScans || is_modifier_key(scan)) return std::nullopt;
  // Character 0 marks the entry as extended; a missing code means the press gives nothing at all.
  const auto extended = [&]() -> std::optional<BiosKey> {
    const std::optional<std::uint8_t> code = extended_code(scan, shift);
    if (!code) return std::nullopt;
    return BiosKey{0, *code};
  };
  const bool keypad = is_cursor_block(scan) && !gray;
  if (shift & shift::kAlt) {
    // alt_extended has no entry for Space, so without this line Alt+Space would type nothing.
    if (scan == scan::kSpace) return BiosKey{' ', scan};
    // Must come before extended(), which would give these keys the gray block's codes, such as
    // 0x97 for Home.
    if (keypad) return std::nullopt;  // Alt+keypad digits compose a code; that is not kept
    return extended();
  }
  if (shift & shift::kCtrl) {
    if (const std::optional<std::uint8_t> c = control_character(scan)) return BiosKey{*c, scan};
    return extended();
  }
  const bool shifted = (shift & (shift::kLeftShift | shift::kRightShift)) != 0;
  if (keypad) {
    // Indexed from 0x47: Home is '7' and Del, 0x53, is index 12, '.'. The '-' and '+' only keep
    // the positions aligned, since is_cursor_block leaves out 0x4A and 0x4E.
    static constexpr char kDigits[] = "789-456+1230.";
    // Shift reverses Num Lock: with both on, keypad 8 is Up again and gives code 0x48.
    const bool numeric = shifted != ((shift & shift::kNumLock) != 0);
    if (numeric) return BiosKey{static_cast<std::uint8_t>(kDigits[scan - 0x47]), scan};
    return extended();
  }
  // The table holds a tab character for both states, so without this test Shift+Tab would type 9
  // instead of giving 0 and 0x0F.
  if (scan == scan::kTab && shifted) return extended();
  const KeyChars& key = table_for(layout)[scan];
  const bool upper = key.letter ? shifted != ((shift & shift::kCapsLock) != 0) : shifted;
  const std::uint8_t c = upper ? key.shifted : key.normal;
  // Function keys and the gray cursor block end up here: F1 gives 0 and 0x3B.
  if (c == 0) return extended();
  return BiosKey{c, scan};
}

std::uint8_t key_character(Layout layout, std::uint8_t scan, std::uint8_t shift, bool gray) {
  const std::optional<BiosKey> key = translate_key(layout, scan, shift, gray);
  return key ? key->character : 0;
}

KeyEvent make_key_event(Layout layout, std::uint8_t scan, std::uint8_t shift, bool pressed,
                        bool gray) {
  KeyEvent event;
  event.scan = scan;
  event.pressed = pressed;
  event.shift = shift;
  event.character = key_character(layout, scan, shift, gray);
  // Only Ctrl and Alt are removed, so Shift and the locks still shape the plain character.
  // Keyboard::buffer_key types it when a held Ctrl or Alt was swallowed by a trap.
  event.plain_character = key_character(layout, scan, shift & ~(shift::kCtrl | shift::kAlt), gray);
  return event;
}

std::optional<KeyStroke> key_for_character(Layout layout, char32_t ch) {
  const std::optional<std::uint8_t> byte = cp866::from_unicode(ch);
  // 0 marks an empty table entry, so searching for it would match a key that types nothing.
  if (!byte || *byte == 0) return std::nullopt;
  const LayoutTable& table = table_for(layout);
  // The main block before the keypad, so '-' and '*' come from the top row.
  for (int pass = 0; pass < 2; ++pass) {
    for (int scan = 1; scan < kScans; ++scan) {
      // Pass 0 skips the three keypad symbol keys and pass 1 skips everything else. Cursor block
      // keys are skipped in both, as their digits depend on Num Lock.
      if (is_cursor_block(scan) || (pass == 0) == (scan == 0x37 || scan == 0x4A || scan == 0x4E))
        continue;
      // The lowest scan code wins, and within one key the unshifted character is tried first.
      // Enter, Tab, Esc and Backspace are found here, before the Ctrl search below can offer a
      // letter for the same code.
      if (table[scan].normal == *byte) return KeyStroke{static_cast<std::uint8_t>(scan), 0};
      if (table[scan].shifted == *byte)
        return KeyStroke{static_cast<std::uint8_t>(scan), shift::kLeftShift};
    }
  }
  for (int scan = 1; scan < kScans; ++scan) {
    // An empty optional never equals a byte, so keys without a control code drop out. For 0x0A the
    // answer is Ctrl+Enter, not Ctrl+J, because scan code 0x1C comes before 0x24.
    if (control_character(scan) == *byte)
      return KeyStroke{static_cast<std::uint8_t>(scan), shift::kCtrl};
  }
  return std::nullopt;
}

std::optional<std::uint8_t> scan_for_key_name(std::string_view name) {
  static constexpr struct {
    std::string_view name;
    std::uint8_t scan;
  } kNames[] = {
      {"esc", 0x01},      {"enter", 0x1C},   {"tab", 0x0F},        {"backspace", 0x0E},
      {"space", 0x39},    {"up", 0x48},      {"down", 0x50},       {"left", 0x4B},
      {"right", 0x4D},    {"home", 0x47},    {"end", 0x4F},        {"pgup", 0x49},
      {"pgdn", 0x51},     {"ins", 0x52},     {"del", 0x53},        {"keypad5", 0x4C},
      {"ctrl", 0x1D},     {"alt", 0x38},     {"lshift", 0x2A},     {"rshift", 0x36},
      {"capslock", 0x3A}, {"numlock", 0x45}, {"scrolllock", 0x46}, {"f11", 0x57},
      {"f12", 0x58},
  };
  std::string lower;
  // The cast to unsigned char is required: std::tolower is undefined for negative values other
  // than EOF.
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& entry : kNames) {
    if (entry.name == lower) return entry.scan;
  }
  if (lower.size() >= 2 && lower[0] == 'f') {
    const std::string digits = lower.substr(1);
    // At most two characters, all digits, reach std::stoi, so it cannot throw.
    if (digits.find_first_not_of("0123456789") == std::string::npos && digits.size() <= 2) {
      const int n = std::stoi(digits);
      // "f10" gives 0x3B + 9 = 0x44. F11 and F12 do not follow on from there, so they are matched
      // by name above; "f0" and "f13" give nullopt.
      if (n >= 1 && n <= 10) return static_cast<std::uint8_t>(0x3B + n - 1);
    }
  }
  return std::nullopt;
}

}  // namespace zgr::rt
