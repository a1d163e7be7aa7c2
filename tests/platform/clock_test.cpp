/*
 * Checks the tick counter's wrap at 32 bits under a fake clock that Sleep moves on, and the
 * conversion of file times to and from Unix seconds.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

TEST(Clock, FakeTicksAdvanceBySleepAndWrap) {
  SetFakeTickCount(true, 0xFFFFFFF0u);
  uint32_t start = GetTickCount();
  // 0xFFFFFFF0 plus 0x20 passes 2^32 and leaves 0x10, so now is below start.
  Sleep(0x20);
  uint32_t now = GetTickCount();
  EXPECT_EQ(now, 0x10u);
  EXPECT_EQ(now - start, 0x20u);  // unsigned difference survives the wrap
  SetFakeTickCount(false, 0);
}

TEST(Clock, FileTimesConvertAndCompare) {
  FILETIME a = FileTimeFromUnix(0);
  // 1 January 1970 is 116444736000000000 hundred-nanosecond units after 1601.
  uint64_t raw = (static_cast<uint64_t>(a.dwHighDateTime) << 32) | a.dwLowDateTime;
  EXPECT_EQ(raw, 116444736000000000ULL);
  FILETIME b = FileTimeFromUnix(1);
  EXPECT_EQ(CompareFileTime(&a, &b), -1);
  EXPECT_EQ(CompareFileTime(&b, &a), 1);
  EXPECT_EQ(CompareFileTime(&a, &a), 0);
  EXPECT_EQ(UnixFromFileTime(b), 1);
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  SYSTEMTIME st;
  ASSERT_EQ(FileTimeToSystemTime(&now, &st), 1);
  EXPECT_GE(st.wYear, 2024);
}
