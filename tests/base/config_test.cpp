/*
 * Reads and writes the settings files cfg.txt and card_cfg.txt in a temporary folder and checks
 * defaults, ranges, text rules, language choice, migration and sealed passwords. Read stores a
 * given text as cfg.txt and calls ReadConfig, which fills global settings that the tests inspect
 * by name or through the ConfigKeys table. WriteConfig goes the other way, with one line for each
 * table entry. The secret key file and the locale come from environment variables, so the fixture
 * sets both before a test reads anything.
 */
#include "base/config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "input/control_bindings.h"
#include "base/game_clock.h"
#include "gfx/engine/engine_device.h"
#include "gfx/projected_shadow.h"
#include "vehicle/car_sound_volume.h"
#include "support/temp_folder.h"

namespace {

// Table keys include the space that separates them from the value, so it is added to the word
// before comparing. An unknown word fails the test and returns the first entry, only because a
// reference has to refer to something.
const ConfigKey& Key(const char* word) {
  std::string key = std::string(word) + " ";
  for (const ConfigKey& k : ConfigKeys)
    if (key == k.key) return k;
  ADD_FAILURE() << "no key " << word;
  return ConfigKeys[0];
}

// Keeps only the permission bits, so the result can be compared with values like 0600. A missing
// file gives -1, which matches no mode.
int ModeOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return -1;
  return st.st_mode & 0777;
}

// Each test works in its own folder with its own key file and locale.
class Config : public ::testing::Test {
 protected:
  void SetUp() override {
    // The keys folder does not exist yet; the password test relies on it being made, with its own
    // permissions, when a key is needed.
    setenv("DROVENTA_SECRET_KEY", (dir.path() + "/keys/secret.key").c_str(), 1);
    // Without a fixed locale the default language would depend on the machine that runs the tests.
    setenv("LC_ALL", "C", 1);
  }
  void TearDown() override { unsetenv("DROVENTA_SECRET_KEY"); }
  void Read(const std::string& cfg) {
    dir.WriteFile("cfg.txt", cfg);
    ReadConfig();
  }
  TempFolder dir;
};

TEST_F(Config, TableHoldsTheKeysInFileOrder) {
  EXPECT_STREQ(ConfigKeys[0].key, "Start Windowed ");
  EXPECT_STREQ(ConfigKeys[CONFIG_KEY_COUNT - 1].key, "Update Number ");
  for (int i = 0; i < CONFIG_KEY_COUNT; ++i) {
    size_t n = std::strlen(ConfigKeys[i].key);
    ASSERT_GT(n, 1u);
    // The space is part of the key text and is matched with it, so a key without one would not
    // separate from its value.
    EXPECT_EQ(ConfigKeys[i].key[n - 1], ' ') << ConfigKeys[i].key;
    for (int j = i + 1; j < CONFIG_KEY_COUNT; ++j) EXPECT_STRNE(ConfigKeys[i].key, ConfigKeys[j].key);
  }
}

TEST_F(Config, MissingFileLeavesEveryDefault) {
  ReadConfig();
  EXPECT_EQ(CfgStartWindowed, 0);
  EXPECT_EQ(CfgRunWelcome, 1);
  EXPECT_EQ(CfgConnectionTimeout, 4);
  EXPECT_EQ(CfgHumanIndex, 26);
  EXPECT_FLOAT_EQ(CfgKBSteerRate, 0.4f);
  EXPECT_FLOAT_EQ(CfgBiasMip, -2.0f);
  EXPECT_EQ(CfgScreenInfo[2], 1024);
  EXPECT_EQ(CfgInfoF12[3], 960);
  EXPECT_EQ(CfgSkyHigh.b, 200);
  EXPECT_STREQ(CfgServerIP, "0.0.0.0");
  EXPECT_STREQ(CfgGamePort, "63392");
  EXPECT_STREQ(CfgUploadBandwidth, "128");
  // The names themselves are free to change; they only must not be empty.
  EXPECT_STRNE(CfgSelectedCar, "");
  EXPECT_STRNE(CfgMapName, "");
  EXPECT_STRNE(CfgLidTex, "");
  EXPECT_EQ(CfgMPFlags, 131);
  EXPECT_EQ(CfgModemType, 0);  // the default lies outside the range read
  EXPECT_EQ(Bindings.key[0], 259);
  EXPECT_EQ(Bindings.button[4], 0);
  EXPECT_EQ(Bindings.axis[0], 0);
  EXPECT_EQ(CfgLanguage[0], 0);  // English with an unknown locale
  EXPECT_EQ(ShadowTextureSize, 64);
  EXPECT_FLOAT_EQ(FovScale, 2.0f);  // 2 tan(45 degrees)
}

TEST_F(Config, ValuesAreClampedToTheirRanges) {
  // Numbers outside a range go to the nearest bound: 5 becomes 10 and 500 becomes 100 for Min
  // Frame Time. A number too large for an int stops at 2147483647, and the lower bound of View
  // Angle is a quarter of pi, or 45 degrees.
  struct Case {
    const char* line;
    const char* word;
    double expected;
  } cases[] = {
      {"Min Frame Time 5", "Min Frame Time", 10},
      {"Min Frame Time 500", "Min Frame Time", 100},
      {"Max Tex Res 1000", "Max Tex Res", 4096},  // in range, not a power of two
      {"Max Tex Res 512", "Max Tex Res", 512},
      {"Max Tex Res 20", "Max Tex Res", 64},
      {"Modem Type 0", "Modem Type", 3},
      {"Setup Index -7", "Setup Index", -1},
      {"MP Flags 64", "MP Flags", 128},       // bit 6 cleared, bit 7 set
      {"MP Flags 99999", "MP Flags", 65471},  // 65535 without bit 6
      {"Bias Mip 3.5", "Bias Mip", 0},
      {"Mirror LOD 0.01", "Mirror LOD", 0.1},
      {"Tilt Per G -40.5", "Tilt Per G", -40.5},  // kept as read
      {"TrackEd Speed 99999999999", "TrackEd Speed", 2147483647},
      {"FF Max 80\nFF Strength 95", "FF Strength", 80},  // bounded by "FF Max"
      {"View Angle 1", "View Angle", 0.785398},
      {"OutSim Mode 3", "OutSim Mode", 3},  // every view, the value InSim sets
      {"OutSim Mode 9", "OutSim Mode", 3},
  };
  for (const Case& c : cases) {
    Read(std::string(c.line) + "\n");
    const ConfigKey& k = Key(c.word);
    // The value pointer has no type of its own; form says whether it leads to a float or an
    // int32_t, so it must be tested before the cast.
    double got = k.form == CF_FLOAT ? static_cast<double>(*static_cast<float*>(k.value))
                                    : static_cast<double>(*static_cast<int32_t*>(k.value));
    EXPECT_NEAR(got, c.expected, 1e-5) << c.line;
  }
}

TEST_F(Config, ValuesOfTheOtherForms) {
  // A colour byte wraps, so 300 gives 300 - 256 = 44 and -1 gives 255. On the KAC_ lines the first
  // number is the button and the second the key, and one that is out of range turns into -1
  // without affecting the other.
  Read("Lid Colour 300 -1 7\n"
       "KAC_ACCEL 400 12\n"
       "KAC_BRAKE 3 -2\n"
       "STR Axis -9\n"
       "LOOK Invert 5\n"
       "Screen Info 2 75 -3 99999\n"
       "Plate ABCDEFGHIJ\n"
       "Ply Name " + std::string(40, 'p') + "\n"
       "Min Sleep abc\n"
       "Music Volume nan\n");
  EXPECT_EQ(CfgLidColour.r, 44);  // each component taken as a byte
  EXPECT_EQ(CfgLidColour.g, 255);
  EXPECT_EQ(CfgLidColour.b, 7);
  EXPECT_EQ(Bindings.button[4], -1);
  EXPECT_EQ(Bindings.key[4], 12);
  EXPECT_EQ(Bindings.button[5], 3);
  EXPECT_EQ(Bindings.key[5], -1);
  EXPECT_EQ(Bindings.axis[0], -3);
  EXPECT_EQ(Bindings.invert[4], 1);
  EXPECT_EQ(CfgScreenInfo[1], 75);
  EXPECT_EQ(CfgScreenInfo[2], -3);  // not clamped
  // The plate is a field of exactly 8 characters that need not end in a terminator, so the length
  // is given here.
  EXPECT_EQ(std::string(CfgPlate, 8), "ABCDEFGH");
  // 40 characters are cut to 23.
  EXPECT_EQ(std::string(CfgPlyName), std::string(23, 'p'));
  EXPECT_EQ(CfgMinSleep, 0);              // unparsable: unchanged
  EXPECT_FLOAT_EQ(CfgMusicVolume, 8.0f);  // not a number: unchanged
}

TEST_F(Config, KeysAreFoundByTheLastCharactersRead) {
  Read("Min Frame Time 20\r\n"
       "Min Frame Time 30\n"          // the later line wins
       "min sleep 5\n"                // another case is not a key
       "Editor Options 77\n"          // found as itself, not as "Options "
       "junk text Game Name My Race\n"  // a key is recognised where its text ends
       "Music Path ignored Options 9");  // a text value hides the keys inside it
  EXPECT_EQ(CfgMinFrameTime, 30);
  EXPECT_EQ(CfgMinSleep, 0);
  EXPECT_EQ(CfgEditorOptions, 77);
  // Still 1, so neither the 77 of "Editor Options" nor the 9 inside the music path was taken for
  // "Options".
  EXPECT_EQ(CfgOptions, 1);
  EXPECT_STREQ(CfgGameName, "My Race");
  EXPECT_STREQ(CfgMusicPath, "ignored Options 9");  // ends at the end of the file

  KeyWindow w{};
  const char* text = "xxEditor Options ";
  for (const char* c = text; *c; ++c) w.text[w.length++] = *c;
  // The window also ends in "Options ", so the longer key has to win over the shorter one.
  EXPECT_STREQ(ConfigKeys[MatchConfigKey(w)].key, "Editor Options ");
  // Cuts the window to "xxE", where no key ends. The result is then the table size, one past the
  // last valid index, so callers must test for it before indexing.
  w.length = 3;
  EXPECT_EQ(MatchConfigKey(w), CONFIG_KEY_COUNT);
}

TEST_F(Config, EmptyCarAndTrackKeepTheirDefaults) {
  ReadConfig();
  // Copied before the next read, because the globals are overwritten in place.
  std::string car = CfgSelectedCar, track = CfgMapName;
  Read("Selected Car \nMap Name \nSetup Name \n");
  EXPECT_EQ(car, CfgSelectedCar);
  EXPECT_EQ(track, CfgMapName);
  Read("Selected Car ..\\x/y\nSetup Name a:b*c\n");
  EXPECT_STREQ(CfgSelectedCar, "..xy");  // no path characters in a file name
  EXPECT_STREQ(CfgSetupName, "abc");
}

TEST_F(Config, LanguageRules) {
  Read("Language english\n");
  // English is kept as an empty string, whatever the case in the file, and is written back under
  // its name.
  EXPECT_STREQ(CfgLanguage, "");
  WriteConfig();
  EXPECT_NE(dir.ReadFile("cfg.txt").find("\nLanguage English\n"), std::string::npos);

  // Only the language part of the locale counts: Austria gives Deutsch as well.
  setenv("LC_ALL", "de_AT.UTF-8", 1);
  Read("Update Number 16\n");  // no "Language" line, as on the first run
  EXPECT_STREQ(CfgLanguage, "Deutsch");
  setenv("LC_ALL", "fr_FR", 1);
  // A line without a value asks the locale just as a missing line does.
  Read("Language \n");
  // E7 is the single-byte code of the c with cedilla. The literal is split because the a that
  // follows is also a hex digit and would be read as part of the escape.
  EXPECT_STREQ(CfgLanguage, "Fran\xE7" "ais");
  Read("Language Suomi\n");
  EXPECT_STREQ(CfgLanguage, "Suomi");
  // The locale is still French here, so the empty result shows that an explicit English is
  // respected.
  Read("Language English\n");  // chosen on purpose: the locale is not asked
  EXPECT_STREQ(CfgLanguage, "");
}

TEST_F(Config, OlderReleasesAreMigratedOnce) {
  Read("Shadow Mode 1\nRun Welcome 0\nWindowed Link 0\nSearch Flags 1\n");
  EXPECT_EQ(CfgShadowMode, 1);  // no "Update Number": no migration
  EXPECT_EQ(CfgRunWelcome, 0);
  EXPECT_EQ(ShadowTextureSize, 32);

  // Number 15 is below the present 16, so the old values are raised: shadow mode 1 becomes 2, both
  // switches turn on, and the search flags gain 0x40 while keeping bit 0.
  Read("Shadow Mode 1\nRun Welcome 0\nWindowed Link 0\nSearch Flags 1\nUpdate Number 15\n");
  EXPECT_EQ(CfgShadowMode, 2);
  EXPECT_EQ(CfgRunWelcome, 1);
  EXPECT_EQ(CfgWindowedLink, 1);
  EXPECT_EQ(CfgSearchFlags, 0x41);
  WriteConfig();
  std::string file = dir.ReadFile("cfg.txt");
  // The expected tail is 18 characters long. Writing 16 as the last line is what keeps the
  // migration from running again.
  EXPECT_EQ(file.substr(file.size() - 18), "\nUpdate Number 16\n");
}

TEST_F(Config, WrittenFileReadsBackTheSameValues) {
  ReadConfig();
  // Move every number away from its default within its range.
  for (const ConfigKey& k : ConfigKeys) {
    // These two are left out because they follow rules beyond their range, such as the cleared bit
    // 6 and the power of two. They get valid values below.
    if (k.form == CF_INT && k.clamped && k.value != &CfgMPFlags && k.value != &CfgMaxTexRes)
      *static_cast<int32_t*>(k.value) = static_cast<int32_t>(k.maximum);
    if (k.form == CF_FLOAT && k.clamped && k.value != &CfgFFStrength)
      *static_cast<float*>(k.value) = static_cast<float>(k.minimum);
  }
  // The strength is bounded by this value on reading, so it has to be at least 12.34 for the
  // strength to survive.
  CfgFFMax = 100.0f;
  CfgFFStrength = 12.34f;
  CfgTiltPerG = -1.25f;
  CfgRightShift = 0.123f;
  CfgMaxTexRes = 256;
  // Bit 7 is set and bit 6 is clear, so reading has nothing to correct.
  CfgMPFlags = 0x83;
  SetColour(&CfgBackground, 1, 2, 3);
  CfgInfoF9[0] = 7;
  Bindings.button[7] = 383;
  Bindings.key[7] = 0;
  Bindings.axis[8] = 63;
  std::strcpy(CfgGameName, "Night Race ^1red");
  std::strcpy(CfgLanguage, "Deutsch");
  std::memcpy(CfgPlate, "12345678", 8);
  std::strcpy(CfgGamePass, "s3cret pass");

  WriteConfig();
  std::string first = dir.ReadFile("cfg.txt");
  int lines = 0;
  for (char c : first) lines += c == '\n';
  EXPECT_EQ(lines, CONFIG_KEY_COUNT);

  ReadConfig();
  WriteConfig();
  std::string second = dir.ReadFile("cfg.txt");
  // Sealed passwords differ each time (a new nonce); everything else matches.
  auto withoutPasswords = [](std::string s) {
    // Cuts only the "Game Pass" line, which holds the one password this test sets.
    size_t at = s.find("Game Pass ");
    size_t end = s.find('\n', at);
    return s.erase(at, end - at);
  };
  EXPECT_EQ(withoutPasswords(first), withoutPasswords(second));
  EXPECT_FLOAT_EQ(CfgFFStrength, 12.34f);
  EXPECT_FLOAT_EQ(CfgRightShift, 0.123f);
  // The loop above set this to its table maximum, so the check shows that table-driven values
  // survive too.
  EXPECT_EQ(CfgMaxConns, 16);
  EXPECT_EQ(CfgBackground.g, 2);
  EXPECT_EQ(Bindings.button[7], 383);
  EXPECT_STREQ(CfgGameName, "Night Race ^1red");
  EXPECT_STREQ(CfgGamePass, "s3cret pass");
  EXPECT_EQ(std::string(CfgPlate, 8), "12345678");
  // Writing goes through this temporary name, and nothing may be left under it afterwards.
  EXPECT_FALSE(dir.ReadFile("cfg.txt.tmp").size());
}

TEST_F(Config, PasswordsAreNeverWrittenInClear) {
  ReadConfig();
  std::strcpy(CfgServerPass, "joinme");
  std::strcpy(CfgGamePass, "hostpw");
  std::strcpy(CfgGameAdmin, "adminpw");
  WriteConfig();
  std::string file = dir.ReadFile("cfg.txt");
  for (const char* secret : {"joinme", "hostpw", "adminpw"}) EXPECT_EQ(file.find(secret), std::string::npos);
  // The settings file and the key are readable and writable by their owner only, and the key
  // folder is closed to everyone else.
  EXPECT_EQ(ModeOf(dir.path() + "/cfg.txt"), 0600);
  EXPECT_EQ(ModeOf(dir.path() + "/keys/secret.key"), 0600);
  EXPECT_EQ(ModeOf(dir.path() + "/keys"), 0700);

  ReadConfig();
  EXPECT_STREQ(CfgServerPass, "joinme");
  EXPECT_STREQ(CfgGameAdmin, "adminpw");

  // Plain text is still accepted, cut to 13 characters.
  Read("Game Pass plain words here\n");
  // The 13 characters include the spaces, which is why the text stops after the h.
  EXPECT_STREQ(CfgGamePass, "plain words h");

  // Another user's key does not open the sealed value: it is read as text,
  // which is never a usable password of this user.
  std::string sealedLine = file.substr(file.find("Game Admin "));
  setenv("DROVENTA_SECRET_KEY", (dir.path() + "/other.key").c_str(), 1);
  Read(sealedLine);
  EXPECT_STRNE(CfgGameAdmin, "adminpw");
}

TEST_F(Config, PasswordThatCannotBeSealedIsLeftOut) {
  ReadConfig();
  // No folder can be made below /proc, so there is no key to seal with.
  setenv("DROVENTA_SECRET_KEY", "/proc/no-such-folder/secret.key", 1);
  std::strcpy(CfgGamePass, "hostpw");
  WriteConfig();
  std::string file = dir.ReadFile("cfg.txt");
  EXPECT_EQ(file.find("hostpw"), std::string::npos);
  // The key stays in the file with an empty value, so the file keeps its one line for each entry.
  EXPECT_NE(file.find("\nGame Pass \n"), std::string::npos);
}

TEST_F(Config, FollowUpsAfterReading) {
  Read("User LOD 0.5\nDriver FOV 60\nWide FOV 100\nEditor FOV 120\nCar Overall Vol 12.5\nShadow Mode 1\n");
  // The scale is the inverse of the setting: 0.5 gives 2.
  EXPECT_FLOAT_EQ(LodScale, 2.0f);
  // The field of view is halved before the tangent: 60 degrees gives 2 tan 30, about 1.155.
  EXPECT_NEAR(FovScale, 2.0f * std::tan(30.0f * 3.14159265f / 180.0f), 1e-5f);
  EXPECT_NEAR(EditorViewScale, 2.0f * std::tan(60.0f * 3.14159265f / 180.0f), 1e-5f);
  EXPECT_NEAR(CarSoundGain, std::pow(1.15f, 12.5f) * 0.0610985f, 1e-5f);  // "Car Overall Vol" reached the car gain
  EXPECT_EQ(ShadowTextureSize, 32);
  // A wide screen takes its angle from "Wide FOV", so 100 degrees gives 2 tan 50, about 2.384. The
  // scale changes only when UpdateFovScale runs, so each switch is followed by a call.
  WideScreen = 1;
  UpdateFovScale();
  EXPECT_NEAR(FovScale, 2.0f * std::tan(50.0f * 3.14159265f / 180.0f), 1e-5f);
  WideScreen = 0;
  UpdateFovScale();
  EXPECT_NEAR(FovScale, 2.0f * std::tan(30.0f * 3.14159265f / 180.0f), 1e-5f);
}

TEST_F(Config, CardFileHasItsSixKeys) {
  ReadCardConfig();
  EXPECT_EQ(CfgUseHvs, 1);
  EXPECT_EQ(CfgZbdSelect, -1);
  EXPECT_EQ(CfgUseHaze, -1);
  // Two values lie outside their ranges: 9 comes down to 3 and -4 goes up to 0.
  dir.WriteFile("card_cfg.txt", "Card Some Adapter 3000\nUse HVS 0\nZBD Select 9\nSimple Cars -4\nSimple Track 2\nUse Haze 1\n");
  ReadCardConfig();
  EXPECT_EQ(CfgUseHvs, 0);
  EXPECT_EQ(CfgZbdSelect, 3);
  EXPECT_EQ(CfgSimpleCars, 0);
  EXPECT_EQ(CfgSimpleTrack, 2);
  EXPECT_EQ(CfgUseHaze, 1);
  WriteCardConfig();
  // The adapter name that was read is not written back; the other five lines carry the values as
  // clamped.
  EXPECT_EQ(dir.ReadFile("card_cfg.txt"), "Card \nUse HVS 0\nZBD Select 3\nSimple Cars 0\nSimple Track 2\nUse Haze 1\n");
  EXPECT_EQ(ModeOf(dir.path() + "/card_cfg.txt"), 0600);
}

TEST_F(Config, FileThatCannotBeWrittenIsSkippedSilently) {
  ReadConfig();
  dir.WriteFile("cfg.txt", "Min Sleep 3\n");
  ::mkdir((dir.path() + "/cfg.txt.tmp").c_str(), 0700);  // the temporary file cannot be made
  WriteConfig();
  // The old file must survive whole. A successful write would have replaced this single line with
  // the full table.
  EXPECT_EQ(dir.ReadFile("cfg.txt"), "Min Sleep 3\n");
}

}  // namespace
