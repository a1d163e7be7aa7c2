/*
 * Tests loading sound samples with their table of flags and loop counts, and mixing them into the
 * ring. SetSample gives a sample known values, StartSound puts it on a channel with a left and a
 * right gain, and UpdateSound mixes the channels from SOUND_MIX_LEAD frames after the play
 * position. The tests then read the ring at that place. The loading tests write small files into a
 * temporary folder and check the sample table that results.
 */
#include "sound/sound_samples.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_folder.h"
#include "support/sound_test_support.h"

namespace {

// The frames mixed so far into a ring that started silent.
std::vector<int> LeftValues(int from, int count) {
  std::vector<int> v;
  for (int i = 0; i < count; ++i) v.push_back(RingLeft(from + i));
  return v;
}

// Builds a wave table file: an eight-byte header, a 32-bit count, then a 16-bit flags value and a
// 16-bit loop count per entry, low byte first. The count is independent of the number of entries,
// so a file can claim -5 or cover fewer than it holds.
std::string WaveInf(int version, int count, const std::vector<std::pair<int, int>>& entries) {
  std::string b = std::string("KVWINF") + '\0' + static_cast<char>(version);
  auto put32 = [&](int v) {
    for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto put16 = [&](int v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>((v >> 8) & 0xFF);
  };
  put32(count);
  for (auto [flags, loops] : entries) {
    put16(flags);
    put16(loops);
  }
  return b;
}

}  // namespace

// A known scene: the device has played 3000 frames; one button click at a
// press position of x = 0.8 and an error tone at the centre.
TEST(SoundSamples, KnownSceneIsMixedAtItsGainsAheadOfThePlayPosition) {
  ManualSound sound;
  SetSample(SAMPLE_BUTTON_CLICK, std::vector<int16_t>(100, 10000));
  SetSample(SAMPLE_ERROR, std::vector<int16_t>(50, -2000));
  sound.Play(3000);
  const float x = 0.8f;
  // The gains are 0.5 - 0.2 = 0.3 on the left and 0.5 + 0.2 = 0.7 on the right, so 10000 becomes
  // 3000 and 7000. The error tone adds -2000 * 0.5 = -1000 to both sides.
  StartSound(SAMPLE_BUTTON_CLICK, 0.5f - 0.25f * x, 0.5f + 0.25f * x);
  StartSound(SAMPLE_ERROR, 0.5f, 0.5f);
  UpdateSound();
  const int base = 3000 + SOUND_MIX_LEAD;  // 100 ms after the play position
  EXPECT_EQ(RingLeft(base - 1), 0);
  EXPECT_EQ(RingLeft(base), 3000 - 1000);
  EXPECT_EQ(RingRight(base), 7000 - 1000);
  EXPECT_EQ(RingLeft(base + 49), 2000);
  EXPECT_EQ(RingLeft(base + 50), 3000) << "the error tone has ended";
  EXPECT_EQ(RingRight(base + 99), 7000);
  EXPECT_EQ(RingLeft(base + 100), 0);
  EXPECT_EQ(SoundChannelCount, 0) << "both ended inside the mixed stretch";
  // What the device then plays is what was mixed.
  sound.Play(SOUND_MIX_LEAD);
  std::vector<int16_t> out = sound.Play(2);
  EXPECT_EQ(out[0], 2000);
  EXPECT_EQ(out[1], 6000);
}

TEST(SoundSamples, ChannelsMixOnlyUpTo200MsAheadAndContinueNextFrame) {
  ManualSound sound;
  SetSample(SAMPLE_WIND, std::vector<int16_t>(10000, 100), 0, 0);
  StartSound(SAMPLE_WIND, 1.0f, 1.0f);
  UpdateSound();
  EXPECT_EQ(RingLeft(SOUND_MIX_LEAD), 100);
  EXPECT_EQ(RingLeft(2 * SOUND_MIX_LEAD - 1), 100);
  EXPECT_EQ(RingLeft(2 * SOUND_MIX_LEAD), 0);
  UpdateSound();  // nothing more while the play position stands still
  EXPECT_EQ(RingLeft(2 * SOUND_MIX_LEAD - 1), 100);
  // After 441 frames the mixing limit moves on by 441 too. The channel carries on where it
  // stopped, so its position becomes the first stretch plus 441, with no gap or repeat.
  sound.Play(441);
  UpdateSound();
  EXPECT_EQ(RingLeft(2 * SOUND_MIX_LEAD + 440), 100);
  EXPECT_EQ(RingLeft(2 * SOUND_MIX_LEAD + 441), 0);
  EXPECT_EQ(SoundChannelTable[0].samplePosition, SOUND_MIX_LEAD + 441);
}

TEST(SoundSamples, NinthSoundIsIgnoredAndUnknownNumbersStartNothing) {
  ManualSound sound;
  // No update runs between the starts, so no channel is freed. The ninth sound is dropped and the
  // eight already held stay.
  for (int i = 0; i < 9; ++i) StartSound(SAMPLE_HORN1, 0.5f, 0.5f);
  EXPECT_EQ(SoundChannelCount, 8);
  StartSound(-1, 1.0f, 1.0f);
  StartSound(SOUND_SAMPLES, 1.0f, 1.0f);
  EXPECT_EQ(SoundChannelCount, 8);
}

TEST(SoundSamples, LoopCountsAndPingPong) {
  struct Case {
    const char* what;
    uint16_t flags;
    uint16_t loops;
    std::vector<int> expected;  // left values from the base on; 0 after the end
    bool ended;
  };
  // In the ping-pong case the last value is heard twice at the turn, and a loop count of 5 does
  // not add more passes: the sample ends after one run forward and one back.
  const Case cases[] = {
      {"plays once", 0, 1, {1, 2, 3, 0, 0}, true},
      {"loop count 2 plays twice", 0, 2, {1, 2, 3, 1, 2, 3, 0}, true},
      {"loop count 0 never ends", 0, 0, {1, 2, 3, 1, 2, 3, 1, 2, 3, 1}, false},
      {"ping-pong goes forward and back, then ends", SAMPLE_PING_PONG, 5, {1, 2, 3, 3, 2, 1, 0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new ManualSound for each case gives a silent ring, so zeros after the expected values
    // really mean that the sample has ended.
    ManualSound sound;
    SetSample(SAMPLE_MESSAGE, {1, 2, 3}, c.flags, c.loops);
    StartSound(SAMPLE_MESSAGE, 1.0f, 1.0f);
    UpdateSound();
    EXPECT_EQ(LeftValues(SOUND_MIX_LEAD, static_cast<int>(c.expected.size())), c.expected);
    EXPECT_EQ(SoundChannelCount, c.ended ? 0 : 1);
  }
}

TEST(SoundSamples, StereoSamplesFeedEachSideAndDropAnOddLastValue) {
  ManualSound sound;
  SetSample(SAMPLE_WIN_RACE, {100, -100, 200, -200, 300}, SAMPLE_STEREO, 1);
  StartSound(SAMPLE_WIN_RACE, 1.0f, 0.5f);
  // The length counts values and not frames: five values hold two whole left and right pairs, and
  // the fifth is left out.
  EXPECT_EQ(SoundSamples[SAMPLE_WIN_RACE].length, 4);
  UpdateSound();
  EXPECT_EQ(RingLeft(SOUND_MIX_LEAD), 100);
  EXPECT_EQ(RingRight(SOUND_MIX_LEAD), -50);
  EXPECT_EQ(RingLeft(SOUND_MIX_LEAD + 1), 200);
  EXPECT_EQ(RingRight(SOUND_MIX_LEAD + 1), -100);
  EXPECT_EQ(RingLeft(SOUND_MIX_LEAD + 2), 0);
  // Played forward and back, a stereo sample steps by whole frames.
  SetSample(SAMPLE_FINISH_RACE, {1, -1, 2, -2, 3, -3}, SAMPLE_STEREO | SAMPLE_PING_PONG, 1);
  // The play position has not moved, so the next sound is mixed at the same frames. The first
  // sound's values must be cleared from there.
  std::memset(SoundRing, 0, sizeof SoundRing);
  StartSound(SAMPLE_FINISH_RACE, 1.0f, 1.0f);
  UpdateSound();
  EXPECT_EQ(LeftValues(SOUND_MIX_LEAD, 7), (std::vector<int>{1, 2, 3, 3, 2, 1, 0}));
  // Frame 3 is the first one of the way back. Its right value -3 shows that the pair is read as a
  // unit and the sides are not swapped when going backwards.
  EXPECT_EQ(RingRight(SOUND_MIX_LEAD + 3), -3);
}

TEST(SoundSamples, SumsAreHeldWithinPlusAndMinus32767) {
  ManualSound sound;
  SetSample(SAMPLE_HORN1, {30000, -30000});
  SetSample(SAMPLE_HORN2, {30000, -30000});
  StartSound(SAMPLE_HORN1, 1.0f, 1.0f);
  StartSound(SAMPLE_HORN2, 1.0f, 1.0f);
  UpdateSound();
  // The sums are 60000 and -60000. The lower limit is -32767, not the -32768 that 16 bits would
  // allow.
  EXPECT_EQ(RingLeft(SOUND_MIX_LEAD), 32767);
  EXPECT_EQ(RingRight(SOUND_MIX_LEAD + 1), -32767);
}

TEST(SoundSamples, MixingWrapsRoundTheRingsEnd) {
  ManualSound sound;
  SetSample(SAMPLE_MESSAGE, std::vector<int16_t>(20, 5));
  // Mixing starts SOUND_MIX_LEAD later, ten frames before the ring's end, so the 20 values split
  // into ten at the end and ten at the start.
  sound.Play(SOUND_RING_FRAMES - SOUND_MIX_LEAD - 10);
  StartSound(SAMPLE_MESSAGE, 1.0f, 1.0f);
  UpdateSound();
  EXPECT_EQ(RingLeft(SOUND_RING_FRAMES - 10), 5);
  EXPECT_EQ(RingLeft(SOUND_RING_FRAMES - 1), 5);
  EXPECT_EQ(RingLeft(0), 5);
  EXPECT_EQ(RingLeft(9), 5);
  EXPECT_EQ(RingLeft(10), 0);
}

TEST(SoundSamples, GeneratedSamplesLoadWithTheirTable) {
  TempFolder dir;
  ASSERT_TRUE(WriteGeneratedData());
  LoadSoundSamples();
  for (int n = 0; n < SOUND_SAMPLES; ++n) {
    SCOPED_TRACE(SoundSampleNames[n]);
    EXPECT_NE(SoundSamples[n].data, nullptr);
    EXPECT_GT(SoundSamples[n].length, 100);
  }
  EXPECT_EQ(SoundSamples[SAMPLE_WIND].flags, SAMPLE_PING_PONG);
  EXPECT_EQ(SoundSamples[SAMPLE_WIND].loopCount, 0);
  EXPECT_EQ(SoundSamples[SAMPLE_WIN_RACE].flags, SAMPLE_STEREO);
  EXPECT_EQ(SoundSamples[SAMPLE_WIN_RACE].length % 2, 0);
  EXPECT_EQ(SoundSamples[SAMPLE_BUTTON_CLICK].loopCount, 1);
  // The click is short and the error tone is longer than it.
  EXPECT_LT(SoundSamples[SAMPLE_BUTTON_CLICK].length, SoundSamples[SAMPLE_ERROR].length);
  FreeSoundSamples();
  EXPECT_EQ(SoundSamples[SAMPLE_WIND].data, nullptr);
}

TEST(SoundSamples, OddSizedAndMissingFilesGiveSilentSamples) {
  TempFolder dir;
  // Three bytes are not a whole number of 16-bit values, so the sample gets no data, just like one
  // whose file is absent.
  dir.WriteFile("data/snd/ButtonClick.raw", std::string("\x01\x02\x03", 3));
  dir.WriteFile("data/snd/Error.raw", std::string("\x10\x00\xF0\xFF", 4));
  LoadSoundSamples();
  EXPECT_EQ(SoundSamples[SAMPLE_BUTTON_CLICK].data, nullptr);
  EXPECT_EQ(SoundSamples[SAMPLE_HORN1].data, nullptr);
  ASSERT_NE(SoundSamples[SAMPLE_ERROR].data, nullptr);
  EXPECT_EQ(SoundSamples[SAMPLE_ERROR].length, 2);
  // The bytes F0 FF, low byte first, make FFF0, which is -16 as a signed 16-bit value.
  EXPECT_EQ(SoundSamples[SAMPLE_ERROR].data[1], -16);
  // Without a table every sample has flags 0 and plays once.
  EXPECT_EQ(SoundSamples[SAMPLE_WIND].flags, 0);
  EXPECT_EQ(SoundSamples[SAMPLE_WIND].loopCount, 1);
  FreeSoundSamples();
}

TEST(SoundSamples, WaveTableVersionsAndCounts) {
  TempFolder dir;
  std::vector<std::pair<int, int>> entries;
  // Entry e has loop count 10 + e, so a sample's loop count tells which entry it was given.
  for (int e = 0; e < 30; ++e) entries.push_back({e % 4, 10 + e});

  // Version 243: no entry for sample 2, which copies sample 1; 21 entries
  // cover samples 0, 1 and 3 to 21, and sample 22 keeps the defaults.
  dir.WriteFile("data/misc/wave.inf", WaveInf(243, 21, entries));
  LoadSoundSamples();
  EXPECT_EQ(SoundSamples[1].loopCount, 11);
  EXPECT_EQ(SoundSamples[2].loopCount, 11);
  EXPECT_EQ(SoundSamples[2].flags, 1);
  // From sample 3 on, the entries are shifted by one: sample 3 takes entry 2 with 12, and sample
  // 21 takes entry 20 with 30.
  EXPECT_EQ(SoundSamples[3].loopCount, 12);
  EXPECT_EQ(SoundSamples[21].loopCount, 30);
  EXPECT_EQ(SoundSamples[22].loopCount, 1);
  EXPECT_EQ(SoundSamples[22].flags, 0);

  // Version 246 with more entries than samples: only 23 are read.
  dir.WriteFile("data/misc/wave.inf", WaveInf(246, 30, entries));
  LoadSoundSamples();
  // Sample 2 now has an entry of its own, so there is no shift and sample 22 takes entry 22 with
  // 32.
  EXPECT_EQ(SoundSamples[2].loopCount, 12);
  EXPECT_EQ(SoundSamples[22].loopCount, 32);

  // A negative count reads nothing; a later version is refused.
  for (auto [version, count] : {std::pair{246, -5}, std::pair{247, 23}}) {
    dir.WriteFile("data/misc/wave.inf", WaveInf(version, count, entries));
    LoadSoundSamples();
    // The previous load left other values in the table, so finding 0 and 1 shows that loading puts
    // the defaults back before the file is read or refused.
    for (const SoundSample& s : SoundSamples) {
      EXPECT_EQ(s.flags, 0);
      EXPECT_EQ(s.loopCount, 1);
    }
  }
}
