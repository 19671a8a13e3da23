// The millisecond clock (real or virtual) and local date and time.
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "platform/backend_state.h"

void FillLocalDateTime(std::time_t t, DateTimeRecord* out) {
  std::tm local;
  localtime_r(&t, &local);
  *out = DateTimeRecord{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                        local.tm_hour, local.tm_min, local.tm_sec};
}

int GetMilliseconds() {
  if (headless.selected) {
    // The virtual clock moves only when read, so a busy-wait on it always ends
    // and a run takes the same course however fast the machine is.
    headless.clockMs = (headless.clockMs + 1) & 0x7FFFFFFF;
    return headless.clockMs;
  }
  return static_cast<int>((SDL_GetTicks() - backend.startTicks) & 0x7FFFFFFF);
}

namespace {
long long headlessSleepRequests = 0;
}  // namespace

void SleepMilliseconds(int ms) {
  if (ms <= 0) return;
  if (headless.selected) {
    headlessSleepRequests += ms;
    return;
  }
  SDL_Delay(static_cast<Uint32>(ms));
}

void SleepMicroseconds(int us) {
  if (us <= 0 || headless.selected) return;
  std::this_thread::sleep_for(std::chrono::microseconds(us));
}

long long GetHeadlessSleepRequests() { return headlessSleepRequests; }

int GetLocalDateTime(DateTimeRecord* out) {
  if (!out) return -1;
  FillLocalDateTime(std::time(nullptr), out);
  return 0;
}

int FileTimeToDateTime(std::uint64_t fileTime, DateTimeRecord* out) {
  if (!out) return -1;
  // 100 ns ticks since 1601-01-01; 11644473600 s lie between 1601 and 1970.
  const std::int64_t seconds = static_cast<std::int64_t>(fileTime / 10000000ULL) - 11644473600LL;
  FillLocalDateTime(static_cast<std::time_t>(seconds), out);
  return 0;
}
