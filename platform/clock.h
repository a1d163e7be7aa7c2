// Millisecond clock, sleep and system time.
//
// Stands in for the tick count of the operating system: a 32-bit count of
// milliseconds that wraps after about 49.7 days, so callers subtract ticks
// as unsigned values. Tests replace the source with a settable clock.
#pragma once
#include <cstdint>

// Milliseconds since an arbitrary start, wrapping at 2^32.
uint32_t GetTickCount();

// Blocks the calling thread for at least the given number of milliseconds.
void Sleep(uint32_t ms);

// 100-nanosecond intervals since 1 January 1601 (UTC), split as the
// operating system's FILETIME record: low 32 bits first.
struct FILETIME {
  uint32_t dwLowDateTime;
  uint32_t dwHighDateTime;
};

// Calendar time in UTC, as FileTimeToSystemTime gives it.
struct SYSTEMTIME {
  uint16_t wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};

// The present time as a FILETIME.
void GetSystemTimeAsFileTime(FILETIME* out);

// Converts a FILETIME to calendar time in UTC; returns 1, or 0 when the
// time is out of range.
int FileTimeToSystemTime(const FILETIME* time, SYSTEMTIME* out);

// -1 when a is earlier than b, 0 when equal, 1 when later.
int CompareFileTime(const FILETIME* a, const FILETIME* b);

// FILETIME from seconds since 1970 (UTC), and back.
FILETIME FileTimeFromUnix(int64_t seconds, uint32_t nanoseconds = 0);
int64_t UnixFromFileTime(const FILETIME& time);

// Test hook: while enabled, GetSystemTimeAsFileTime returns this time.
void SetFakeSystemTime(bool enabled, FILETIME time);

// Test hook: while set, GetTickCount returns this value and Sleep only
// advances it. Pass nullptr-equivalent (SetFakeTickCount(false, 0)) to
// return to the real clock.
void SetFakeTickCount(bool enabled, uint32_t ms);
