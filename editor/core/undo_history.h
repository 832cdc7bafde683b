// undo_history.h -- one screen bank's undo and redo: the pictures the bank went through, kept as
// the bytes of display memory each step changed. The editor's undo steps (core/undo_steps.h)
// record into it at command boundaries; it knows nothing of commands or of the screen.
//
// Memory: a step keeps the runs of bytes it changed (XOR of before and after, so one record
// serves undo and redo) and 4 bytes a run; a step is never more than one screen (16,388 bytes of
// runs). A history keeps at least kMinSteps steps, more while they fit in kByteBudget, and never
// more than kByteBudget bytes of steps, besides its own copy of the picture (16 KB).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "runtime/display_memory.h"

namespace zgr {

// The line command's state, which belongs to the picture it marks (the start dot is in it).
struct PendingLine {
  bool pending = false;
  int x = 0, y = 0, colour = 0;
  bool operator==(const PendingLine&) const = default;
};

class UndoHistory {
 public:
  static constexpr std::size_t kMinSteps = 100;
  struct Step {
    std::vector<std::uint8_t> runs;  // [offset u16][length u16][length XOR bytes], repeated
    PendingLine before, after;
  };
  // What one step costs at most: a whole screen of runs and the step itself.
  static constexpr std::size_t kMaxStepBytes = rt::kDisplayBytes + 4 + sizeof(Step);
  static constexpr std::size_t kByteBudget = kMinSteps * kMaxStepBytes;

  // Starts over from this picture, with no steps; it counts as saved.
  void start(const rt::DisplayMemory& picture, const PendingLine& line);
  bool started() const { return started_; }

  // The picture and line as last recorded, undone to or redone to.
  const rt::DisplayMemory& picture() const { return picture_; }
  const PendingLine& line() const { return line_; }

  // True when `picture` is not the one last recorded.
  bool differs(const rt::DisplayMemory& picture) const { return picture != picture_; }

  // The way from the last picture to this one becomes a step, and the steps that could be redone
  // are forgotten; an unchanged picture makes no step and only takes the line. Returns true for a
  // new step. An unstarted history starts here instead.
  bool record(const rt::DisplayMemory& picture, const PendingLine& line);

  // One step back or forward; false when there is none. picture() and line() then tell where.
  bool undo();
  bool redo();

  std::size_t undo_steps() const { return position_; }
  std::size_t redo_steps() const { return steps_.size() - position_; }
  // Bytes the steps take (runs, step records); the picture's copy is not counted.
  std::size_t bytes() const { return bytes_; }

  // The picture as it is now is in a file (saved or loaded).
  void mark_saved() { saved_at_ = static_cast<long long>(dropped_ + position_); }
  // True when the picture is not the one last saved or loaded (or started from).
  bool unsaved() const { return saved_at_ != static_cast<long long>(dropped_ + position_); }

 private:
  static std::size_t cost(const Step& step) { return sizeof(Step) + step.runs.capacity(); }
  void apply(const Step& step);
  void drop_oldest();

  bool started_ = false;
  rt::DisplayMemory picture_{};
  PendingLine line_;
  std::deque<Step> steps_;  // [0, position_) can be undone, the rest redone
  std::size_t position_ = 0;
  std::size_t dropped_ = 0;  // steps dropped from the front: states keep their numbers
  std::size_t bytes_ = 0;
  long long saved_at_ = 0;  // number of the saved state, -1 when it can no longer be reached
  std::vector<std::uint8_t> scratch_;
};

}  // namespace zgr
