#include "core/undo_history.h"

#include <cstring>

namespace zgr {

namespace {

// A gap of unchanged bytes shorter than a run's header is cheaper kept inside the run.
constexpr int kMergeGap = 4;

void put_u16(std::vector<std::uint8_t>& out, int value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

int get_u16(const std::uint8_t* p) {
  return p[0] | (p[1] << 8);
}

// The first byte at or after `from` where a and b differ, or kDisplayBytes. Equal stretches are
// skipped eight bytes at a time: most steps change a small part of the screen.
int next_difference(const rt::DisplayMemory& a, const rt::DisplayMemory& b, int from) {
  int i = from;
  while (i % 8 != 0 && i < rt::kDisplayBytes && a[i] == b[i]) ++i;
  while (i + 8 <= rt::kDisplayBytes) {
    std::uint64_t x = 0, y = 0;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) break;
    i += 8;
  }
  while (i < rt::kDisplayBytes && a[i] == b[i]) ++i;
  return i;
}

}  // namespace

void UndoHistory::start(const rt::DisplayMemory& picture, const PendingLine& line) {
  started_ = true;
  picture_ = picture;
  line_ = line;
  steps_.clear();
  position_ = 0;
  dropped_ = 0;
  bytes_ = 0;
  saved_at_ = 0;
}

bool UndoHistory::record(const rt::DisplayMemory& picture, const PendingLine& line) {
  if (!started_) {
    start(picture, line);
    return false;
  }
  int i = next_difference(picture_, picture, 0);
  if (i == rt::kDisplayBytes) {
    line_ = line;
    return false;
  }
  scratch_.clear();
  while (i < rt::kDisplayBytes) {
    // A run ends at the first gap of more than kMergeGap unchanged bytes.
    int end = i + 1;
    for (;;) {
      const int next = next_difference(picture_, picture, end);
      if (next == rt::kDisplayBytes || next - end > kMergeGap) break;
      end = next + 1;
    }
    put_u16(scratch_, i);
    put_u16(scratch_, end - i);
    for (int k = i; k < end; ++k) scratch_.push_back(picture_[k] ^ picture[k]);
    i = next_difference(picture_, picture, end);
  }
  // The steps that could be redone go; so does the saved state, if it was one of them.
  while (steps_.size() > position_) {
    bytes_ -= cost(steps_.back());
    steps_.pop_back();
  }
  if (saved_at_ > static_cast<long long>(dropped_ + position_)) saved_at_ = -1;
  Step step{std::vector<std::uint8_t>(scratch_.begin(), scratch_.end()), line_, line};
  bytes_ += cost(step);
  steps_.push_back(std::move(step));
  ++position_;
  picture_ = picture;
  line_ = line;
  while (steps_.size() > kMinSteps && bytes_ > kByteBudget) drop_oldest();
  return true;
}

void UndoHistory::drop_oldest() {
  bytes_ -= cost(steps_.front());
  steps_.pop_front();
  --position_;
  ++dropped_;
}

void UndoHistory::apply(const Step& step) {
  const std::uint8_t* p = step.runs.data();
  const std::uint8_t* end = p + step.runs.size();
  while (p < end) {
    const int offset = get_u16(p), length = get_u16(p + 2);
    p += 4;
    for (int k = 0; k < length; ++k) picture_[offset + k] ^= p[k];
    p += length;
  }
}

bool UndoHistory::undo() {
  if (position_ == 0) return false;
  const Step& step = steps_[--position_];
  apply(step);
  line_ = step.before;
  return true;
}

bool UndoHistory::redo() {
  if (position_ == steps_.size()) return false;
  const Step& step = steps_[position_++];
  apply(step);
  line_ = step.after;
  return true;
}

}  // namespace zgr
