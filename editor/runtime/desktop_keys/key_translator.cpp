#include "runtime/desktop_keys/key_translator.h"

#include "cp866.h"

namespace zgr::rt::desktop_keys {

namespace {

constexpr std::uint8_t kCtrlAlt = shift::kCtrl | shift::kAlt;

bool is_latin_letter(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}
bool is_cyrillic_letter(char32_t c) {
  return c >= 0x0400 && c <= 0x04FF;
}
// Capitals of the two alphabets the layouts type (Ё and the other U+0400..U+040F included).
bool is_capital(char32_t c) {
  return (c >= U'A' && c <= U'Z') || (c >= 0x0400 && c <= 0x042F);
}

// HID usages of the modifier keys.
constexpr int kLeftCtrl = 224, kLeftShift = 225, kLeftAlt = 226, kRightCtrl = 228,
              kRightShift = 229, kRightAlt = 230;

}  // namespace

void KeyTranslator::key_down(int hid_usage, const Modifiers& mods, bool repeat) {
  emit_pending();
  if (hid_usage < 0 || hid_usage >= static_cast<int>(held_.size())) return;
  // The BIOS ignores the typematic repeat of Insert, so holding it toggles once.
  if (!repeat && acts_as_insert(hid_usage, mods)) insert_ = !insert_;
  held_[hid_usage] = true;
  const Modifiers m = with_held_keys(mods);
  Pending p;
  p.hid = hid_usage;
  p.gray = is_gray_key(hid_usage);
  p.event.scan = xt_scan_code(hid_usage);
  p.event.pressed = true;
  p.event.shift = shift_ = shift_byte(m);
  pending_ = p;
}

void KeyTranslator::key_found_down(int hid_usage, const Modifiers& mods) {
  emit_pending();
  if (hid_usage < 0 || hid_usage >= static_cast<int>(held_.size())) return;
  held_[hid_usage] = true;
  shift_ = shift_byte(with_held_keys(mods));
}

void KeyTranslator::key_up(int hid_usage, const Modifiers& mods) {
  emit_pending();
  if (hid_usage < 0 || hid_usage >= static_cast<int>(held_.size()) || !held_[hid_usage]) return;
  held_[hid_usage] = false;
  shift_ = shift_byte(with_held_keys(mods));
  if (const std::uint8_t scan = xt_scan_code(hid_usage)) {
    KeyEvent e;
    e.scan = scan;
    e.pressed = false;
    e.shift = shift_;
    out_.push_back(e);
  }
}

void KeyTranslator::text(std::string_view utf8) {
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::optional<char32_t> ch = cp866::next_utf8(utf8, pos);
    if (!ch) continue;
    if (pending_)
      pending_->text.push_back(*ch);
    else
      emit_text(*ch);
  }
}

void KeyTranslator::focus_lost() {
  emit_pending();
  shift_ &= shift::kScrollLock | shift::kNumLock | shift::kCapsLock | shift::kInsert;
  for (std::size_t hid = 0; hid < held_.size(); ++hid) {
    if (!held_[hid]) continue;
    held_[hid] = false;
    if (const std::uint8_t scan = xt_scan_code(static_cast<int>(hid))) {
      KeyEvent e;
      e.scan = scan;
      e.pressed = false;
      e.shift = shift_;
      out_.push_back(e);
    }
  }
}

// The desktop may leave a held modifier out of its flags (AltGr comes as a level shift, not as
// Alt); the BIOS set the flag for every modifier key that is down.
Modifiers KeyTranslator::with_held_keys(Modifiers m) const {
  m.left_shift = m.left_shift || held_[kLeftShift];
  m.right_shift = m.right_shift || held_[kRightShift];
  m.ctrl = m.ctrl || held_[kLeftCtrl] || held_[kRightCtrl];
  m.alt = m.alt || held_[kLeftAlt] || held_[kRightAlt];
  return m;
}

std::uint8_t KeyTranslator::shift_byte(const Modifiers& m) const {
  Modifiers locks = m;
  if (caps_lock_) locks.caps_lock = *caps_lock_;
  return bios_shift_byte(locks, insert_);
}

// A letter typed without Ctrl or Alt is a capital exactly when Shift xor Caps Lock: its case
// tells the lock's real state.
void KeyTranslator::learn_caps_lock(KeyEvent& e, char32_t letter) {
  if (e.shift & kCtrlAlt) return;
  const bool shifted = (e.shift & (shift::kLeftShift | shift::kRightShift)) != 0;
  caps_lock_ = is_capital(letter) != shifted;
  const std::uint8_t caps = *caps_lock_ ? shift::kCapsLock : 0;
  e.shift = static_cast<std::uint8_t>((e.shift & ~shift::kCapsLock) | caps);
  shift_ = static_cast<std::uint8_t>((shift_ & ~shift::kCapsLock) | caps);
}

void KeyTranslator::flush() {
  emit_pending();
}

std::vector<KeyEvent> KeyTranslator::take() {
  std::vector<KeyEvent> events;
  events.swap(out_);
  return events;
}

void KeyTranslator::emit_pending() {
  if (!pending_) return;
  Pending p = std::move(*pending_);
  pending_.reset();
  KeyEvent& e = p.event;
  if (e.scan == 0) {  // a key the PC lacked: only its text counts
    for (char32_t ch : p.text) emit_text(ch);
    return;
  }
  std::optional<std::uint8_t> typed;
  if (!p.text.empty()) {
    const char32_t first = p.text.front();
    if (is_latin_letter(first)) layout_ = Layout::Latin;
    if (is_cyrillic_letter(first)) layout_ = Layout::Russian;
    if (is_latin_letter(first) || is_cyrillic_letter(first)) learn_caps_lock(e, first);
    typed = cp866::from_unicode(first);
  }
  // With Ctrl or Alt a DOS driver decides by key position (control codes, or 0); so it does
  // for keys that bring no text. Otherwise the desktop's layout has typed the character.
  const std::uint8_t plain_shift = e.shift & ~kCtrlAlt;
  e.plain_character = typed ? *typed : key_character(layout_, e.scan, plain_shift, p.gray);
  e.character =
      (e.shift & kCtrlAlt) ? key_character(layout_, e.scan, e.shift, p.gray) : e.plain_character;
  out_.push_back(e);
  for (std::size_t i = 1; i < p.text.size(); ++i) emit_text(p.text[i]);
}

void KeyTranslator::emit_text(char32_t ch) {
  const std::optional<std::uint8_t> c = cp866::from_unicode(ch);
  if (!c) return;
  KeyEvent e;
  e.scan = 0;
  e.pressed = true;
  e.shift = shift_;
  e.character = e.plain_character = *c;
  out_.push_back(e);
}

}  // namespace zgr::rt::desktop_keys
