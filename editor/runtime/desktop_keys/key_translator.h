// key_translator.h -- turns the desktop's key and text events into the PC keyboard's KeyEvents:
// pairs each key-down with the text the layout typed for it, keeps the Insert state, and lets
// go of held keys when the window loses focus. Used by the SDL window and the browser page;
// free of SDL types.
//
// Caps Lock is taken from the letters the layout types, not from the desktop's flag: a desktop
// that switches layouts with the Caps Lock key may report the lock on while its letters come
// in their normal case. The desktop's flag counts only until the first letter shows the truth.
#pragma once

#include <bitset>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/desktop_keys/xt_keys.h"
#include "runtime/key_event.h"
#include "runtime/keymap.h"

namespace zgr::rt::desktop_keys {

class KeyTranslator {
 public:
  // Events in arrival order. A key-down waits for the text that may follow it in the same pump.
  void key_down(int hid_usage, const Modifiers& mods, bool repeat);
  void key_up(int hid_usage, const Modifiers& mods);
  // A key found already down when the window got the focus (Alt of the Alt+Tab that brought
  // the user here): held from now on, its release will come, but it was never pressed here.
  void key_found_down(int hid_usage, const Modifiers& mods);
  void text(std::string_view utf8);
  // Releases every held key (the desktop will not tell us when they go up).
  void focus_lost();
  // End of a pump: a key-down still waiting for text goes out without it.
  void flush();

  // The KeyEvents made so far, oldest first; clears them.
  std::vector<KeyEvent> take();

  // The layout the desktop types in, as its last letter showed (Latin until then). Gives the
  // characters of keys that bring no text: Ctrl combinations, keypad and cursor keys.
  Layout layout() const { return layout_; }

 private:
  struct Pending {
    int hid = 0;
    KeyEvent event;
    bool gray = false;
    std::u32string text;
  };
  Modifiers with_held_keys(Modifiers m) const;
  std::uint8_t shift_byte(const Modifiers& m) const;
  void learn_caps_lock(KeyEvent& e, char32_t letter);
  void emit_pending();
  void emit_text(char32_t ch);

  std::optional<Pending> pending_;
  std::bitset<256> held_;  // by HID usage, so left and right Ctrl are told apart
  bool insert_ = false;
  std::uint8_t shift_ = 0;  // flags of the last key event, for text that comes without a key
  Layout layout_ = Layout::Latin;
  std::optional<bool> caps_lock_;  // as the last typed letter showed it
  std::vector<KeyEvent> out_;
};

}  // namespace zgr::rt::desktop_keys
