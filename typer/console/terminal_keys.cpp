// Keys of the terminal back end: curses' characters and function keys as the CP866 codes and
// PC scan codes the console queues, Alt+key from the Esc that comes before the key.
#include "cp866.h"
#include "key_codes.h"
#include "keyboard_layout.h"
#include "terminal_impl.h"

#include <iterator>
#include <string_view>

namespace typer {
namespace {

// Curses key codes we give to keypad sequences the terminal description lacks.
constexpr int kOwnKeyBase = KEY_MAX + 1;
struct KeypadKey {
  const char* sequence;
  std::uint8_t code;
};
constexpr KeypadKey kKeypadKeys[] = {
    {"\033Op", '0'}, {"\033Oq", '1'}, {"\033Or", '2'},          {"\033Os", '3'}, {"\033Ot", '4'},
    {"\033Ou", '5'}, {"\033Ov", '6'}, {"\033Ow", '7'},          {"\033Ox", '8'}, {"\033Oy", '9'},
    {"\033Oj", '*'}, {"\033Ok", '+'}, {"\033Ol", ','},          {"\033Om", '-'}, {"\033On", '.'},
    {"\033Oo", '/'}, {"\033OX", '='}, {"\033OM", keys::kEnter},
};

// Scan code of a curses function key, 0 for keys the old keyboard had no code for.
std::uint8_t scan_code_of(int key) {
  using namespace keys;
  if (key >= KEY_F(1) && key <= KEY_F(10)) return static_cast<std::uint8_t>(kF1 + key - KEY_F(1));
  if (key == KEY_F(11)) return kF11;
  if (key == KEY_F(12)) return kF12;
  if (key >= KEY_F(13) && key <= KEY_F(22))
    return static_cast<std::uint8_t>(kShiftF1 + key - KEY_F(13));
  if (key >= KEY_F(25) && key <= KEY_F(34))
    return static_cast<std::uint8_t>(kCtrlF1 + key - KEY_F(25));
  switch (key) {
    case KEY_UP:
    case KEY_SR:
      return kUp;
    case KEY_DOWN:
    case KEY_SF:
      return kDown;
    case KEY_LEFT:
    case KEY_SLEFT:
      return kLeft;
    case KEY_RIGHT:
    case KEY_SRIGHT:
      return kRight;
    case KEY_HOME:
    case KEY_SHOME:
    case KEY_A1:
    case KEY_FIND:
      return kHome;
    case KEY_END:
    case KEY_SEND:
    case KEY_C1:
    case KEY_SELECT:
      return kEnd;
    case KEY_PPAGE:
    case KEY_SPREVIOUS:
    case KEY_A3:
      return kPgUp;
    case KEY_NPAGE:
    case KEY_SNEXT:
    case KEY_C3:
      return kPgDn;
    case KEY_IC:
    case KEY_SIC:
      return kIns;
    case KEY_DC:
    case KEY_SDC:
      return kDel;
    case KEY_B2:
    case KEY_BEG:
      return kCentre;
    case KEY_BTAB:
      return kShiftTab;
    default:
      return 0;
  }
}

// The scan code the old keyboard gave with 0 for Alt and the key that types c (the US and the
// Russian layout alike), or 0 where it gave none.
std::uint8_t alt_scan_code(char32_t c) {
  if (c >= 0x0410 && c <= 0x042F) c += 0x20;  // Russian capitals as their small letters
  if (c == 0x0401) c = 0x0451;
  for (std::size_t r = 0; r < std::size(keyboard_layout::kLatinRows) && c != 0; ++r) {
    const keyboard_layout::Row& latin = keyboard_layout::kLatinRows[r];
    for (const std::u32string_view keys :
         {latin.normal, latin.shifted, keyboard_layout::kRussianRows[r].normal}) {
      if (const auto at = keys.find(c); at != std::u32string_view::npos) {
        const int scan = latin.first_scan + static_cast<int>(at);
        // Alt with the digit row gives codes of its own: Alt+1 0x78 .. Alt+= 0x83.
        return static_cast<std::uint8_t>(r == 0 ? scan + 0x76 : scan);
      }
    }
  }
  switch (c) {
    case keys::kEsc:
      return 1;
    case keys::kBackspace:
    case 127:
      return 14;
    case keys::kEnter:
      return 28;
    case keys::kTab:
      return 165;
    default:
      return 0;
  }
}

}  // namespace

void TerminalDevice::Impl::define_keypad_keys() {
  for (std::size_t i = 0; i < std::size(kKeypadKeys); ++i)
    if (key_defined(kKeypadKeys[i].sequence) == 0)
      define_key(kKeypadKeys[i].sequence, kOwnKeyBase + static_cast<int>(i));
}

// A key as the console queues it: CP866 for characters, 0 and a scan code for the others.
// Ctrl+C is the break key, Ctrl+Z the suspend key.
void TerminalDevice::Impl::push_char(wint_t c, KeyQueue* keys) {
  if (c == 3) {
    break_pending = true;
    return;
  }
  if (c == 26 && own_process) {  // Ctrl+Z; a host program keeps its own job control
    g_stop_request = kStopJob;
    return;
  }
  if (keys == nullptr) return;
  if (c == 0) {  // Ctrl+2 on the old keyboard
    keys->push(0);
    keys->push(3);
  } else if (c == 127) {
    keys->push(keys::kBackspace);
  } else if (auto code = cp866::from_unicode(static_cast<char32_t>(c))) {
    keys->push(*code);
  }
}

void TerminalDevice::Impl::push_function_key(int key, KeyQueue* keys) {
  if (keys == nullptr) return;
  if (key >= kOwnKeyBase && key < kOwnKeyBase + static_cast<int>(std::size(kKeypadKeys))) {
    keys->push(kKeypadKeys[key - kOwnKeyBase].code);
  } else if (key == KEY_BACKSPACE) {
    keys->push(keys::kBackspace);
  } else if (key == KEY_ENTER) {
    keys->push(keys::kEnter);
  } else if (const std::uint8_t scan = scan_code_of(key); scan != 0) {
    keys->push(0);
    keys->push(scan);
  }
}

// Reads all waiting input; with keys null (the too-small wait) keys are dropped.
// Terminals send Alt+key as Esc and the key's byte at once: curses has then waited the Esc
// delay and holds that byte already, while a lone Esc comes alone.
void TerminalDevice::Impl::read_keys(KeyQueue* keys) {
  wint_t ch;
  int kind;
  while ((kind = wget_wch(stdscr, &ch)) != ERR) {
    if (kind == OK && ch == keys::kEsc) {
      wint_t next;
      const int next_kind = wget_wch(stdscr, &next);
      if (next_kind == ERR) {
        push_char(ch, keys);
        continue;
      }
      if (next_kind == OK) {
        const std::uint8_t scan = alt_scan_code(static_cast<char32_t>(next));
        if (scan != 0 && keys) {
          keys->push(0);
          keys->push(scan);
        } else if (scan == 0) {
          push_char(next, keys);  // no Alt code for it: the key alone
        }
        continue;
      }
      ch = next;  // Alt with a cursor or function key: the key alone
      kind = next_kind;
    }
    if (kind == OK) {
      push_char(ch, keys);
    } else {
      push_function_key(static_cast<int>(ch), keys);
    }
  }
}

}  // namespace typer
