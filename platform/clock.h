#pragma once
// The millisecond clock and the local date and time.

#include <cstdint>

struct DateTimeRecord {
  int year;    // e.g. 2024
  int month;   // 1-12
  int day;     // 1-31
  int hour;    // 0-23
  int minute;  // 0-59
  int second;  // 0-59
};

// Milliseconds since the library started (wraps after about 24 days).
// Headless: a virtual clock that advances 1 ms per call, so busy-waits end.
int GetMilliseconds();

// Lets about ms milliseconds pass without using the CPU (the OS may wake the
// caller a little late, so a frame's wait sleeps only part of it). Headless:
// returns at once, the virtual clock untouched (a run never really waits),
// and only adds ms to the tally GetHeadlessSleepRequests reports.
void SleepMilliseconds(int ms);
// The same for a fraction of a millisecond: the short naps with which a
// frame's wait passes its last millisecond. Headless: returns at once and
// adds nothing to the tally.
void SleepMicroseconds(int us);
// The total of the sleeps asked for in headless mode since the process began.
long long GetHeadlessSleepRequests();

// The local date and time now. Returns 0.
int GetLocalDateTime(DateTimeRecord* out);

// Converts a file time (100 ns units since 1601-01-01 UTC, as stored in
// archives) to the local date and time. Returns 0, or -1 for a null out.
int FileTimeToDateTime(std::uint64_t fileTime, DateTimeRecord* out);
