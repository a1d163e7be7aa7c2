/*
 * Checks the text file that tells other programs what the host or guest is doing. Each test sets
 * the global game state and settings, calls WriteStatusFile and compares the file in a temporary
 * folder, mostly as whole text, so the order of the lines counts too. A host's file is named after
 * its port, a guest's is guest.txt, and a replay stops both writing and deleting.
 */
#include "app/host_status_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/config.h"
#include "net/multiplayer_state.h"
#include "race/game_state.h"
#include "race/race_settings.h"
#include "support/temp_folder.h"

namespace {

class StatusFile : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("DROVENTA_SECRET_KEY", (dir.path() + "/secret.key").c_str(), 1);
    ReadConfig();
    ServerSide = 1;
    InMultiplayer = 0;
    MprPlayback = 0;
    GameState = GAME_IDLE;
    ConnectionCount = 1;
    std::memset(ClientInfo, 0, sizeof ClientInfo);
  }
  void TearDown() override {
    ServerSide = 1;
    InMultiplayer = 0;
    MprPlayback = 0;
    unsetenv("DROVENTA_SECRET_KEY");
  }
  TempFolder dir;
};

TEST_F(StatusFile, HostOutsideAGameIsOffline) {
  WriteStatusFile();
  EXPECT_EQ(dir.ReadFile("host63392.txt"), "zov=0.3H\nstatus=offline\n");
}

TEST_F(StatusFile, HostInAGameListsTheGameAndItsConnections) {
  InMultiplayer = 1;
  GameState = GAME_RACE;
  // The host's own connection is not a guest: 3 connections give guests=2, and 8 allowed give
  // maxguests=7.
  ConnectionCount = 3;
  std::strcpy(ClientInfo[0].nameAndPlate, "Host Player");
  std::strcpy(ClientInfo[1].nameAndPlate, "Guest\nstatus=offline");  // cannot add a line
  std::strcpy(ClientInfo[2].nameAndPlate, "^1Red");
  std::strcpy(CfgGameName, "Evening Cup");
  // The comparison of the whole text below fails if the password appears anywhere in the file.
  std::strcpy(CfgGamePass, "never shown");
  std::strcpy(CfgGamePort, "29999");
  CfgMaxConns = 8;
  CfgConnToMaster = 2;
  // Bits 0, 2 and 7 are set, which come out as the letters A, C and H in the cars line.
  CfgMPRules = 0b10000101;
  std::strcpy(SelectedTrack, "Brackwater");
  TrackChoice = {2, 1, 0};
  QualifyMinutes = 10;
  RaceLaps = 12;
  WriteStatusFile();
  EXPECT_EQ(dir.ReadFile("host29999.txt"),
            "zov=0.3H\nstatus=ingame\nguests=2\nmaxguests=7\nhost=Evening Cup\nusemaster=hidden\n"
            "trackcfg=BR2R\ncars=ACH\nqual=10\nlaps=12\n"
            "conn=Host Player\nconn=Guest status=offline\nconn=^1Red\n");

  // InMultiplayer stays 1, so leaving the race turns ingame into online, not offline.
  GameState = GAME_IDLE;
  WriteStatusFile();  // rewritten whole
  EXPECT_NE(dir.ReadFile("host29999.txt").find("\nstatus=online\n"), std::string::npos);
  EXPECT_EQ(dir.ReadFile("host29999.txt.tmp"), "");

  DeleteStatusFile();
  EXPECT_EQ(dir.ReadFile("host29999.txt"), "");
}

TEST_F(StatusFile, GuestNamesTheHostItJoined) {
  ServerSide = 0;
  InMultiplayer = 1;
  std::strcpy(JoinedHostName, "Their Host");
  WriteStatusFile();
  EXPECT_EQ(dir.ReadFile("guest.txt"), "zov=0.3H\nstatus=online\njoined=Their Host\n");
  DeleteStatusFile();
  EXPECT_EQ(dir.ReadFile("guest.txt"), "");
}

TEST_F(StatusFile, NothingDuringAReplayOrForAPortThatIsNotANumber) {
  MprPlayback = 1;
  WriteStatusFile();
  EXPECT_EQ(dir.ReadFile("host63392.txt"), "");
  MprPlayback = 0;
  // A file has to exist before the replay flag returns, or the check after DeleteStatusFile would
  // prove nothing.
  WriteStatusFile();
  MprPlayback = 1;
  DeleteStatusFile();  // left alone during the replay
  EXPECT_NE(dir.ReadFile("host63392.txt"), "");
  MprPlayback = 0;

  dir.WriteFile("host../.keep", "");  // "host../x.txt" could be written if the port were taken
  // "12a" begins with digits, so the whole text must be checked, not just its start.
  for (const char* port : {"../x", "", "12a"}) {
    std::strcpy(CfgGamePort, port);
    WriteStatusFile();
  }
  EXPECT_EQ(dir.ReadFile("host.txt"), "");
  EXPECT_EQ(dir.ReadFile("host12a.txt"), "");
  EXPECT_EQ(dir.ReadFile("host../x.txt"), "");
}

}  // namespace
