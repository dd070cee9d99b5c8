// The wall clock and a sleep, from the standard library on every platform.
#include "base/clock.h"

#include <chrono>
#include <thread>

// The number of seconds after which ReadClock wraps back to zero.
constexpr double CLOCK_PERIOD = 10000000.0;

double ReadClock() {
  using namespace std::chrono;
  const long long ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  // ms 1234 gives 1 + 0.234 = 1.234.
  return (double)(ms / 1000 % 10000000) + (double)(ms % 1000) / 1000.0;
}

double ElapsedBetween(double start, double now) {
  double elapsed = now - start;
  // Adding the period undoes one wrap: start 9999999.5 and now 0.5 give 1.0.
  if (elapsed < 0) elapsed += CLOCK_PERIOD;
  return elapsed;
}

double ElapsedSince(double start) { return ElapsedBetween(start, ReadClock()); }

void SleepMilliseconds(int ms) {
  // Zero or negative returns without sleeping.
  if (ms <= 0) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
