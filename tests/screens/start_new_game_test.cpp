// The start new game screen: the upload estimate, its rows with their keys
// and limits, GO's refusals and its question, opening the game without the
// master server, and the host's changes during a game that go to the
// guests at once.
#include "screens/start_new_game.h"

#include <gtest/gtest.h>

#include "net/master_announce.h"
#include "platform/clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/game_kind.h"
#include "base/language_texts.h"
#include "base/program_mode.h"
#include "net/frame_bundle.h"
#include "net/individual_packets.h"
#include "net/multiplayer_mode.h"
#include "net/multiplayer_state.h"
#include "net/net_start.h"
#include "net/net_test_support.h"
#include "race/game_packets.h"
#include "race/game_state.h"
#include "race/player_choice.h"
#include "race/race.h"
#include "support/dialog_test_support.h"
#include "support/temp_folder.h"
#include "ui/message_dialog.h"
#include "ui/modal_dialogs.h"

using namespace dialog_test;

namespace {

// The tests either call the screen's actions directly or click its buttons, then run frames on a
// host screen that owns it as a child. GO moves the screen from editing to opening, or to
// announcing when the master server is asked first; frames carry it on to a game or back to
// editing. All settings are globals, so SetUp gives each one a fixed value, and TearDown closes
// what is still open and takes down the network and the race.
class StartNewGame : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetInterface();
    ProgramMode = MODE_NORMAL;
    CommandLineState = CL_NONE;
    InMultiplayer = 0;
    NoRender = 0;
    std::strcpy(CfgGameName, "Test Host");
    std::strcpy(CfgGameIP, "127.0.0.1");
    std::strcpy(CfgUploadBandwidth, "128");
    CfgModemType = 0;
    CfgMaxConns = 5;
    CfgCarsInRace = 16;
    CfgCarsPerGuest = 1;
    CfgCarsPerHost = 1;
    CfgPacksPerSec = 4;
    CfgDedicatedHost = 0;
    CfgMPRules = 0xFFFF;
    CfgMPFlags = 0;
    CfgConnToMaster = 0;
    MaxRacePlayers = 12;
    // A fresh head drops any child a previous test could have left.
    host.head = Screen{};
    InitScreen(&host.head, nullptr, HostUpdate, HandleDefaultKeys);
  }
  void TearDown() override {
    // Closes the innermost open screen first, one per frame, so that a dialog goes before the
    // screen beneath it. The bound of eight keeps a screen that refuses to close from hanging the
    // run.
    for (int i = 0; i < 8 && host.head.child; ++i) {
      Screen* open = host.head.child;
      while (open->child && open->child->alive) open = open->child;
      open->alive = 0;
      Frame(&host.head);
    }
    // Multiplayer mode ends before the network closes, and the race is deleted after both.
    SetMultiplayerMode(0);
    CloseNetwork();
    delete CurrentRace;
    CurrentRace = nullptr;
    ProgramMode = MODE_NORMAL;
    CommandLineState = CL_NONE;
    EndInterface();
  }
  StartGameScreen* Open() {
    Screen* s = CreateStartGameScreen(&host.head);
    OpenChildScreen(&host.head, s);
    // The cast relies on the Screen head being the first member of StartGameScreen.
    return reinterpret_cast<StartGameScreen*>(s);
  }
  static const Button* Find(const char* text) {
    // Compares pointers, so it finds a button only when the button uses the language text itself.
    // Formatted lines are looked up through Labels instead.
    for (int i = 0; i < Buttons.count; ++i)
      if (Buttons.buttons[i].text.Ptr<const char>() == text) return &Buttons.buttons[i];
    return nullptr;
  }
  // Copies the texts, so the result outlives the next rebuild of the button list.
  static std::vector<std::string> Labels() {
    std::vector<std::string> texts;
    for (int i = 0; i < Buttons.count; ++i)
      if (Buttons.buttons[i].kind == BUTTON_LABEL) texts.push_back(Buttons.buttons[i].text.Ptr<const char>());
    return texts;
  }
  HostScreen host;
};

TEST_F(StartNewGame, TheUploadEstimateFollowsTheSettings) {
  const struct {
    // With 5 connections there are 4 guests. Each receives the host's car and those of the 3 other
    // guests, 4 * 4 = 16 cars; at 4 packets of 94 bytes that is 16 * 376 = 6016 bytes, or 5.875
    // KB.
    const char* name;
    int modem;
    const char* kbits;
    int conns, perGuest, perHost, inRace, packs, dedicated;
    int32_t status;
    // Bytes per second: 56 kbits of the modem are 56 * 1024 / 8 = 7168.
    float available;
    // When the race holds 3 cars, 10 equals one host car sent to 4 guests plus two guest cars sent
    // to 3 others each. With 16 connections it is 15 + 15 * 14 = 225.
    int cars;
    float requiredKb;
  } cases[] = {
      {"four guests, one car each, one host car", 0, "", 5, 1, 1, 16, 4, 0, UPLOAD_FITS, 7168, 16, 5.875f},
      {"the 512 cable", 1, "", 5, 1, 1, 16, 4, 0, UPLOAD_FITS, 16384, 16, 5.875f},
      {"the 1m cable", 2, "", 5, 1, 1, 16, 4, 0, UPLOAD_FITS, 32768, 16, 5.875f},
      {"custom 64 kbits", 3, "64", 5, 1, 1, 16, 4, 0, UPLOAD_FITS, 8192, 16, 5.875f},
      {"custom 15 kbits", 3, "15", 5, 1, 1, 16, 4, 0, UPLOAD_TOO_LOW, 0, 0, 0},
      {"custom 2049 kbits", 3, "2049", 5, 1, 1, 16, 4, 0, UPLOAD_TOO_HIGH, 0, 0, 0},
      {"custom 2048 kbits", 3, "2048", 5, 1, 1, 16, 4, 0, UPLOAD_FITS, 262144, 16, 5.875f},
      {"a dedicated host has no cars", 0, "", 5, 1, 1, 16, 4, 1, UPLOAD_FITS, 7168, 12, 4.40625f},
      {"the race holds fewer cars", 0, "", 5, 1, 1, 3, 4, 0, UPLOAD_FITS, 7168, 10, 3.671875f},
      {"16 guests of 3 cars exceed a modem", 0, "", 16, 3, 1, 16, 6, 0, UPLOAD_EXCEEDED, 7168, 225, 123.92578f},
      {"one connection uploads nothing", 0, "", 1, 3, 3, 16, 6, 0, UPLOAD_FITS, 7168, 0, 0},
  };
  for (const auto& c : cases) {
    CfgModemType = c.modem;
    std::strcpy(CfgUploadBandwidth, c.kbits);
    CfgMaxConns = c.conns;
    CfgCarsPerGuest = c.perGuest;
    CfgCarsPerHost = c.perHost;
    CfgCarsInRace = c.inRace;
    CfgPacksPerSec = c.packs;
    CfgDedicatedHost = c.dedicated;
    const UploadEstimate e = EstimateUpload();
    EXPECT_EQ(e.status, c.status) << c.name;
    // With a custom bandwidth out of range the status is the whole result, so the other fields are
    // not compared.
    if (c.status == UPLOAD_TOO_LOW || c.status == UPLOAD_TOO_HIGH) continue;
    EXPECT_FLOAT_EQ(e.availableBytes, c.available) << c.name;
    EXPECT_FLOAT_EQ(e.perCarBytes, static_cast<float>(c.packs * 94)) << c.name;
    EXPECT_EQ(e.carsToUpload, c.cars) << c.name;
    // Compared with a tolerance, since the expected kilobytes are written rounded, as in
    // 123.92578.
    EXPECT_NEAR(e.requiredBytes / 1024.0f, c.requiredKb, 1e-3) << c.name;
  }
}

TEST_F(StartNewGame, TheEstimateIsShownUnderTheNetworkRowsAndPicksGo) {
  const struct {
    int modem;
    const char* kbits;
    int conns;
    // The lines to look for, not the full set; other labels may stand between them.
    std::vector<std::string> lines;
    intptr_t goId;
  } cases[] = {
      {0, "", 5, {"56 kbits/sec upload", "Available upload 7.0 KB/sec", "Upload per car 376 bytes/sec",
                  "Number of cars to upload 16", "Required upload 5.9 KB/sec", "OK"}, START_GO},
      {3, "15", 5, {"Upload at least 16 kbits"}, START_GO_WARNED},
      {3, "2049", 5, {"Upload maximum 2048 kbits"}, START_GO_WARNED},
      {0, "", 16, {"Number of cars to upload 225", "Available upload exceeded"}, START_GO_WARNED},
  };
  for (const auto& c : cases) {
    CfgModemType = c.modem;
    std::strcpy(CfgUploadBandwidth, c.kbits);
    CfgMaxConns = c.conns;
    StartGameScreen* start = Open();
    Frame(&host.head);
    const std::vector<std::string> labels = Labels();
    for (const std::string& line : c.lines)
      EXPECT_NE(std::find(labels.begin(), labels.end(), line), labels.end()) << line;
    const Button* go = Find(TXT_3a_capitlgo);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->value.raw, c.goId) << c.lines[0];
    // The next case needs a new screen, so this one is marked closed and removed by the frame.
    start->head.alive = 0;
    Frame(&host.head);
  }
}

TEST_F(StartNewGame, TheRowsComeInOrderWithTheirLimits) {
  Open();
  Frame(&host.head);
  const std::vector<std::string> labels = Labels();
  const char* const order[] = {"Visibility :", "Game name :", "Game password :", "Admin password :", "IP Address :",
                               "Port :", "Dedicated host (no graphics) :", "Allow vote kick / ban :",
                               "Guest select tracks :"};
  size_t at = 0;
  for (const char* text : order) {
    // The search goes on from the last label found, so a label that comes too early is not found
    // and fails the test.
    auto found = std::find(labels.begin() + static_cast<long>(at), labels.end(), std::string(text));
    ASSERT_NE(found, labels.end()) << text;
    at = static_cast<size_t>(found - labels.begin());
  }
  // The password rows are password fields, which the entry shows as stars.
  for (const char* label : {TXT_3a_gamepass, TXT_3a_admnpass}) {
    const Button* row = Find(label);
    ASSERT_NE(row, nullptr);
    // A password field belongs to a label when both start at the same height.
    bool password = false;
    for (int i = 0; i < Buttons.count; ++i)
      if (Buttons.buttons[i].kind == BUTTON_PASSWORD && Buttons.buttons[i].y0 == row->y0) password = true;
    EXPECT_TRUE(password) << label;
  }
  // "Max guests :" shows one less than "Max Conns"; each number row stops at
  // its limits.
  const struct {
    int32_t code;
    int32_t* value;
    // These limits are those of the start screen: guests and cars reach 16 although MaxRacePlayers
    // is 12 here.
    int minimum, maximum;
  } rows[] = {{NROW_MAX_GUESTS, &CfgMaxConns, 2, 16},   {NROW_CARS_IN_RACE, &CfgCarsInRace, 1, 16},
              {NROW_CARS_PER_GUEST, &CfgCarsPerGuest, 0, 3}, {NROW_CARS_PER_HOST, &CfgCarsPerHost, 0, 3},
              {NROW_PACKS_PER_SEC, &CfgPacksPerSec, 3, 6}};
  for (const auto& r : rows) {
    // Forty steps are more than the widest range needs, so the value is pushed against its limit
    // and must stay there.
    for (int i = 0; i < 40; ++i) StepNetworkRow(&host.head, 1, r.code);
    EXPECT_EQ(*r.value, r.maximum) << r.code;
    for (int i = 0; i < 40; ++i) StepNetworkRow(&host.head, -1, r.code);
    EXPECT_EQ(*r.value, r.minimum) << r.code;
  }
  // The setting counts the host's own connection as well, so 7 connections must appear as 6
  // guests.
  CfgMaxConns = 7;
  Frame(&host.head);
  bool six = false;
  for (int i = 0; i < Buttons.count; ++i)
    if (Buttons.buttons[i].kind == BUTTON_INT_BOX && Buttons.buttons[i].y0 == Find(TXT_3a_maxguest)->y0)
      six = Buttons.buttons[i].value.Int() == 6;
  EXPECT_TRUE(six);
}

TEST_F(StartNewGame, ADedicatedHostShowsNoHostCarsRow) {
  const struct {
    int32_t mode;
    // Either the setting or the program mode is enough to make the host dedicated, and the
    // explaining text then takes the place of the host's cars row.
    int dedicatedSetting;
    bool textShown;
  } cases[] = {{MODE_NORMAL, 0, false}, {MODE_NORMAL, 1, true}, {MODE_DEDICATED, 0, true}, {MODE_NOGFX, 0, true}};
  for (const auto& c : cases) {
    ProgramMode = c.mode;
    CfgDedicatedHost = c.dedicatedSetting;
    StartGameScreen* start = Open();
    Frame(&host.head);
    EXPECT_EQ(Find(TXT_3a_dednohst) != nullptr, c.textShown) << c.mode << c.dedicatedSetting;
    EXPECT_EQ(Find(TXT_3a_hstcarpc) != nullptr, !c.textShown) << c.mode << c.dedicatedSetting;
    start->head.alive = 0;
    Frame(&host.head);
  }
}

TEST_F(StartNewGame, GoRefusesAGameThatCannotRun) {
  const struct {
    const char* name;
    const char* gameName;
    // The lower eight bits of the rules are the car models, so 0xFF00 allows none. Cars per host
    // do not count for a dedicated host, which is why 3 of them do not help when guests have 0.
    int rules, perGuest, perHost, dedicated;
    const char* refusal;  // null: accepted
  } cases[] = {
      {"no name", "", 0xFFFF, 1, 1, 0, "Game name must not be empty"},
      {"no car", "G", 0, 1, 1, 0, "At least one car model must be allowed"},
      {"only bits beyond the cars", "G", 0xFF00, 1, 1, 0, "At least one car model must be allowed"},
      {"nobody drives", "G", 0xFFFF, 0, 0, 0, "Host or guest players must be allowed"},
      {"a dedicated host without guest cars", "G", 0xFFFF, 0, 3, 1, "Host or guest players must be allowed"},
      {"guests only", "G", 0x0004, 1, 0, 0, nullptr},
      {"the host only", "G", 0x0001, 0, 1, 0, nullptr},
  };
  for (const auto& c : cases) {
    std::strcpy(CfgGameName, c.gameName);
    CfgMPRules = c.rules;
    CfgCarsPerGuest = c.perGuest;
    CfgCarsPerHost = c.perHost;
    CfgDedicatedHost = c.dedicated;
    CfgMaxConns = 16;
    // Set below 16, so that an accepted GO can be seen to raise it; a refused one is not checked.
    MaxRacePlayers = 12;
    StartGameScreen* start = Open();
    StartGameAction(&start->head, 0, START_GO);
    if (c.refusal) {
      ASSERT_NE(start->head.child, nullptr) << c.name;
      EXPECT_STREQ(LastDialogMessage(), c.refusal) << c.name;
      // A refusal leaves the screen in editing, with the message as its child.
      EXPECT_EQ(start->state, START_EDITING) << c.name;
    } else {
      EXPECT_EQ(start->head.child, nullptr) << c.name;
      // GO itself only changes the state; the network is opened by the next frame.
      EXPECT_EQ(start->state, START_OPENING) << c.name;
      EXPECT_EQ(MaxRacePlayers, 16) << c.name;
      // Bits beyond the eight car models are dropped: 0xFFFF would become 0xFF, and 0x0004 stays
      // as it is.
      EXPECT_EQ(CfgMPRules, c.rules & 0xFF) << c.name;
      EXPECT_EQ(EverAllowedCars, c.rules & 0xFF) << c.name;
    }
    start->state = START_EDITING;  // closed before the network opens
    // The message is closed in a frame of its own before the screen beneath it.
    if (start->head.child) start->head.child->alive = 0;
    Frame(&host.head);
    ModalDialogOpen = 0;
    start->head.alive = 0;
    Frame(&host.head);
  }
}

TEST_F(StartNewGame, GoBeyondTheUploadAsksFirst) {
  StartGameScreen* start = Open();
  StartGameAction(&start->head, 0, START_GO_WARNED);
  ASSERT_NE(start->head.child, nullptr);
  // The question is open at once, but its texts and buttons can be found only after a frame has
  // drawn them.
  Frame(&host.head);
  EXPECT_NE(Find(TXT_3a_maxbwexc), nullptr);
  EXPECT_NE(Find(TXT_3a_suretogo), nullptr);
  EXPECT_EQ(start->state, START_EDITING) << "nothing before the answer";
  const Button* yes = Find(TXT_3a_smallyes);
  ASSERT_NE(yes, nullptr);
  ClickButton(*yes);
  EXPECT_EQ(start->state, START_OPENING);
  // Back to editing, so that the frames run by TearDown do not open the network.
  start->state = START_EDITING;
}

TEST_F(StartNewGame, OpeningWithoutTheMasterMakesTheHostSession) {
  TempFolder folder;
  // A set-up from an earlier game, planted to show that opening a new game removes it.
  folder.WriteFile("data/misc/cfg.rac", "an old race set-up");
  // A free port is asked for, so that the test does not depend on which ports this machine already
  // uses.
  const uint16_t port = net_test::FreePort();
  ASSERT_NE(port, 0);
  std::snprintf(CfgGamePort, sizeof CfgGamePort, "%u", port);
  std::strcpy(PlayerChoice.playerName, "Host Player");
  StartGameScreen* start = Open();
  StartGameAction(&start->head, 0, START_GO);
  // This frame opens the network and deletes the old file; the screen is still open and shows its
  // progress text.
  Frame(&host.head);
  EXPECT_NE(Find(TXT_3a_opnsrvsk), nullptr);
  EXPECT_EQ(NetInitialised, 1);
  EXPECT_EQ(InMultiplayer, 1);
  EXPECT_EQ(folder.ReadFile("data/misc/cfg.rac"), "") << "the old set-up is deleted";
  Frame(&host.head);  // the screen closes and makes the session
  EXPECT_EQ(host.head.child, nullptr);
  EXPECT_EQ(ConnectionCount, 1);
  // The host takes the first connection, number 0, and is the only one so far.
  EXPECT_EQ(OwnConnection, 0);
  // Compares the 11 characters of the name alone, because the field may hold a plate after it.
  EXPECT_EQ(std::strncmp(ClientInfo[0].nameAndPlate, "Host Player", 11), 0);
  EXPECT_NE(ClientInfo[0].UCID, 0);
  EXPECT_EQ(FrameBase, 50);
  EXPECT_EQ(ProgramMode, MODE_NORMAL);
  // A guest can reach the listening socket.
  NetSocket guest = NetOpenTcp();
  EXPECT_TRUE(NetConnect(guest, net_test::Loopback(port)));
  NetCloseSocket(guest);
}

// A game the master server is to list waits for its announcement; a master
// that cannot be reached is reported and leaves neither a game nor a
// network behind.
TEST_F(StartNewGame, AnAnnouncedGameWaitsForTheMasterAndAFailedLinkLeavesNoGame) {
  TempFolder folder;
  const uint16_t port = net_test::FreePort();
  std::snprintf(CfgGamePort, sizeof CfgGamePort, "%u", port);
  CfgConnToMaster = 1;
  // Points the announcement at the local machine, so the link fails without any outside network.
  setenv("DROVENTA_MASTER", "127.0.0.1:1", 1);  // nobody listens on port 1
  StartGameScreen* start = Open();
  StartGameAction(&start->head, 0, START_GO);
  Frame(&host.head);
  // The game is not opened yet: the screen stays in this state until the announcement has an
  // answer.
  EXPECT_EQ(start->state, START_ANNOUNCING);
  EXPECT_EQ(InMultiplayer, 0) << "not before the master's answer";
  // The screen checks the link once per frame and does not block, so the test supplies the frames
  // and sleeps between them. The count limits the wait when no answer comes.
  for (int i = 0; i < 5000 && start->state == START_ANNOUNCING; ++i) {
    Frame(&host.head);
    if (start->state == START_ANNOUNCING) Sleep(1);
  }
  unsetenv("DROVENTA_MASTER");
  EXPECT_EQ(start->state, START_EDITING);
  EXPECT_NE(start->head.child, nullptr) << "the failure is shown";
  // The worker may still be running when the screen is already back in editing, so it is given
  // time to end before the network is checked and the folder goes.
  for (int i = 0; i < 2000 && MasterWorkerRunning(); ++i) Sleep(1);
  EXPECT_EQ(NetInitialised, 0) << "the network is closed again";
  EXPECT_EQ(InMultiplayer, 0);
  start->head.child->alive = 0;
  Frame(&host.head);
  ModalDialogOpen = 0;
  CfgConnToMaster = 0;
}

TEST_F(StartNewGame, TheDedicatedHostSettingMakesADedicatedGame) {
  TempFolder folder;
  const uint16_t port = net_test::FreePort();
  std::snprintf(CfgGamePort, sizeof CfgGamePort, "%u", port);
  // Only the setting is dedicated here; the program itself starts in normal mode and is switched
  // by opening the game.
  CfgDedicatedHost = 1;
  StartGameScreen* start = Open();
  StartGameAction(&start->head, 0, START_GO);
  Frame(&host.head);
  // The mode changes in the frame that opens the network, before the session exists.
  EXPECT_EQ(ProgramMode, MODE_DEDICATED);
  Frame(&host.head);
  EXPECT_EQ(InMultiplayer, 1);
  // Making the session must not put the mode back to normal.
  EXPECT_EQ(ProgramMode, MODE_DEDICATED);
}

TEST_F(StartNewGame, APortInUseReturnsToEditingWithoutAGame) {
  TempFolder folder;
  const uint16_t port = net_test::FreePort();
  NetSocket other = NetOpenTcp();
  // Another socket listens on the same port first, so the host cannot take it.
  ASSERT_TRUE(NetBind(other, net_test::Loopback(port)));
  ASSERT_TRUE(NetListen(other, 1));
  std::snprintf(CfgGamePort, sizeof CfgGamePort, "%u", port);
  // Dedicated, so that the failure has a changed program mode to undo.
  CfgDedicatedHost = 1;
  StartGameScreen* start = Open();
  StartGameAction(&start->head, 0, START_GO);
  Frame(&host.head);
  EXPECT_EQ(start->state, START_EDITING);
  ASSERT_NE(start->head.child, nullptr) << "the failure is shown";
  EXPECT_EQ(InMultiplayer, 0);
  // A mode left at dedicated would outlast the failed start and affect the next one.
  EXPECT_EQ(ProgramMode, MODE_NORMAL);
  start->head.child->alive = 0;
  Frame(&host.head);
  ModalDialogOpen = 0;
  start->head.alive = 0;
  // Closing the screen after a failure must not make a session, unlike closing it after a
  // successful opening.
  Frame(&host.head);
  EXPECT_EQ(ProgramMode, MODE_NORMAL);
  EXPECT_EQ(InMultiplayer, 0);
  NetCloseSocket(other);
}

TEST_F(StartNewGame, EscQAndXGoBack) {
  // 27 is Esc. The casts give the list one element type, which the loop needs.
  for (int32_t key : {27, int32_t('Q'), int32_t('q'), int32_t('X'), int32_t('x')}) {
    StartGameScreen* start = Open();
    Key(key);
    EXPECT_EQ(start->head.alive, 0) << key;
    Frame(&host.head);
    EXPECT_EQ(host.head.child, nullptr);
  }
}

// The packets of the frame bundle, each [length][bytes].
std::vector<std::vector<uint8_t>> BundlePackets() {
  std::vector<std::vector<uint8_t>> packets;
  // The first byte of the bundle is the offset where its data ends, and an empty bundle holds
  // OUT_BUNDLE_EMPTY there, so the loop then does not run.
  for (int at = OUT_BUNDLE_EMPTY; at < OutBundle[0];) {
    const int length = OutBundle[at];
    packets.emplace_back(OutBundle + at + 1, OutBundle + at + 1 + length);
    // Steps over the length byte and the packet it counts.
    at += 1 + length;
  }
  return packets;
}

TEST_F(StartNewGame, InGameChangesGoToTheGuestsAtOnce) {
  InMultiplayer = 1;
  MaxRacePlayers = 16;
  // Starts from an empty bundle, so the comparison below sees the packets of this test alone.
  ResetFrameBundles();
  // The smoothness as PKT_PPS.
  CfgPacksPerSec = 5;
  // Adding IN_GAME_ROW to a row's code tells the same handler that the game is running, and the
  // change is then sent as well as stored.
  StepNetworkRow(&host.head, 1, NROW_PACKS_PER_SEC + IN_GAME_ROW);
  // Every car switched off leaves car model 0.
  CfgMPRules = 0x0003;
  EverAllowedCars = 0x0003;
  // The last argument is the model's index plus the marker. From 0x03, switching off model 0
  // leaves 0x02; switching off model 1 would leave nothing, so model 0 comes back as 0x01.
  ToggleCarModel(&host.head, 0, 0 + IN_GAME_ROW);
  ToggleCarModel(&host.head, 0, 1 + IN_GAME_ROW);
  EXPECT_EQ(CfgMPRules, 0x0001);
  ToggleCarModel(&host.head, 0, 5 + IN_GAME_ROW);
  // Models once allowed stay in this mask: 0x03 with model 5 added is 0x23, while the current
  // rules are 0x21.
  EXPECT_EQ(EverAllowedCars, 0x0023);
  // A rule flag as PKT_HOST_FLAGS.
  CfgMPFlags = 0x80;
  // Here the argument is the flag's bit and not an index: bit 1 added to 0x80 gives 0x81.
  ToggleRuleFlag(&host.head, 0, 1 + IN_GAME_ROW);
  // One packet for each change, in the order of the calls. The masks are sent as four bytes,
  // lowest first.
  const std::vector<std::vector<uint8_t>> expected = {
      {PKT_PPS, 6, 0, 0},
      {PKT_ALLOWED_CARS, 0, 0, 0, 0x02, 0, 0, 0},
      {PKT_ALLOWED_CARS, 0, 0, 0, 0x01, 0, 0, 0},
      {PKT_ALLOWED_CARS, 0, 0, 0, 0x21, 0, 0, 0},
      {PKT_HOST_FLAGS, 0, 0, 0, 0x81, 0, 0, 0},
  };
  EXPECT_EQ(BundlePackets(), expected);
  // The start screen's own toggles send nothing and may switch every car off.
  ResetFrameBundles();
  CfgMPRules = 0x0001;
  // Without the marker the last model may go, leaving 0; GO is where an empty choice is refused.
  ToggleCarModel(&host.head, 0, 0);
  ToggleRuleFlag(&host.head, 0, 2);
  EXPECT_EQ(CfgMPRules, 0);
  // The 0x81 from above with bit 2 added.
  EXPECT_EQ(CfgMPFlags, 0x83);
  EXPECT_TRUE(BundlePackets().empty());
  InMultiplayer = 0;
}

TEST_F(StartNewGame, InGameLimitsStopAtTheRacePlayers) {
  MaxRacePlayers = 12;
  CfgMaxConns = 11;
  CfgCarsInRace = 11;
  // Ten steps from 11 would reach 21, so both values must be held at MaxRacePlayers, 12, and not
  // at the start screen's 16.
  for (int i = 0; i < 10; ++i) {
    StepNetworkRow(&host.head, 1, NROW_MAX_GUESTS + IN_GAME_ROW);
    StepNetworkRow(&host.head, 1, NROW_CARS_IN_RACE + IN_GAME_ROW);
  }
  EXPECT_EQ(CfgMaxConns, 12);
  EXPECT_EQ(CfgCarsInRace, 12);
}

int statusWrites = 0;
void CountStatusWrite() { ++statusWrites; }

TEST_F(StartNewGame, MaxGuestsInGameRewritesTheStatusFile) {
  // The real writer is kept and put back at the end, as the pointer is shared with the rest of the
  // program.
  void (*saved)() = StatusFileWriter;
  StatusFileWriter = CountStatusWrite;
  statusWrites = 0;
  MaxRacePlayers = 16;
  // Well below the limit, so the step really changes the value.
  CfgMaxConns = 5;
  const struct {
    int32_t code;
    // Of these rows, only the number of guests changed during a game rewrites the file; the same
    // row on the start screen does not.
    int writes;
  } cases[] = {{NROW_MAX_GUESTS + IN_GAME_ROW, 1}, {NROW_CARS_IN_RACE + IN_GAME_ROW, 0}, {NROW_MAX_GUESTS, 0}};
  for (const auto& c : cases) {
    statusWrites = 0;
    StepNetworkRow(&host.head, 1, c.code);
    EXPECT_EQ(statusWrites, c.writes) << c.code;
  }
  StatusFileWriter = saved;
}

}  // namespace
