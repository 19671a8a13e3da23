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

// The local date and time now. Returns 0.
int GetLocalDateTime(DateTimeRecord* out);

// Converts a file time (100 ns units since 1601-01-01 UTC, as stored in
// archives) to the local date and time. Returns 0, or -1 for a null out.
int FileTimeToDateTime(std::uint64_t fileTime, DateTimeRecord* out);
