/*
 * Tests starting and stopping the sound output, the play position in the looping ring, and what
 * UpdateSound writes there. ManualSound keeps the output on for its lifetime, and its Play moves
 * the device on by an exact number of frames. UpdateSound then silences the stretch already played
 * and mixes new sound ahead of it. A position of -1 means that the device cannot tell where it is.
 */
#include "sound/sound_output.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/sound_test_support.h"

TEST(SoundOutput, StartsStopsAndReportsThePlayPosition) {
  EXPECT_EQ(SoundOff, 1) << "sound is off until the output starts";
  EXPECT_EQ(GetPlayPosition(), -1);
  {
    ManualSound sound;
    EXPECT_EQ(SoundOff, 0);
    EXPECT_EQ(SoundDeviceOpen, 1);
    EXPECT_EQ(GetPlayPosition(), 0);
    sound.Play(SOUND_RING_FRAMES + 5);
    EXPECT_EQ(GetPlayPosition(), 5) << "the ring loops";

    EXPECT_EQ(StopSoundOutput(), 1);
    EXPECT_EQ(SoundOff, 1);
    EXPECT_EQ(GetPlayPosition(), -1);
    SyncMusicPosition();
    EXPECT_EQ(MusicWritePosition, 0);
    EXPECT_EQ(StartSoundOutput(), 1);
    EXPECT_EQ(GetPlayPosition(), 0) << "a restart plays from the ring's start";

    RestartSoundOutput();
    EXPECT_EQ(SoundOff, 0);
    EXPECT_EQ(SoundDeviceOpen, 1);
  }
  EXPECT_EQ(SoundOff, 1);
  EXPECT_EQ(SoundDeviceOpen, 0);
}

TEST(SoundOutput, RingKeepsLoopingLongAfterSixtyFiveThousandPasses) {
  ManualSound sound;
  // Left and right values alternate in the ring, so frame 3 starts at index 6.
  SoundRing[3 * 2] = 1234;
  // 65,535 passes of the ring and three frames more: still playing.
  SetAudioPositionForTest(65535ull * SOUND_RING_FRAMES + 3);
  EXPECT_EQ(GetPlayPosition(), 3);
  std::vector<int16_t> out = sound.Play(1);
  EXPECT_EQ(out[0], 1234);
  // Across the point where a 32-bit byte count would wrap the position
  // moves on by exactly the frames played.
  SetAudioPositionForTest((1ull << 30) - 2);
  // A frame is two 16-bit values, or 4 bytes, so 2^30 frames make 2^32 bytes. Starting two frames
  // short of that and playing four crosses the limit.
  int before = GetPlayPosition();
  sound.Play(4);
  EXPECT_EQ(GetPlayPosition(), (before + 4) % SOUND_RING_FRAMES);
}

TEST(SoundOutput, DeviceThatDoesNotOpenLeavesSoundOffWithAMessage) {
  SetupPalette();
  std::memset(&Messages, 0, sizeof Messages);
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  InitSoundOutput();
  // The working driver is put back at once, because the environment is shared with the tests that
  // follow.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_EQ(SoundOff, 1);
  EXPECT_EQ(SoundDeviceOpen, 0);
  EXPECT_EQ(NewestMessage(), "Error initialising : SOUND");
  EXPECT_EQ(Messages.visible[0].colour, &Palette[9]);
  StartSound(SAMPLE_ERROR, 0.5f, 0.5f);
  EXPECT_EQ(SoundChannelCount, 0) << "no sound starts while sound is off";
  UpdateSound();  // does nothing
  ShutdownSound();
}

TEST(SoundOutput, UpdateWritesSilenceBehindThePlayPositionWithoutMusic) {
  ManualSound sound;
  for (int16_t& v : SoundRing) v = 7;
  sound.Play(3000);
  // With no music, the frames from MusicWritePosition up to the play position are silenced, here 0
  // to 2999. The later refill covers 3000 to the ring's end and then 0 to 9.
  UpdateSound();
  EXPECT_EQ(MusicWritePosition, 3000);
  EXPECT_EQ(RingLeft(0), 0);
  EXPECT_EQ(RingRight(2999), 0);
  EXPECT_EQ(RingLeft(3000), 7) << "nothing at or ahead of the play position";
  // The next refill wraps round the end of the ring.
  sound.Play(SOUND_RING_FRAMES - 3000 + 10);
  SoundRing[(SOUND_RING_FRAMES - 1) * 2] = 7;
  UpdateSound();
  EXPECT_EQ(MusicWritePosition, 10);
  EXPECT_EQ(RingLeft(SOUND_RING_FRAMES - 1), 0);
  EXPECT_EQ(RingLeft(9), 0);
}

TEST(SoundOutput, PositionTheDeviceCannotTellSkipsMusicAndMixesFromFrame4409) {
  ManualSound sound;
  SetSample(SAMPLE_SYS_MESSAGE, {500, 600});
  for (int16_t& v : SoundRing) v = 0;
  SoundRing[0] = 9;
  StartSound(SAMPLE_SYS_MESSAGE, 1.0f, 1.0f);
  AudioReset();  // the device stops answering while sound is still on
  ASSERT_EQ(GetPlayPosition(), -1);
  UpdateSound();
  EXPECT_EQ(RingLeft(0), 9) << "no silence was written";
  EXPECT_EQ(RingLeft(4408), 0);
  EXPECT_EQ(RingLeft(4409), 500);
  EXPECT_EQ(RingLeft(4410), 600);
}
