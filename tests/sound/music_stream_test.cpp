/*
 * Plays generated Ogg tunes through the music stream into the sound ring, with the test standing
 * in for the sound device. PlayMusic opens a file by name, then the device position is advanced
 * and UpdateSound decodes more music behind it, until the file ends or StopMusic is called.
 * Damaged files, missing files and disabled output are checked through the message list, the
 * dialog text and whether a file is still open.
 */
#include "sound/music_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ui/message_dialog.h"
#include "ui/screen.h"
#include "base/config.h"
#include "support/temp_folder.h"
#include "support/sound_test_support.h"

namespace {

// A screen to hand to PlayMusic in the tests that read the error text back from a dialog.
Screen* SomeScreen() {
  static Screen screen{};
  return &screen;
}

// The checksum of an Ogg page (polynomial 0x04C11DB7, most significant bit
// first, computed with the checksum field zeroed).
uint32_t OggPageCrc(const std::string& page) {
  uint32_t crc = 0;
  for (size_t i = 0; i < page.size(); ++i) {
    uint8_t byte = (i >= 22 && i < 26) ? 0 : static_cast<uint8_t>(page[i]);
    crc ^= static_cast<uint32_t>(byte) << 24;
    for (int b = 0; b < 8; ++b) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

// Plays until the music has stopped or the frame budget is spent, like the
// frame loop: the device plays a frame's worth, then the sound update runs.
int PlayUntilMusicStops(ManualSound& sound, int framesPerUpdate, int maxUpdates) {
  int updates = 0;
  // The update limit keeps a stream that never ends from hanging the test.
  while (MusicFileOpen() && updates < maxUpdates) {
    sound.Play(framesPerUpdate);
    UpdateSound();
    ++updates;
  }
  return updates;
}

class MusicStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteGeneratedData());
    CfgMusicPath[0] = 0;
    // Volume 20 gives a gain of almost 1, so decoded music clears the loudness limit of 100 used
    // below. TearDown sets 8 again because the volume is global.
    SetMusicVolume(20.0f);
  }
  void TearDown() override { SetMusicVolume(8.0f); }
  // Declared before sound, so it is destroyed after it and outlasts the playback object.
  TempFolder dir;
  ManualSound sound;
};

}  // namespace

// The expected gains shrink by a factor of about 1.15 for each unit below 20. Twenty units down
// that is 1 / 16.37, or 0.061, so volume 0 is quiet but not silent.
TEST(MusicGain, FollowsTheVolumeSetting) {
  struct Case {
    float volume;
    float gain;
  };
  for (Case c : {Case{0.0f, 0.06109855f}, Case{8.0f, 0.18689f}, Case{20.0f, 0.99999f}}) {
    SetMusicVolume(c.volume);
    EXPECT_NEAR(MusicGain, c.gain, 1e-4f) << c.volume;
  }
  SetMusicVolume(8.0f);
}

TEST_F(MusicStreamTest, StreamsAWholeTuneThroughTheBufferIntoTheRing) {
  ASSERT_EQ(PlayMusic(nullptr, "entry"), 1);
  EXPECT_EQ(MusicStartedElsewhere, 1);
  EXPECT_TRUE(HasMessage("OGG: TITLE=Grid Walk"));
  EXPECT_TRUE(HasMessage("OGG: ARTIST=Droventa"));
  ASSERT_GT(Music.fileSize, MUSIC_BUFFER_SIZE) << "the tune needs the buffer topped up";

  sound.Play(20000);
  UpdateSound();
  // Music lands behind the play position, at most a decode step past the
  // write position it started from.
  int loud = 0;
  for (int f = 0; f < 20000; ++f) loud += std::abs(RingLeft(f)) > 100;
  EXPECT_GT(loud, 1000);
  // The ring size is added before the modulo because the difference is negative when the write
  // position is past 20000, and % would keep that sign.
  int gap = (20000 - MusicWritePosition + SOUND_RING_FRAMES) % SOUND_RING_FRAMES;
  EXPECT_LT(gap, 20000);

  // 24 s of music at 441 frames per update (100 frames a second) ends in
  // about 2400 updates, having handed every byte of the file to the decoder.
  int updates = PlayUntilMusicStops(sound, 441, 4000);
  EXPECT_FALSE(MusicFileOpen());
  EXPECT_GT(updates, 2000);
  EXPECT_LT(updates, 3000);
  EXPECT_EQ(MusicStartedElsewhere, 0);
}

TEST_F(MusicStreamTest, MonoIsWrittenToBothSidesAndStereoKeepsItsSides) {
  for (const char* name : {"cruise", "sprint"}) {
    SCOPED_TRACE(name);
    // Clears the previous tune, which would otherwise be counted along with this one.
    std::memset(SoundRing, 0, sizeof SoundRing);
    ASSERT_EQ(PlayMusic(nullptr, name), 1);
    ASSERT_TRUE(MusicStream.ok);
    // 4096 is shared among the channels: 4096 frames for a mono tune, 2048 for a stereo one.
    EXPECT_EQ(MusicStream.maxFrames, 4096 / MusicStream.info.channels);
    int start = MusicWritePosition;
    sound.Play(30000);
    UpdateSound();
    int written = (MusicWritePosition - start + SOUND_RING_FRAMES) % SOUND_RING_FRAMES;
    ASSERT_GT(written, 5000);
    int differ = 0, loud = 0;
    for (int i = 0; i < written; ++i) {
      int f = (start + i) % SOUND_RING_FRAMES;
      differ += RingLeft(f) != RingRight(f);
      loud += std::abs(RingLeft(f)) > 100;
    }
    EXPECT_GT(loud, 1000);
    if (std::string(name) == "cruise") {
      EXPECT_EQ(differ, 0);
    } else {
      EXPECT_GT(differ, 1000);
    }
    StopMusic();
  }
}

TEST_F(MusicStreamTest, BadFilesShowTheirErrors) {
  std::string entry = dir.ReadFile("data/ogg/entry.ogg");
  std::string threeChannels = entry;
  // An Ogg page header has 27 bytes, the last giving the number of segment sizes that follow it.
  // In the Vorbis header after those, the channel count comes after 11 bytes: the packet type,
  // "vorbis" and a four-byte version. With one segment it sits at 27 + 1 + 11 = 39.
  const size_t channelsAt = 27 + static_cast<uint8_t>(entry[26]) + 11;
  ASSERT_EQ(threeChannels[channelsAt], 2);
  threeChannels[channelsAt] = 3;
  const size_t firstPage = 27 + static_cast<uint8_t>(entry[26]) + static_cast<uint8_t>(entry[27]);
  // The changed page needs a matching checksum, or the decoder would reject it before looking at
  // the channel count. The checksum is stored lowest byte first at byte 22.
  uint32_t crc = OggPageCrc(threeChannels.substr(0, firstPage));
  for (int i = 0; i < 4; ++i) threeChannels[22 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);

  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  };
  // The first two files hold the same byte and differ in length alone, yet report different
  // errors. The third keeps the first page and 200 more bytes, too little for the remaining
  // headers.
  const Case cases[] = {
      {"noise", std::string(5000, 'x'), "OGG: Input does not appear to be an Ogg bitstream"},
      {"short", std::string(100, 'x'), "OGG: Run out of data"},
      {"cut", entry.substr(0, firstPage + 200), "OGG: End of file before finding all Vorbis headers"},
      {"surround", threeChannels, "OGG: Only mono and stereo music can be played"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.WriteFile(std::string("data/ogg/") + c.name + ".ogg", c.bytes);
    // Emptied so that a message from the previous case cannot satisfy this one.
    std::memset(&Messages, 0, sizeof Messages);
    EXPECT_EQ(PlayMusic(SomeScreen(), c.name), 1) << "the file opened";
    EXPECT_TRUE(HasMessage(c.message));
    EXPECT_EQ(Messages.visible[Messages.count - 1].colour, &Palette[9]);
    EXPECT_EQ(LastDialogMessage(), std::string("Error initialising : data\\ogg\\") + c.name + ".ogg");
    EXPECT_FALSE(MusicFileOpen());
    EXPECT_EQ(MusicStartedElsewhere, 0);
  }
}

TEST_F(MusicStreamTest, MissingFilesFolderNamesAndSoundOffPlayNothing) {
  EXPECT_EQ(PlayMusic(SomeScreen(), "absent"), 0);
  EXPECT_EQ(LastDialogMessage(), std::string("Could not open file : absent"));
  // Both names lead back to a tune that exists, so the 0 comes from the folder parts in the name
  // and not from a missing file.
  EXPECT_EQ(PlayMusic(nullptr, "..\\ogg\\entry"), 0);
  EXPECT_EQ(PlayMusic(nullptr, "../ogg/entry"), 0);
  EXPECT_FALSE(MusicFileOpen());

  ASSERT_EQ(PlayMusic(nullptr, "sprint"), 1);
  EXPECT_EQ(PlayMusic(nullptr, "absent"), 0);
  EXPECT_TRUE(MusicFileOpen()) << "a missing file leaves the music playing";

  StopSoundOutput();
  StopMusic();
  EXPECT_EQ(PlayMusic(nullptr, "entry"), 0);
  EXPECT_FALSE(MusicFileOpen());
  StartSoundOutput();
}

TEST_F(MusicStreamTest, MusicPathPrefixesTheMusicFolder) {
  dir.WriteFile("tunes/data/ogg/other.ogg", dir.ReadFile("data/ogg/sprint.ogg"));
  std::snprintf(CfgMusicPath, sizeof CfgMusicPath, "tunes\\");
  EXPECT_EQ(PlayMusic(nullptr, "other"), 1);
  EXPECT_TRUE(MusicStream.ok);
  // The tune exists in the default folder but not under tunes, so there is no falling back once a
  // path is set.
  EXPECT_EQ(PlayMusic(nullptr, "entry"), 0);
  CfgMusicPath[0] = 0;
}
