/*
 * Checks what ParseCommandLine makes of a line: the state it returns, the text in
 * CommandLineMessage and the settings it changes. The results are globals, so the fixture puts the
 * ones that matter back to known values before each test, and tests that look for a change first
 * store a different value. Refusals are kept in tables of line and expected message, while
 * accepted lines are checked setting by setting. Tests that name a track first build a data
 * folder, and those for options files write them into the temporary folder.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/config.h"
#include "ui/message_list.h"
#include "input/control_bindings.h"
#include "app/frame_loop.h"
#include "sound/music_stream.h"
#include "app/startup.h"
#include "base/string_helpers.h"
#include "gfx/engine/adapters.h"
#include "gfx/engine/engine_device.h"
#include "gfx/projected_shadow.h"
#include "net/host_settings.h"
#include "net/insim.h"
#include "race/race_settings.h"
#include "support/temp_folder.h"

namespace {

// Every test starts from the default settings and an untouched race choice.
class CommandLine : public ::testing::Test {
 protected:
  // The key path is set before ReadConfig, and the plain assignments come after it, so they hold
  // whatever the configuration contained.
  void SetUp() override {
    setenv("DROVENTA_SECRET_KEY", (dir.path() + "/secret.key").c_str(), 1);
    ReadConfig();
    ProgramMode = MODE_NORMAL;
    SelectedTrack[0] = 0;
    TrackChoice = {1, 0, 0};
    QualifyMinutes = 0;
    RaceLaps = 5;
    WindLevel = 1;
    AllowedCars = 0xFFFF;
    InSimOpen = 0;
    InSimRequested = 0;
    InSimPort[0] = 0;
    Messages.count = 0;
  }
  void TearDown() override { unsetenv("DROVENTA_SECRET_KEY"); }
  // Made with the fixture, before SetUp asks for its path, and removed only after TearDown. Each
  // test gets a new one.
  TempFolder dir;
};

// A null line counts as an empty one, and neither leaves a message.
TEST_F(CommandLine, EmptyLineStartsNormally) {
  EXPECT_EQ(ParseCommandLine(""), CL_NONE);
  EXPECT_EQ(ParseCommandLine(nullptr), CL_NONE);
  EXPECT_STREQ(CommandLineMessage, "");
}

// Each line holds one mistake. Parameters are counted from 1 with the start parameter included, so
// in "/host=x/bogus=1" the bad word is number 2. Many values lie just outside a limit, such as 16
// for a config that may be 1 to 15.
TEST_F(CommandLine, RefusedLinesGiveTheirMessages) {
  // One character more than the longest value that LengthLimits expects to be accepted.
  std::string long64(64, 'v');
  struct Case {
    std::string line;
    const char* message;
  } cases[] = {
      {"host=x", "Invalid command line"},
      {"/laps=3/host=x", "Info parameter before start parameter"},
      {"/host=a/join=b", "Too many start parameters"},
      {"/host=x/kill=1", "Too many start parameters"},
      {"/host=x/laps=300", "Number of laps out of bounds"},
      {"/host=x/bogus=1", "Parameter 2 is invalid"},
      {"/host", "Parameter 1 is invalid"},  // the word ends the text
      {"/host=x/laps", "Parameter 2 is invalid"},
      {"/host=x/" + std::string(64, 'w') + "=1", "Parameter 2 is invalid"},
      {"/host=x/laps=1/" + long64, "Parameter 3 is invalid"},
      {"/host=" + long64, "Parameter 1 is too long"},
      {"/host=x/laps=", "Parameter 2 contains no info"},
      {"/host=x/laps=   /", "Parameter 2 contains no info"},
      {"/host=x/laps=/qual=1", "Parameter 2 contains no info"},
      {"/join=" + std::string(32, 'j'), "Host name is too long"},
      {"/host=x/usemaster=maybe", "Unknown usemaster option"},
      {"/host=x/pass=" + std::string(14, 'p'), "Password is too long"},
      {"/host=x/admin=" + std::string(14, 'a'), "Admin password is too long"},
      {"/host=x/ip=123.123.123.1234", "IP address is too long"},
      {"/host=x/port=123456", "Port is too long"},
      {"/host=x/track=" + std::string(16, 't'), "Track name is too long"},
      {"/host=x/config=0", "Track config out of bounds"},
      {"/host=x/config=16", "Track config out of bounds"},
      {"/host=x/config=2x", "Track config out of bounds"},
      {"/host=x/reversed=maybe", "Unknown reversed option"},
      {"/host=x/weather=16", "Track weather out of bounds"},
      {"/host=x/cars=ABCDEFGHA", "Too many car options"},
      {"/host=x/cars=xyz", "No available cars specified"},
      {"/host=x/maxguests=0", "Max guests out of bounds"},
      {"/host=x/maxguests=16", "Max guests out of bounds"},
      {"/host=x/carsmax=17", "Max cars out of bounds"},
      {"/host=x/carshost=4", "Host cars out of bounds"},
      {"/host=x/carsguest=-1", "Guest cars out of bounds"},
      {"/host=x/pps=2", "Packs per sec out of bounds"},
      {"/host=x/pps=7", "Packs per sec out of bounds"},
      {"/host=x/qual=256", "Qualifying time out of bounds"},
      {"/host=x/wind=3", "Wind value out of bounds"},
      {"/host=x/dedicated=maybe", "Unknown dedicated option"},
      {"/host=x/vote=1", "Unknown vote option"},
      {"/host=x/select=maybe", "Unknown select option"},
      {"/host=x/autokick=kick", "Unknown autokick option"},
      {"/host=x/start=never", "Unknown start option"},
      {"/host=x/insim=65536", "InSim port out of bounds"},
      {"/host=x/windowed=2", "Unknown windowed option"},
      {"/cfg=" + std::string(32, 'c'), "Config name is too long"},
      {"/cfg=missing.txt", "Config file not found : missing.txt"},
  };
  // The settings are not reset between the cases, so only the state and the message are compared
  // here.
  for (const Case& c : cases) {
    EXPECT_EQ(ParseCommandLine(c.line.c_str()), CL_ERROR) << c.line;
    EXPECT_EQ(CommandLineState, CL_ERROR);
    EXPECT_STREQ(CommandLineMessage, c.message) << c.line;
  }
}

// An empty password is a valid value that clears the old one, whereas an empty "laps=" is refused
// in the table above.
TEST_F(CommandLine, HostWithEmptyPasswordAndLaps) {
  std::strcpy(CfgGamePass, "old");
  // Starts with only two bits set, so that the expected 65535 shows that a host line without
  // "cars" allows all 16.
  CfgMPRules = 5;
  EXPECT_EQ(ParseCommandLine("/host=My Game/pass=/laps=3"), CL_HOST);
  EXPECT_STREQ(CfgGameName, "My Game");
  EXPECT_STREQ(CfgGamePass, "");
  EXPECT_EQ(RaceLaps, 3);
  EXPECT_EQ(CfgMPRules, 65535);
  EXPECT_EQ(ProgramMode, MODE_NORMAL);
  EXPECT_EQ(Messages.count, 0);
}

TEST_F(CommandLine, EveryInformationWordSetsItsValue) {
  // The track word is looked up in the data, so the data folder must be built before the line is
  // parsed.
  ASSERT_EQ(std::system((std::string(DROVENTA_MKDATA) + " . > /dev/null").c_str()), 0);
  // Words and values are in mixed case on purpose: apart from the car letters, case must not
  // matter.
  const char* line =
      "/HOST=Night Race   /Cars=ACh/maxguests=7/carsmax=12/carshost=0/carsguest=2/pps=6/qual=10"
      "/wind=2/vote=yes/select=no/autokick=BAN/start=random/windowed=yes/track=coastLINE"
      "/config=2/reversed=yes/weather=3/usemaster=hidden/ip=10.0.0.1/port=29999/admin=adm/pass=pw"
      "/dedicated=NoGfx";
  EXPECT_EQ(ParseCommandLine(line), CL_HOST);
  EXPECT_STREQ(CfgGameName, "Night Race");  // blanks at the end removed
  EXPECT_EQ(CfgMPRules, 0b101);             // letters match exactly: "h" is not "H"
  EXPECT_EQ(AllowedCars, 0b101);
  // The host takes one connection itself: 7 guests give 8.
  EXPECT_EQ(CfgMaxConns, 8);
  EXPECT_EQ(CfgCarsInRace, 12);
  EXPECT_EQ(CfgCarsPerHost, 0);
  EXPECT_EQ(CfgCarsPerGuest, 2);
  EXPECT_EQ(CfgPacksPerSec, 6);
  EXPECT_EQ(QualifyMinutes, 10);
  EXPECT_EQ(WindLevel, 2);
  // "vote=yes" sets bit 0 and "select=no" clears bit 1, which leaves 1 in the low two bits.
  EXPECT_EQ(CfgMPFlags & 3, 1);
  EXPECT_EQ(CfgAutoKick, 2);
  EXPECT_EQ(CfgRaceStart, 3);
  EXPECT_EQ(CfgStartWindowed, 1);
  EXPECT_STREQ(SelectedTrack, "Coastline");  // as the track table spells it
  EXPECT_STREQ(PlayerChoice.mapName, "Coastline");
  // The config is stored as given, but the weather below is stored from 0, so 3 on the line
  // becomes 2.
  EXPECT_EQ(TrackChoice.config, 2);
  EXPECT_EQ(TrackChoice.reversed, 1);
  EXPECT_EQ(TrackChoice.weather, 2);
  EXPECT_EQ(CfgConnToMaster, 2);
  EXPECT_STREQ(CfgGameIP, "10.0.0.1");
  EXPECT_STREQ(CfgGamePort, "29999");
  EXPECT_STREQ(CfgGameAdmin, "adm");
  EXPECT_STREQ(CfgGamePass, "pw");
  EXPECT_EQ(ProgramMode, MODE_NOGFX);
}

// A track name that is not in the track table, or whose world file is not
// in the data folder, leaves the selected track and the map name as they
// were; the line is not refused for it.
TEST_F(CommandLine, ATrackThatCannotBeOpenedLeavesTheSelection) {
  ASSERT_EQ(std::system((std::string(DROVENTA_MKDATA) + " . > /dev/null").c_str()), 0);
  // Greenmoor stays in the track table but loses its world file, which gives the second kind of
  // failure, "Track not found".
  ASSERT_EQ(std::remove("data/wld/Greenmoor.wld"), 0);
  struct Case {
    const char* name;
    const char* message;
  } cases[] = {
      {"Nowhere", "Unknown track"},
      {"Brack\\water", "Unknown track"},
      {"..\\wld\\HV1", "Unknown track"},
      {"Greenmoor", "Track not found"},
  };
  for (const Case& c : cases) {
    // Set again for each case, so a selection changed by one case cannot hide in the next.
    std::strcpy(SelectedTrack, "HV1");
    std::strcpy(PlayerChoice.mapName, "HV1");
    Messages.count = 0;
    EXPECT_EQ(ParseCommandLine(("/host=x/track=" + std::string(c.name) + "/laps=4").c_str()), CL_HOST) << c.name;
    EXPECT_STREQ(SelectedTrack, "HV1") << c.name;
    EXPECT_STREQ(PlayerChoice.mapName, "HV1") << c.name;
    EXPECT_EQ(RaceLaps, 4) << c.name << ": the words after it are read";
    // Must stop the test when there is no message, because the next line would read index -1.
    ASSERT_GT(Messages.count, 0) << c.name;
    EXPECT_STREQ(Messages.visible[Messages.count - 1].text, c.message) << c.name;
  }
}

// On a join line both "pass" and "admin" end up in CfgServerPass; the user's own host password for
// admins stays empty.
TEST_F(CommandLine, JoinTakesPasswordsForTheServer) {
  EXPECT_EQ(ParseCommandLine("/join=Their Host/pass=abc"), CL_JOIN);
  EXPECT_STREQ(CfgServerName, "Their Host");
  EXPECT_STREQ(CfgServerPass, "abc");
  EXPECT_EQ(CfgAddressName, 1);
  EXPECT_EQ(ParseCommandLine("/join=h/admin=xyz"), CL_JOIN);
  EXPECT_STREQ(CfgServerPass, "xyz");
  EXPECT_STREQ(CfgGameAdmin, "");
}

// Values exactly at their limits are accepted; the table of refused lines holds the same words one
// step further.
TEST_F(CommandLine, LengthLimits) {
  std::string name63(63, 'n');
  EXPECT_EQ(ParseCommandLine(("/host=" + name63).c_str()), CL_HOST);  // 63 characters: accepted
  // A host name is cut to 31 characters with a message, unlike a join name, where 32 characters
  // are refused.
  EXPECT_EQ(std::string(CfgGameName), std::string(31, 'n'));
  ASSERT_EQ(Messages.count, 1);
  EXPECT_STREQ(Messages.visible[0].text, "Host name truncated to 31 characters");

  // 31 and 13 characters are the longest that fit; 32 and 14 are refused above.
  EXPECT_EQ(ParseCommandLine(("/join=" + std::string(31, 'j') + "/pass=" + std::string(13, 'p')).c_str()), CL_JOIN);
  EXPECT_EQ(std::string(CfgServerPass), std::string(13, 'p'));
  EXPECT_EQ(ParseCommandLine("/host=x/cars=ABCDEFGH"), CL_HOST);
  // The letters A to H stand for bits 0 to 7, so all eight give 0xFF.
  EXPECT_EQ(CfgMPRules, 0xFF);
  EXPECT_EQ(ParseCommandLine("/host=x/laps=0/qual=255/insim=0"), CL_HOST);
  EXPECT_EQ(RaceLaps, 0);
  EXPECT_EQ(QualifyMinutes, 255);
}

// RaceLaps keeps the 5 from SetUp and the state is not CL_ERROR, so the words after "kill" were
// not read.
TEST_F(CommandLine, KillEndsTheParsingAtOnce) {
  EXPECT_EQ(ParseCommandLine("/kill=now/laps=nonsense"), CL_KILL);
  EXPECT_EQ(RaceLaps, 5);
}

// "insim" may stand before "host", where "laps" would be refused. Port 0 is accepted but opens
// nothing.
TEST_F(CommandLine, InSimOpensOnlyForAPort) {
  EXPECT_EQ(ParseCommandLine("/insim=0/host=x/laps=2"), CL_HOST);
  EXPECT_EQ(InSimOpen, 0);
  EXPECT_EQ(InSimRequested, 0);
  EXPECT_EQ(ParseCommandLine("/insim=29999/laps=4"), CL_NONE);  // "insim" stands as a start parameter
  EXPECT_EQ(RaceLaps, 4);
  EXPECT_STREQ(InSimPort, "29999");
  EXPECT_EQ(InSimRequested, 1);
  EXPECT_EQ(InSimOpen, 1);
}

// Had the rest of the line been read, "join=x" would be a second start parameter and the laps
// would be 99.
TEST_F(CommandLine, OptionsFileReplacesTheRestOfTheLine) {
  // Mixes both kinds of line ending, puts a parameter inside a comment and leaves the last line
  // without an ending.
  dir.WriteFile("dedi.txt",
                "// options of the evening server\n"
                "/host=Dedicated\r\n"
                "// a comment line /laps=99\n"
                "//and a second one\n"
                "/laps=7\r\n"
                "/dedicated=invisible");
  EXPECT_EQ(ParseCommandLine("/cfg=dedi.txt/laps=99/join=x"), CL_HOST);
  EXPECT_STREQ(CfgGameName, "Dedicated");
  EXPECT_EQ(RaceLaps, 7);
  EXPECT_EQ(ProgramMode, MODE_INVISIBLE);
}

TEST_F(CommandLine, OptionsFileChecks) {
  // The text before the filler has 16 characters, so the file is exactly 2048 bytes long and must
  // still fit. The next one, with 3007 bytes, must not.
  std::string fits = "/host=x/laps=3//" + std::string(2048 - 16, 'c');  // a trailing comment
  dir.WriteFile("fits.txt", fits);
  dir.WriteFile("big.txt", "/host=x" + std::string(3000, ' '));
  dir.WriteFile("empty.txt", "");
  dir.WriteFile("plain.txt", "host=x");
  dir.WriteFile("order.txt", "/laps=3/host=x");
  dir.WriteFile("bad.txt", "/host=x/bogus=1");
  // Names itself: it would be read without end if a file could include another.
  dir.WriteFile("again.txt", "/cfg=again.txt");
  struct Case {
    const char* line;
    int state;
    const char* message;
  } cases[] = {
      {"/cfg=fits.txt", CL_HOST, ""},
      {"/cfg=big.txt", CL_ERROR, "Config file is too long"},
      {"/cfg=empty.txt", CL_ERROR, "Config file is empty"},
      {"/cfg=plain.txt", CL_ERROR, "Config file is not valid"},
      {"/cfg=order.txt", CL_ERROR, "Info parameter before start parameter"},
      {"/cfg=bad.txt", CL_ERROR, "Parameter 3 is invalid"},  // numbered on from "cfg"
      {"/cfg=again.txt", CL_ERROR, "Parameter 2 is invalid"},  // no file inside a file
      {"/cfg=..\\fits.txt", CL_ERROR, "Config file not found : ..fits.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseCommandLine(c.line), c.state) << c.line;
    EXPECT_STREQ(CommandLineMessage, c.message) << c.line;
  }
}

TEST_F(CommandLine, PasswordsAreNotWrittenInClear) {
  EXPECT_EQ(ParseCommandLine("/host=x/pass=topsecret/admin=bosspass"), CL_HOST);
  // Writes the settings just parsed, so that the file read next was made with these passwords in
  // force.
  WriteConfig();
  std::string cfg = dir.ReadFile("cfg.txt");
  EXPECT_EQ(cfg.find("topsecret"), std::string::npos);
  EXPECT_EQ(cfg.find("bosspass"), std::string::npos);
  EXPECT_EQ(dir.ReadFile("deb.log").find("topsecret"), std::string::npos);
}

// Needs no fixture, as both functions work only on their arguments.
TEST(CommandLineWords, FindWordAndHasChar) {
  const char* const words[] = {"no", "yes", "hidden"};
  EXPECT_EQ(FindWord("YES", words, 3), 1);
  EXPECT_EQ(FindWord("Hidden", words, 3), 2);
  // A shortened word must not match: the comparison covers the whole word.
  EXPECT_EQ(FindWord("hidde", words, 3), -1);
  // The count limits the search, so the third word is out of reach.
  EXPECT_EQ(FindWord("hidden", words, 2), -1);
  EXPECT_TRUE(HasChar("ABC", 3, 'C'));
  EXPECT_FALSE(HasChar("ABC", 2, 'C'));
  EXPECT_FALSE(HasChar("AB", 10, 'C'));  // the terminator ends the search
}

}  // namespace
