/*
 * Plays a ring of numbered stereo frames through the audio device and checks what comes out and
 * how many frames are counted. Two tests pull the sound by hand, so their results are exact, and
 * two open SDL's drivers, which run on their own time and have to be polled. The device is one
 * shared piece of state, so a test that opened it closes it again and undoes a switch to the
 * manual device.
 */
#include "platform/audio.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "support/temp_folder.h"

namespace {

constexpr int kFrames = 1000;

// Frame i holds i on the left and -i on the right, so a sample names the frame it came from and a
// swap of the channels would show.
std::vector<int16_t> CountingRing() {
  std::vector<int16_t> ring(kFrames * 2);
  for (int i = 0; i < kFrames; ++i) {
    ring[i * 2] = static_cast<int16_t>(i);
    ring[i * 2 + 1] = static_cast<int16_t>(-i);
  }
  return ring;
}

}  // namespace

TEST(AudioDevice, ManualDevicePlaysTheRingInALoopAndCountsFrames) {
  std::vector<int16_t> ring = CountingRing();
  SetManualAudioDevice(true);
  ASSERT_EQ(AudioOpen(ring.data(), kFrames), 1);
  EXPECT_EQ(AudioOpen(ring.data(), kFrames), 0) << "one device at a time";
  uint64_t played = 0;
  EXPECT_EQ(AudioGetPosition(&played), 0) << "not playing before the start";

  std::vector<int16_t> out(2 * 1500);
  PullManualAudio(out.data(), 1500);
  EXPECT_EQ(out[2 * 10], 0) << "silence before the start";

  ASSERT_EQ(AudioStart(), 1);
  PullManualAudio(out.data(), 1500);  // plays past the ring's end and wraps
  ASSERT_EQ(AudioGetPosition(&played), 1);
  EXPECT_EQ(played, 1500u);
  // The ring has 1000 frames, so frame 999 is its last, frame 1000 is ring frame 0 again and frame
  // 1499 is ring frame 499.
  EXPECT_EQ(out[2 * 999], 999);
  EXPECT_EQ(out[2 * 999 + 1], -999);
  EXPECT_EQ(out[2 * 1000], 0);
  EXPECT_EQ(out[2 * 1499], 499);

  EXPECT_EQ(AudioReset(), 1);
  EXPECT_EQ(AudioGetPosition(&played), 0);
  AudioClose();
  EXPECT_FALSE(AudioIsOpen());
  EXPECT_EQ(AudioStart(), 0);
  SetManualAudioDevice(false);
}

TEST(AudioDevice, PlayedCountGoesOnPastEveryThirtyTwoBitLimit) {
  std::vector<int16_t> ring = CountingRing();
  SetManualAudioDevice(true);
  ASSERT_EQ(AudioOpen(ring.data(), kFrames), 1);
  ASSERT_EQ(AudioStart(), 1);
  // 2^30 frames are 2^32 bytes: a byte count of 32 bits would wrap here.
  const uint64_t nearWrap = (1ull << 30) - 7;
  // Starts 7 frames below 2^30, at 1073741817, so the 14 frames pulled cross the limit midway and
  // should read 817 to 830.
  SetAudioPositionForTest(nearWrap);
  std::vector<int16_t> out(2 * 14);
  PullManualAudio(out.data(), 14);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(out[2 * i], static_cast<int16_t>((nearWrap + i) % kFrames));
  uint64_t played = 0;
  ASSERT_EQ(AudioGetPosition(&played), 1);
  EXPECT_EQ(played, nearWrap + 14);
  AudioClose();
  SetManualAudioDevice(false);
}

TEST(AudioDevice, SdlDummyDeviceAdvancesOnItsOwn) {
  std::vector<int16_t> ring = CountingRing();
  if (!AudioOpen(ring.data(), kFrames)) GTEST_SKIP() << "no SDL audio driver";
  ASSERT_EQ(AudioStart(), 1);
  uint64_t played = 0;
  for (int i = 0; i < 200 && played == 0; ++i) {
    Sleep(10);
    AudioGetPosition(&played);
  }
  EXPECT_GT(played, 0u);
  EXPECT_EQ(AudioReset(), 1);
  AudioClose();
}

TEST(AudioDevice, DiskDriverRecordsWhatThePlayerCopiedFromTheRing) {
  TempFolder dir;
  std::string file = dir.path() + "/played.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  std::vector<int16_t> ring = CountingRing();
  bool opened = AudioOpen(ring.data(), kFrames) == 1;
  if (opened) {
    AudioStart();
    uint64_t played = 0;
    for (int i = 0; i < 300 && played < 3000; ++i) {
      Sleep(10);
      AudioGetPosition(&played);
    }
    AudioClose();
  }
  // This comes before the skip below, which returns from the test and would leave the disk driver
  // chosen for later tests.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (!opened) GTEST_SKIP() << "no SDL disk audio driver";
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 4u * 2500);
  // The recording may begin with silence from before the start; after that
  // the frames count up through the ring and wrap.
  auto left = [&](size_t f) {
    return static_cast<int16_t>(static_cast<uint8_t>(bytes[f * 4]) | (static_cast<uint8_t>(bytes[f * 4 + 1]) << 8));
  };
  // Ring frame 0 is zero on the left just like silence, so the search stops at the zero that has a
  // 1 after it.
  size_t first = 0;
  while (first < bytes.size() / 4 && left(first) == 0 && left(first + 1) != 1) ++first;
  ASSERT_LT(first + 2500, bytes.size() / 4);
  for (size_t f = 0; f < 2500; ++f) ASSERT_EQ(left(first + f), static_cast<int16_t>(f % kFrames)) << f;
}
