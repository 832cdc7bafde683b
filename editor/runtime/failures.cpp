/*
 * Counts each failure first, then returns, throws or runs the handler, which it marks as running.
 */
#include "failures.h"

namespace zgr::rt {

void Failures::raise(int number) {
  ++raised_;
  if (depth_ > 0 && survivable_ > 0) return;
  if (!handler_ || depth_ > 0) throw FatalFailure{number};
  ++depth_;
  struct Leave {
    int& d;
    ~Leave() { --d; }
  } leave{depth_};
  handler_(number);
}

}  // namespace zgr::rt
