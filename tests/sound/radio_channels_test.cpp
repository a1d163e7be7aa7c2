/*
 * Tests how radio files are loaded into and saved from the global Radio table, and how
 * PickRadioTrack chooses, starts and stops music from it. Radio files are either built in memory
 * and written to a temporary folder or taken from the generated data. A test then sets the game
 * state and channel, calls PickRadioTrack, and reads back Radio, the open music file and the
 * message list. A stop takes two calls, one that requests it and one that carries it out. Since
 * these are globals, the fixture sets them afresh for each test.
 */
#include "sound/radio_channels.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ui/message_dialog.h"
#include "ui/screen.h"
#include "base/config.h"
#include "app/frame_loop.h"
#include "race/game_state.h"
#include "support/temp_folder.h"
#include "support/sound_test_support.h"

namespace {

struct TrackEntry {
  std::string name;
  std::vector<int> weights;
};

// A radio file: channel names, then tracks of the given name width.
std::string RadioFile(int version, int channelCount, const std::vector<std::string>& channels, int trackCount,
                      const std::vector<TrackEntry>& tracks, int nameBytes = RADIO_TRACK_NAME) {
  // The header is eight bytes: six letters, a zero and the version. The zero is appended as a char
  // because a string literal would end there; version 246 becomes the byte F6.
  std::string b = std::string("KVRDIO") + '\0' + static_cast<char>(version);
  auto put32 = [&](int v) {
    for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // Cuts or pads the text to exactly the field size. A text that fills the field gets no
  // terminating zero, which the name test relies on.
  auto field = [&](const std::string& text, int size) {
    std::string f = text.substr(0, static_cast<size_t>(size));
    f.resize(static_cast<size_t>(size), '\0');
    b += f;
  };
  // The counts are written as given and not taken from the vectors, so a file can claim 20
  // channels while holding 8.
  put32(channelCount);
  for (const std::string& c : channels) field(c, RADIO_CHANNEL_NAME);
  put32(trackCount);
  for (const TrackEntry& t : tracks) {
    field(t.name, nameBytes);
    // A track record ends with one weight byte per possible channel, whatever the channel count.
    // Weights not given are 0, so {0, 3} lists the track on channel 1 alone.
    for (int w = 0; w < RADIO_CHANNELS; ++w)
      b += static_cast<char>(w < static_cast<int>(t.weights.size()) ? t.weights[w] : 0);
  }
  return b;
}

void ResetRadio() {
  std::memset(&Radio, 0, sizeof Radio);
  // Track 0 is a real track, so the zeroed struct needs -1 here to mean that nothing is playing.
  Radio.currentTrack = -1;
}

class RadioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRadio();
    CfgMusicPath[0] = 0;
    CfgMusicChannel = 3;
    CfgMusicGame = CfgMusicReplay = CfgMusicSetup = 1;
    GameState = GAME_IDLE;
    // A fixed seed makes the draws the same on each run.
    RandomSeed = 1;
  }
  void TearDown() override {
    ResetRadio();
    CfgMusicChannel = 3;
    GameState = GAME_NONE;
  }
  // The generator's music and radio file, loaded.
  void LoadGenerated() {
    // A failed ASSERT leaves this helper but not the calling test, which carries on with the
    // failure recorded.
    ASSERT_TRUE(WriteGeneratedData());
    LoadRadioChannels("data\\misc\\radio.rad");
    ASSERT_EQ(Radio.trackCount, 3);
  }
  // In a race on the given channel.
  void Race(int channel) {
    SetRadioInGame(1);
    GameState = GAME_RACE;
    SelectRadioChannel(channel);
  }
  // Needs both a valid index and an open file, so an empty string means that no radio track is
  // sounding.
  std::string Playing() const {
    return Radio.currentTrack >= 0 && MusicFileOpen() ? Radio.tracks[Radio.currentTrack].name : "";
  }
  // Members are destroyed in reverse order, so the sound goes before the folder that its music
  // files lie in.
  TempFolder dir;
  ManualSound sound;
};

}  // namespace

TEST_F(RadioTest, GeneratedChannelsAndTracksLoad) {
  LoadGenerated();
  EXPECT_EQ(Radio.channelCount, 4);
  EXPECT_STREQ(Radio.channelNames[0], "Menus");
  EXPECT_STREQ(Radio.channelNames[3], "Everything");
  EXPECT_STREQ(Radio.tracks[0].name, "entry");
  EXPECT_EQ(Radio.tracks[1].weights[1], 3);
  EXPECT_EQ(Radio.tracks[2].weights[0], 0);
}

TEST_F(RadioTest, CountsAreClampedNamesTerminatedAndWeightsHeld) {
  std::vector<std::string> channels(8, std::string(40, 'C'));
  std::vector<TrackEntry> tracks;
  for (int i = 0; i < 64; ++i) tracks.push_back({std::string(45, 'T'), {9, 1, 2, 3, 255}});
  // The file claims 20 channels and 100 tracks but holds 8 and 64. The counts must be limited
  // before the records are read, or the track count would be looked for in the wrong place. The 40
  // letters of a channel name fill its 32 bytes, and 31 remain after loading to leave room for the
  // terminator.
  dir.WriteFile("data/misc/radio.rad", RadioFile(246, 20, channels, 100, tracks));
  LoadRadioChannels("data\\misc\\radio.rad");
  EXPECT_EQ(Radio.channelCount, 8);
  EXPECT_EQ(Radio.trackCount, 64);
  EXPECT_EQ(std::string(Radio.channelNames[7]), std::string(31, 'C'));
  EXPECT_EQ(std::string(Radio.tracks[63].name), std::string(39, 'T'));
  EXPECT_EQ(Radio.tracks[0].weights[0], 3);
  EXPECT_EQ(Radio.tracks[0].weights[4], 3);

  dir.WriteFile("data/misc/radio.rad", RadioFile(246, -3, {}, -1, {}));
  LoadRadioChannels("data\\misc\\radio.rad");
  EXPECT_EQ(Radio.channelCount, 0);
  EXPECT_EQ(Radio.trackCount, 0);
}

TEST_F(RadioTest, OlderFilesHaveShortTrackNamesAndBadFilesChangeNothing) {
  // Each record here is 24 name bytes plus 8 weights. Reading the second name and weight correctly
  // shows that the loader steps by 32 bytes and not by the newer 48.
  dir.WriteFile("data/misc/radio.rad", RadioFile(231, 1, {"Setup"}, 2, {{"one", {1}}, {"two", {2}}}, 24));
  LoadRadioChannels("data\\misc\\radio.rad");
  ASSERT_EQ(Radio.trackCount, 2);
  EXPECT_STREQ(Radio.tracks[1].name, "two");
  EXPECT_EQ(Radio.tracks[1].weights[0], 2);

  // One file is a version above 246, the other has a wrong sixth letter. The explicit length 8
  // keeps the bytes after the embedded zero.
  for (const std::string& bytes : {RadioFile(247, 1, {"New"}, 0, {}), std::string("KVRDIX\0\xF6", 8)}) {
    dir.WriteFile("data/misc/radio.rad", bytes);
    LoadRadioChannels("data\\misc\\radio.rad");
    EXPECT_EQ(Radio.trackCount, 2);
    EXPECT_STREQ(Radio.channelNames[0], "Setup");
  }
  LoadRadioChannels("data\\misc\\absent.rad");
  EXPECT_EQ(Radio.trackCount, 2);
}

TEST_F(RadioTest, SaveAndLoadRoundTripThroughATemporaryFile) {
  LoadGenerated();
  std::strcpy(Radio.channelNames[1], "Quiet");
  Radio.tracks[2].weights[7] = 2;
  ASSERT_EQ(SaveRadioChannels("data\\misc\\radio.rad", nullptr), 1);
  EXPECT_TRUE(dir.ReadFile("data/misc/radio.rad.tmp").empty());
  // Header, channel count, four 32-byte names, track count and three records of 40 + 8 bytes: 288
  // bytes in all.
  EXPECT_EQ(dir.ReadFile("data/misc/radio.rad").size(), 8u + 4 + 4 * 32 + 4 + 3 * 48);
  ResetRadio();
  LoadRadioChannels("data\\misc\\radio.rad");
  EXPECT_EQ(Radio.channelCount, 4);
  EXPECT_STREQ(Radio.channelNames[1], "Quiet");
  EXPECT_STREQ(Radio.tracks[2].name, "sprint");
  EXPECT_EQ(Radio.tracks[2].weights[7], 2);

  Screen someScreen{};
  EXPECT_EQ(SaveRadioChannels("nofolder\\radio.rad", &someScreen), 0);
  EXPECT_NE(std::string(LastDialogMessage()).find("Could not create file :"), std::string::npos);
}

TEST_F(RadioTest, EveryAvailableTrackPlaysBeforeOneRepeats) {
  LoadGenerated();
  Race(3);  // "Everything": each track once
  std::set<std::string> played;
  std::string first;
  for (int pick = 0; pick < 3; ++pick) {
    PickRadioTrack();
    ASSERT_NE(Playing(), "") << pick;
    if (pick == 0) first = Playing();
    played.insert(Playing());
    EXPECT_EQ(NewestMessage(), "Play : " + Playing());
    StopMusic();  // the track has ended
  }
  EXPECT_EQ(played.size(), 3u);
  EXPECT_EQ(Radio.recentCount, 3);
  PickRadioTrack();
  EXPECT_NE(Playing(), "");
  // With three tracks the recent list is full after three draws. The fourth drops its oldest
  // entry, which leaves that track as the sole candidate whatever the seed.
  EXPECT_EQ(Radio.recentCount, 3) << "the oldest made way";
  EXPECT_EQ(Playing(), first) << "only the oldest could be drawn again";
}

TEST_F(RadioTest, WeightThreeIsThreeTimesAsLikelyAsWeightOne) {
  dir.WriteFile("data/misc/radio.rad", RadioFile(246, 2, {"Setup", "Two"}, 2, {{"a", {0, 3}}, {"b", {0, 1}}}));
  // The radio only asks whether the files open; these stand in for music.
  dir.WriteFile("data/ogg/a.ogg", "not music");
  dir.WriteFile("data/ogg/b.ogg", "not music");
  LoadRadioChannels("data\\misc\\radio.rad");
  Race(1);
  int a = 0, b = 0;
  for (int trial = 0; trial < 4000; ++trial) {
    // Forgetting the last draw keeps the trials independent. A remembered track would be barred
    // from the next draw, and the two would simply alternate.
    Radio.recentCount = 0;
    Radio.currentTrack = -1;
    PickRadioTrack();
    (Radio.currentTrack == 0 ? a : b)++;
  }
  // Weights 3 and 1 give about 3000 and 1000 of the 4000 draws. Any index other than 0 is counted
  // as b.
  EXPECT_NEAR(static_cast<double>(a) / b, 3.0, 0.3);
}

TEST_F(RadioTest, ChannelsThatWantNoMusic) {
  LoadGenerated();
  struct Case {
    const char* what;
    int channel;
    int expectedChannel;
  };
  // Channel 2 of this radio has every track at weight 0 except "sprint",
  // which is made unavailable here.
  std::remove("data/ogg/sprint.ogg");
  // A negative channel is left as it was set, while a channel with nothing left to draw is
  // switched to -1.
  const Case cases[] = {
      {"no channel", -1, -1},
      {"a negative channel", -7, -7},
      {"a channel whose tracks all have weight 0", 2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Race(c.channel);
    PickRadioTrack();
    EXPECT_FALSE(MusicFileOpen());
    EXPECT_EQ(CfgMusicChannel, c.expectedChannel);
  }
  // A channel above the last is lowered to the last.
  Race(9);
  PickRadioTrack();
  EXPECT_NE(Playing(), "");
  EXPECT_EQ(CfgMusicChannel, 9);
}

TEST_F(RadioTest, ChangingTheChannelStopsATrackItDoesNotListThenStartsAnother) {
  LoadGenerated();
  Race(2);  // "Lively": sprint only
  PickRadioTrack();
  ASSERT_EQ(Playing(), "sprint");
  SelectRadioChannel(1);  // "Calm": sprint has weight 0 there
  // The first call after the change just sets stopRequested and leaves sprint open; the second
  // closes it and draws from the new channel.
  PickRadioTrack();
  EXPECT_EQ(Playing(), "sprint") << "stopped at the next call";
  EXPECT_EQ(Radio.stopRequested, 1);
  PickRadioTrack();
  EXPECT_TRUE(Playing() == "entry" || Playing() == "cruise") << Playing();
}

TEST_F(RadioTest, MenusPlayTheSetupChannelAndLeaveOtherMusicAlone) {
  LoadGenerated();
  SetRadioInGame(0);
  PickRadioTrack();
  ASSERT_TRUE(Playing() == "entry" || Playing() == "cruise") << Playing();
  for (int i = 0; i < Messages.count; ++i)
    EXPECT_NE(std::string(Messages.visible[i].text).rfind("Play :", 0), 0u) << "no \"Play\" line on the menus";
  CfgMusicSetup = 0;
  PickRadioTrack();
  EXPECT_EQ(Radio.stopRequested, 1);
  PickRadioTrack();
  EXPECT_FALSE(MusicFileOpen());

  // Music started elsewhere (the intro tune) is not stopped by the radio.
  ASSERT_EQ(PlayMusic(nullptr, "sprint"), 1);
  // Channel -1 would end a radio track within two calls, hence the two picks before checking that
  // this music is still open.
  Race(-1);
  PickRadioTrack();
  PickRadioTrack();
  EXPECT_TRUE(MusicFileOpen());
  EXPECT_EQ(MusicStartedElsewhere, 1);

  StopSoundOutput();
  StopMusic();
  Race(3);
  PickRadioTrack();
  EXPECT_FALSE(MusicFileOpen()) << "nothing while sound is off";
  StartSoundOutput();
}

TEST_F(RadioTest, TracksThatDoNotOpenAreSkippedAndReported) {
  LoadGenerated();
  Race(3);
  FreeMusicBuffer();  // a player without its buffer opens nothing
  // One call works through all three tracks: a failed one is reported and dropped, and another is
  // drawn until none is left.
  PickRadioTrack();
  EXPECT_FALSE(MusicFileOpen());
  EXPECT_TRUE(HasMessage("Failed : entry"));
  EXPECT_TRUE(HasMessage("Failed : cruise"));
  EXPECT_TRUE(HasMessage("Failed : sprint"));
  EXPECT_EQ(Messages.visible[0].colour, &Palette[9]);
  EXPECT_EQ(CfgMusicChannel, -1) << "nothing left to draw";
  AllocateMusicBuffer();
}
