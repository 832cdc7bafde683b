// clock.h -- DELAY: waits whole ticks of the old PC clock, 18.20648193359375 a second, so the
// editor's 0.01 and 0.02 second pauses wait no time at all (they are animation steps).
#pragma once

#include "backend.h"

namespace zgr::rt {

inline constexpr double kTicksPerSecond = 18.20648193359375;

// Ticks DELAY waits for a pause of s seconds (0..86400).
int delay_ticks(double seconds);

class Clock {
 public:
  Clock(Backend& backend, const DisplayMemory& screen) : backend_(backend), screen_(screen) {}
  void DELAY(double seconds);

 private:
  Backend& backend_;
  const DisplayMemory& screen_;
};

}  // namespace zgr::rt
