/*
 * Provides Windows-style time calls over the C++ clocks: a millisecond tick count, sleeping, and
 * FILETIME values in 100 ns units since 1601. Ticks and system time can be faked independently of
 * each other. While ticks are faked, Sleep advances them instead of waiting.
 */
#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace {

std::atomic<bool> fakeEnabled{false};
std::atomic<uint32_t> fakeTicks{0};

// Seconds between 1 January 1601 and 1 January 1970.
constexpr int64_t kEpochDifference = 11644473600LL;

}  // namespace

uint32_t GetTickCount() {
  if (fakeEnabled.load()) return fakeTicks.load();
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  // Keeping the low 32 bits makes the count wrap after about 49.7 days; unsigned subtraction still
  // gives the right elapsed time across one wrap.
  return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

void Sleep(uint32_t ms) {
  if (fakeEnabled.load()) {
    fakeTicks.fetch_add(ms);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SetFakeTickCount(bool enabled, uint32_t ms) {
  // The value is stored before the switch, so a thread that sees the fake clock enabled does not
  // read an older count.
  fakeTicks.store(ms);
  fakeEnabled.store(enabled);
}

FILETIME FileTimeFromUnix(int64_t seconds, uint32_t nanoseconds) {
  // Unix second 0 gives 116444736000000000; a remainder below 100 ns is dropped.
  uint64_t t = static_cast<uint64_t>(seconds + kEpochDifference) * 10000000ULL + nanoseconds / 100;
  return FILETIME{static_cast<uint32_t>(t), static_cast<uint32_t>(t >> 32)};
}

int64_t UnixFromFileTime(const FILETIME& time) {
  uint64_t t = (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  return static_cast<int64_t>(t / 10000000ULL) - kEpochDifference;
}

namespace {
bool fakeSystemTimeOn = false;
FILETIME fakeSystemTime{};
}  // namespace

void SetFakeSystemTime(bool enabled, FILETIME time) {
  fakeSystemTimeOn = enabled;
  fakeSystemTime = time;
}

void GetSystemTimeAsFileTime(FILETIME* out) {
  if (fakeSystemTimeOn) {
    *out = fakeSystemTime;
    return;
  }
  using namespace std::chrono;
  auto ns = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
  *out = FileTimeFromUnix(ns / 1000000000LL, static_cast<uint32_t>(ns % 1000000000LL));
}

int FileTimeToSystemTime(const FILETIME* time, SYSTEMTIME* out) {
  uint64_t t = (static_cast<uint64_t>(time->dwHighDateTime) << 32) | time->dwLowDateTime;
  // The upper half of the range is refused, as Windows does.
  if (t >> 63) return 0;
  time_t seconds = static_cast<time_t>(static_cast<int64_t>(t / 10000000ULL) - kEpochDifference);
  struct tm parts;
  if (!gmtime_r(&seconds, &parts)) return 0;
  // struct tm counts years from 1900 and months from 0: 100 and 0 become January 2000.
  out->wYear = static_cast<uint16_t>(parts.tm_year + 1900);
  out->wMonth = static_cast<uint16_t>(parts.tm_mon + 1);
  out->wDayOfWeek = static_cast<uint16_t>(parts.tm_wday);
  out->wDay = static_cast<uint16_t>(parts.tm_mday);
  out->wHour = static_cast<uint16_t>(parts.tm_hour);
  out->wMinute = static_cast<uint16_t>(parts.tm_min);
  out->wSecond = static_cast<uint16_t>(parts.tm_sec);
  // For t = 12345678, t / 10000 is 1234 whole milliseconds, which leaves 234 within the second.
  out->wMilliseconds = static_cast<uint16_t>((t / 10000ULL) % 1000ULL);
  return 1;
}

int CompareFileTime(const FILETIME* a, const FILETIME* b) {
  uint64_t ta = (static_cast<uint64_t>(a->dwHighDateTime) << 32) | a->dwLowDateTime;
  uint64_t tb = (static_cast<uint64_t>(b->dwHighDateTime) << 32) | b->dwLowDateTime;
  return ta < tb ? -1 : (ta > tb ? 1 : 0);
}
