// Typed lines: the local commands with their refusals, the hand-over to the
// host command interpreter, chat lines and their packet, and the same lines
// typed through the window procedure into the chat entry.
#include "app/slash_command.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ui/chat_entry.h"
#include "base/program_mode.h"
#include "base/config.h"
#include "ui/message_list.h"
#include "ui/screen.h"
#include "app/startup.h"
#include "app/window_messages.h"
#include "gfx/palette.h"
#include "net/ai_join.h"
#include "net/busy_refusal.h"
#include "net/frame_bundle.h"
#include "net/host_settings.h"
#include "net/individual_packets.h"
#include "net/insim.h"
#include "net/multiplayer_state.h"
#include "net/net_connection.h"
#include "net/outsim.h"
#include "platform/files.h"
#include "platform/window.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/replay_recording.h"
#include "screens/main_menu.h"
#include "screens/race_setup.h"
#include "support/temp_folder.h"
#include "world/ai_names.h"
#include "ui/fkey_messages.h"

namespace {

// Minimal update callback for the fixture's screens. The child is updated first, then the screen
// returns itself, or null once its alive flag is cleared.
Screen* KeepUpdate(Screen* s) {
  UpdateChildScreen(s);
  return s->alive ? s : nullptr;
}

// The commands work on globals, so the fixture puts those globals into a known state and points
// CurrentRace at its own race. The setup screen and main menu pointers start null, which makes
// their commands refused; a test sets the pointer whose commands it wants accepted.
class SlashCommands : public ::testing::Test {
 protected:
  // Table-driven tests call this again for each row, so one row's settings do not leak into the
  // next. Whatever a test needs beyond these values, the screen pointers above all, has to be set
  // after the call.
  void SetUp() override {
    SetupPalette();
    std::memset(&Messages, 0, sizeof Messages);
    ResetInputState();
    RegisterMessageHandlers();
    ProgramMode = MODE_NORMAL;
    ModalDialogOpen = 0;
    GameState = GAME_IDLE;
    MprPlayback = InMultiplayer = 0;
    ServerSide = 1;
    MprRecording = SprRecording = 0;
    ProcessedFrame = StepDelay = 0;
    OwnConnection = 0;
    NetConnectionCount = 0;
    IndividualPackets = IndividualPacketLog{};
    ReplayCalls = ReplayRecordingCalls{};
    InSimSent = InSimSendLog{};
    // The first element holds the end offset of the queued packets, so the empty value is also the
    // offset where the first packet goes.
    OutBundle[0] = OUT_BUNDLE_EMPTY;
    InSimOpen = 0;
    InSimRequested = 0;
    std::strcpy(InSimPort, "0");
    // OutSim starts as connected and enabled, so that the InSim test can see both being switched
    // off.
    OutSimConnected = 1;
    CfgOutSimMode = 1;
    PlayerConnecting = TrackChanging = 0;
    AiJoinRequests = 0;
    // No name has index -1, so a join for index 0 can be told from no join at all.
    LastAiJoinIndex = -1;
    AiNameIndex = 0;
    // Names count from 1 and indices from 0: "AI 5" is index 4.
    for (int i = 0; i < AI_NAME_COUNT; ++i) std::snprintf(AiNames[i].name, AI_NAME_SIZE, "AI %d", i + 1);
    CfgControlType = 0;
    CfgSteerKB = 1;
    // Both values of a pair start equal, so a command that changes the wrong one is noticed.
    CfgSpeedSteerReductionKB = CfgSpeedSteerReductionWM = 0.5f;
    CfgHalfReduceSpeedKB = CfgHalfReduceSpeedWM = 50.0f;
    std::memset(&PlayerChoice, 0, sizeof PlayerChoice);
    // These values differ from the 0, 0 and empty name that a change of car leaves, so both a
    // reset and an untouched choice can be recognised.
    std::strcpy(PlayerChoice.selectedCar, "ARC");
    std::strcpy(PlayerChoice.setupName, "old");
    PlayerChoice.setupIndex = 3;
    PlayerChoice.coloursIndex = 2;
    // A fresh race also when a test calls SetUp again.
    std::destroy_at(&race);
    // Rebuilt in the same storage, so the address of race stays the same. It must follow the
    // destroy call above, because the fixture's own destructor destroys race once more at the end.
    std::construct_at(&race);
    CurrentRace = &race;
    menu = MainMenu{};
    InitScreen(&setup, nullptr, KeepUpdate, HandleDefaultKeys);
    InitScreen(&menu.head, nullptr, KeepUpdate, HandleDefaultKeys);
    // The dialog is only prepared here. A test opens it by assigning it to setup.child or
    // menu.head.child.
    InitScreen(&dialog, &setup, KeepUpdate, HandleDefaultKeys);
    RaceSetupScreenPtr = nullptr;
    CurrentMainMenu = nullptr;
  }
  // Clears the globals that may point into this fixture, because its race and screens are
  // destroyed with it.
  void TearDown() override {
    CurrentRace = nullptr;
    RaceSetupScreenPtr = nullptr;
    CurrentMainMenu = nullptr;
    ActiveScreen = nullptr;
    ModalDialogOpen = 0;
  }
  // Fills the slot at playerCount and raises the count, so setting the count to 0 makes later
  // calls overwrite from the first slot. The name has to fit info.name.
  void AddPlayer(const char* name, uint8_t kind, uint8_t id) {
    PlayerSlot& s = race.slots[race.playerCount++];
    std::strcpy(s.info.name, name);
    s.info.kind = kind;
    s.info.id = id;
  }
  // Lines fill visible from the front, so the newest is at count - 1; an empty list gives an empty
  // string.
  static std::string Newest() { return Messages.count ? Messages.visible[Messages.count - 1].text : ""; }
  // Returns the address and not the colour value, because the tests compare it with an entry of
  // Palette; two entries of equal colour still count as different.
  static const Colour* NewestColour() {
    return Messages.count ? Messages.visible[Messages.count - 1].colour : nullptr;
  }
  // Copies the queued packets, from the fixed start up to the end offset in the first element.
  // With nothing queued both offsets are equal and the vector is empty.
  static std::vector<uint8_t> Bundle() { return std::vector<uint8_t>(OutBundle + OUT_BUNDLE_EMPTY, OutBundle + OutBundle[0]); }
  Race race;
  RaceSetupScreen setupRecord{};
  Screen& setup = setupRecord.head;
  MainMenu menu{};
  Screen dialog;
};

// The first "=" or blank ends the word and everything after it is the parameter, later blanks
// included: "/a b c" gives "a" and "b c". Of a 20-letter word 15 letters are kept, and the rest is
// skipped without reaching the parameter, which is still "1".
TEST_F(SlashCommands, TheCommandWordEndsAtEqualsOrABlankAndIsCutTo15) {
  struct Case {
    const char* line;
    const char* word;
    const char* parameter;
  } cases[] = {
      {"/speedreduce=2", "speedreduce", "2"}, {"/car x", "car", "x"},     {"/sp", "sp", ""},
      {"/a b c", "a", "b c"},                 {"/=x", "", "x"},           {"/", "", ""},
      {"/abcdefghijklmnopqrst=1", "abcdefghijklmno", "1"},                {"/ai=", "ai", ""},
  };
  for (const Case& c : cases) {
    char word[SLASH_WORD_SIZE];
    // Filled with a non-zero character, so the comparison below holds only if the function writes
    // the terminator itself.
    std::memset(word, 'x', sizeof word);
    EXPECT_STREQ(SplitSlashCommand(c.line, word), c.parameter) << c.line;
    EXPECT_STREQ(word, c.word) << c.line;
  }
}

// Control type 0 with a non-zero CfgSteerKB selects the KB value, the other combinations here the
// WM value. Results are clamped, speedreduce to 0 to 1 and reducehalf to 10 to 200, so 5 becomes
// 10 and 500 becomes 200. A missing or unreadable number keeps the old value, which is still
// reported.
TEST_F(SlashCommands, SteeringReductionIsSetWithinItsRangeAndAlwaysReported) {
  struct Case {
    int controlType, steerKB;
    const char* line;
    float* value;
    float expected;
    const char* report;
  } cases[] = {
      {0, 1, "/speedreduce=2", &CfgSpeedSteerReductionKB, 1.0f, "speedreduce=1.00"},
      {0, 1, "/SpeedReduce -1", &CfgSpeedSteerReductionKB, 0.0f, "speedreduce=0.00"},
      {0, 1, "/speedreduce", &CfgSpeedSteerReductionKB, 0.5f, "speedreduce=0.50"},
      {0, 1, "/speedreduce=fast", &CfgSpeedSteerReductionKB, 0.5f, "speedreduce=0.50"},
      {1, 1, "/speedreduce=0.25", &CfgSpeedSteerReductionWM, 0.25f, "speedreduce=0.25"},
      {0, 0, "/speedreduce=0.75", &CfgSpeedSteerReductionWM, 0.75f, "speedreduce=0.75"},
      {0, 2, "/reducehalf=5", &CfgHalfReduceSpeedKB, 10.0f, "reducehalf=10.00"},
      {1, 0, "/REDUCEHALF=500", &CfgHalfReduceSpeedWM, 200.0f, "reducehalf=200.00"},
      {0, 1, "/reducehalf 75.5", &CfgHalfReduceSpeedKB, 75.5f, "reducehalf=75.50"},
  };
  for (const Case& c : cases) {
    // Without the reset the third row would report the 0.00 that the second row leaves behind.
    SetUp();
    CfgControlType = c.controlType;
    CfgSteerKB = c.steerKB;
    DoSlashCommand(c.line);
    EXPECT_FLOAT_EQ(*c.value, c.expected) << c.line;
    EXPECT_EQ(Newest(), c.report) << c.line;
    EXPECT_EQ(NewestColour(), &Palette[18]) << c.line;
  }
  // Only the chosen one of each pair changed.
  SetUp();
  // The fixture's control type 0 and CfgSteerKB 1 select the KB value, so the WM value has to keep
  // its 0.5.
  DoSlashCommand("/speedreduce=0.1");
  EXPECT_FLOAT_EQ(CfgSpeedSteerReductionWM, 0.5f);
}

// A command that is carried out locally leaves two lines, first the echo with recallOnly set and
// then the reply. "/me" leaves one, because its text is shown as an ordinary line of the player.
TEST_F(SlashCommands, ACommandIsEchoedAsAHiddenGreyLineButMeIsNot) {
  DoSlashCommand("/speedreduce");
  ASSERT_EQ(Messages.count, 2);
  EXPECT_STREQ(Messages.visible[0].text, "/speedreduce");
  EXPECT_EQ(Messages.visible[0].colour, &Palette[8]);
  EXPECT_EQ(Messages.visible[0].recallOnly, 1);

  std::memset(&Messages, 0, sizeof Messages);
  NetConnectionCount = 1;
  // The shown line takes its name from the entry of the own connection, index 0 here.
  std::strcpy(ClientInfo[OwnConnection].nameAndPlate, "Ana");
  DoSlashCommand("/me waves");  // not taken by the interpreter: sent as chat
  ASSERT_EQ(Messages.count, 1);
  EXPECT_EQ(Newest(), "Ana ^8waves");  // the own line, as a "/me" line of the player
  EXPECT_EQ(NewestColour(), &Palette[3]);
  EXPECT_EQ(Messages.visible[0].recallOnly, 0);
  EXPECT_EQ(IndividualPackets.count, 1);
}

// The echo has eight stars for a password of seven characters, so the star count is not the
// password's length.
TEST_F(SlashCommands, APasswordCommandIsEchoedAndRecalledMasked) {
  DoSlashCommand("/pass hunter2");
  EXPECT_STREQ(CfgGamePass, "hunter2");
  ASSERT_GE(Messages.count, 1);
  EXPECT_STREQ(Messages.visible[0].text, "/pass ********");
  // Goes through the whole array and not just the first count entries, so text left in an unused
  // line would be found too.
  for (const MessageLine& m : Messages.visible) EXPECT_EQ(std::strstr(m.text, "hunter2"), nullptr) << m.text;
  char recalled[MESSAGE_TEXT_SIZE] = {};
  // Recall is a second way to the typed text and has to give the masked form as well.
  GetOlderMessage(recalled, -1, sizeof recalled);
  EXPECT_EQ(std::strstr(recalled, "hunter2"), nullptr) << recalled;
  // SetUp does not reset the game password, so the test empties it for those that follow.
  CfgGamePass[0] = 0;
}

// The setup screen, the menu and InSim are all available here, so only the missing parameter can
// cause the refusal. "/savekb=" and "/mpr " show that a separator with nothing behind it counts as
// missing.
TEST_F(SlashCommands, CommandsWithoutTheirParameterAreAnsweredAndDoNothing) {
  RaceSetupScreenPtr = &setupRecord;
  CurrentMainMenu = &menu;
  // Connected, so that a bare "/insim" treated as a port of 0 would be seen closing it.
  InSimOpen = 2;
  for (const char* line : {"/loadkb", "/savekb=", "/car", "/setup", "/insim", "/mso", "/spr", "/mpr "}) {
    std::memset(&Messages, 0, sizeof Messages);
    DoSlashCommand(line);
    EXPECT_EQ(Newest(), "This command needs a parameter") << line;
    EXPECT_EQ(NewestColour(), &Palette[9]) << line;
  }
  EXPECT_EQ(InSimOpen, 2);
  // Nothing of the commands' own reaches InSim: only the reply lines, which
  // the message list relays to a connected InSim program.
  EXPECT_EQ(InSimSent.count, 8);
  // The text of the packet starts behind four header bytes.
  EXPECT_STREQ(reinterpret_cast<const char*>(InSimSent.lastPacket + 4), "This command needs a parameter");
  EXPECT_STREQ(menu.replayName, "");
  EXPECT_STREQ(PlayerChoice.selectedCar, "ARC");
}

// One letter picks the model, "b" giving BOLT. A change of car drops the setup index, setup name
// and colours index and asks the race to reload the car; naming the current car again leaves all
// of them alone.
TEST_F(SlashCommands, CarChoosesTheModelByItsLetterInEitherCaseOnTheSetupScreen) {
  RaceSetupScreenPtr = &setupRecord;
  for (const char* line : {"/car b", "/CAR B", "/Car=b"}) {
    SetUp();
    // SetUp has just cleared this pointer, and without it the command would be refused.
    RaceSetupScreenPtr = &setupRecord;
    DoSlashCommand(line);
    EXPECT_STREQ(PlayerChoice.selectedCar, "BOLT") << line;
    EXPECT_EQ(PlayerChoice.setupIndex, 0);
    EXPECT_EQ(PlayerChoice.coloursIndex, 0);
    EXPECT_STREQ(PlayerChoice.setupName, "");
    EXPECT_EQ(race.changeFlag, RACE_RELOAD_CAR);
  }
  // The car already chosen: nothing changes.
  SetUp();
  RaceSetupScreenPtr = &setupRecord;
  DoSlashCommand("/car a");
  EXPECT_STREQ(PlayerChoice.setupName, "old");
  EXPECT_EQ(race.changeFlag, 0);
}

// An open child screen or a running race counts as being off the setup screen, even though the
// screen pointer is set. "/car bb" is refused although its first letter names a car, so the
// parameter has to be exactly one letter.
TEST_F(SlashCommands, CarAndSetupAreRefusedOffTheSetupScreenOrWithADriverInTheRace) {
  struct Case {
    const char* line;
    Screen* setupScreen;
    bool childOpen;
    bool localPlayer;
    GameStateValue state;
    const char* reply;
  } cases[] = {
      {"/car b", nullptr, false, false, GAME_IDLE, "Command is for setup screen"},
      {"/car b", &setup, true, false, GAME_IDLE, "Command is for setup screen"},
      {"/car b", &setup, false, false, GAME_RACE, "Command is for setup screen"},
      {"/car b", &setup, false, true, GAME_IDLE, "Driver already in race"},
      {"/car x", &setup, false, false, GAME_IDLE, "Unknown car parameter"},
      {"/car bb", &setup, false, false, GAME_IDLE, "Unknown car parameter"},
      {"/setup fast", nullptr, false, false, GAME_IDLE, "Command is for setup screen"},
      {"/setup fast", &setup, false, true, GAME_IDLE, "Driver already in race"},
  };
  for (const Case& c : cases) {
    SetUp();
    // The table's non-null entries are all the head of setupRecord, so the cast leads back to that
    // record, provided that head is its first member. Null stays null.
    RaceSetupScreenPtr = reinterpret_cast<RaceSetupScreen*>(c.setupScreen);
    if (c.childOpen) setup.child = &dialog;
    if (c.localPlayer) AddPlayer("Me", PK_LOCAL, 1);
    GameState = c.state;
    DoSlashCommand(c.line);
    EXPECT_EQ(Newest(), c.reply) << c.line;
    EXPECT_EQ(NewestColour(), &Palette[9]);
    // The fixture's starting values have to survive each refusal, which shows that the checks come
    // before any change.
    EXPECT_STREQ(PlayerChoice.selectedCar, "ARC") << c.line;
    EXPECT_STREQ(PlayerChoice.setupName, "old") << c.line;
    EXPECT_EQ(race.changeFlag, 0) << c.line;
  }
}

// The file name is made of the selected car and the parameter: "fast" with ARC leads to
// ARC_fast.set. "wet" is not found, because that file belongs to BOLT.
TEST_F(SlashCommands, SetupTakesAnExistingSetupFileOfTheSelectedCar) {
  TempFolder folder;
  // Relative paths land in the temporary folder, so the TempFolder has to exist before them.
  CreateFolder("data");
  CreateFolder("data\\settings");
  folder.WriteFile("data/settings/ARC_fast.set", "x");
  folder.WriteFile("data/settings/BOLT_wet.set", "x");
  RaceSetupScreenPtr = &setupRecord;
  AddPlayer("AI 1", PK_AI_LOCAL, 4);  // an AI driver is no local player

  DoSlashCommand("/setup wet");
  EXPECT_EQ(Newest(), "Setup was not found");
  EXPECT_STREQ(PlayerChoice.setupName, "old");
  // Without its separators the name is "....fast", for which there is no file, so the answer is
  // not found rather than an invalid parameter.
  DoSlashCommand("/setup ..\\..\\fast");  // separators are removed, not followed
  EXPECT_EQ(Newest(), "Setup was not found");
  DoSlashCommand("/setup abcdefghijklmnop");  // longer than the setup name field
  EXPECT_EQ(Newest(), "Parameter is not valid");
  EXPECT_EQ(race.changeFlag, 0);

  DoSlashCommand("/setup fast");
  EXPECT_STREQ(PlayerChoice.setupName, "fast");
  // The setup was chosen by name, so the old index 3 gives way to -1.
  EXPECT_EQ(PlayerChoice.setupIndex, -1);
  EXPECT_EQ(race.changeFlag, RACE_RELOAD_CAR);
}

TEST_F(SlashCommands, KeyboardProfilesAreSavedAndLoadedUnderACleanedName) {
  TempFolder folder;
  CreateFolder("data");
  CreateFolder("data\\misc");
  CfgSpeedSteerReductionKB = 0.25f;
  DoSlashCommand("/savekb mine");
  EXPECT_FALSE(folder.ReadFile("data/misc/mine.kbs").empty());
  // Changed between saving and loading, so the 0.25 expected below can only come from the file.
  CfgSpeedSteerReductionKB = 0.9f;
  DoSlashCommand("/loadkb=mine");
  EXPECT_FLOAT_EQ(CfgSpeedSteerReductionKB, 0.25f);

  DoSlashCommand("/loadkb missing");
  EXPECT_EQ(Newest(), "Could not load file");
  EXPECT_EQ(NewestColour(), &Palette[9]);

  DoSlashCommand("/savekb ../../out");  // never a path out of data\misc
  EXPECT_EQ(Newest(), "Could not save file");
  // From data\misc the typed path would lead to out.kbs in the temporary folder itself; the folder
  // above is checked as well.
  EXPECT_TRUE(folder.ReadFile("../out.kbs").empty());
  EXPECT_TRUE(folder.ReadFile("out.kbs").empty());
  // The slash is dropped and the rest joined, so the profile is saved as "ab".
  DoSlashCommand("/savekb a/b");
  EXPECT_FALSE(folder.ReadFile("data/misc/ab.kbs").empty());

  // The first name has nothing left once it is cleaned; the second, with 34 characters, is too
  // long.
  for (const char* line : {"/savekb ://", "/savekb 0123456789012345678901234567890123"}) {
    DoSlashCommand(line);
    EXPECT_EQ(Newest(), "Parameter is not valid") << line;
  }

  CreateFolder("data\\misc\\taken.kbs");  // a folder in the way: the file cannot be written
  DoSlashCommand("/savekb taken");
  EXPECT_EQ(Newest(), "Could not save file");
}

// Whether InSim can bind the port on this machine now (another program
// may hold it): InSim opens a real socket there.
bool LoopbackPortFree(const char* port) {
  NetSocket probe = NetOpenUdp();
  NetAddress at{};
  NetAddressFromText("127.0.0.1", static_cast<uint16_t>(std::atoi(port)), &at);
  const bool free = NetBind(probe, at) == 1;
  // The probe has to let go of the port before the command runs, or it would itself keep InSim
  // from binding it.
  NetCloseSocket(probe);
  return free;
}

// Ports 1 to 65535 are accepted. Zero, 65536 and a word that is no number all close InSim and
// store "0" as the port, and OutSim is switched off in either case.
TEST_F(SlashCommands, InSimOpensOnAValidPortAndClosesOtherwiseAndOutSimAlwaysCloses) {
  struct Case {
    const char* line;
    int requested;
    int open;
    const char* port;
  } cases[] = {
      {"/insim=29999", 1, 1, "29999"}, {"/insim 1", 1, 1, "1"},         {"/insim 65535", 1, 1, "65535"},
      {"/insim 0", 0, 0, "0"},         {"/insim=65536", 0, 0, "0"},    {"/insim off", 0, 0, "0"},
  };
  for (const Case& c : cases) {
    SetUp();
    // Starts as connected, so each row has to change the value: to 1 when the port is opened and
    // waits for a program, to 0 when InSim is closed.
    InSimOpen = 2;
    // Probed before the command, because afterwards InSim may hold the port itself. Rows that
    // close InSim need no probe. Port 1 often cannot be bound without privileges; then InSimOpen
    // must be 0, while the request and the port text are still stored.
    const bool bindable = !c.open || LoopbackPortFree(c.port);
    DoSlashCommand(c.line);
    EXPECT_EQ(InSimRequested, c.requested) << c.line;
    EXPECT_EQ(InSimOpen, bindable ? c.open : 0) << c.line;
    EXPECT_STREQ(InSimPort, c.port) << c.line;
    EXPECT_EQ(OutSimConnected, 0) << c.line;
    EXPECT_EQ(CfgOutSimMode, 0) << c.line;
  }
}

TEST_F(SlashCommands, MsoSendsTheTextToAConnectedInSimProgramOnly) {
  InSimOpen = 1;  // waiting for the program
  DoSlashCommand("/mso hello there");
  EXPECT_EQ(Newest(), "InSim is not open");
  EXPECT_EQ(InSimSent.count, 0);

  InSimOpen = 2;
  std::string text(200, 'y');
  DoSlashCommand("/mso hello there");
  ASSERT_EQ(InSimSent.count, 1);
  // Four header bytes and a text field of 128, whose last byte is left for the terminator.
  ASSERT_EQ(InSimSent.lastLength, 132);
  const uint8_t* p = InSimSent.lastPacket;
  // Compared with an explicit length, because the fourth byte is zero and a plain string
  // comparison would stop in front of it.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), 4), std::string("MSO\0", 4));
  EXPECT_STREQ(reinterpret_cast<const char*>(p + 4), "hello there");
  // "hello there" takes 11 bytes, so the unused part of the field begins at offset 15 and has to
  // be zero up to the end.
  for (int i = 4 + 11; i < 132; ++i) ASSERT_EQ(p[i], 0) << i;

  // The pointer p is not taken again: it refers to the logged packet, which this second send
  // overwrites.
  DoSlashCommand(("/mso " + text).c_str());  // cut to the packet's 127 characters
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 4)), std::string(127, 'y'));
  EXPECT_EQ(p[131], 0);
}

// "/sp" opens the race setup at once, while "/spr" and "/mpr" only leave a cleaned name, a kind of
// 0 or 1 and the state 1 in the menu. A state of 1 makes further replay commands do nothing until
// the menu has set it back.
TEST_F(SlashCommands, MenuCommandsRunOnlyWhileTheMainMenuIsOnTop) {
  DoSlashCommand("/sp");
  EXPECT_EQ(Newest(), "Command is for entry screen only");
  DoSlashCommand("/spr race1");
  EXPECT_EQ(Newest(), "Command is for entry screen only");
  CurrentMainMenu = &menu;
  menu.head.child = &dialog;
  DoSlashCommand("/mpr race1");
  EXPECT_EQ(Newest(), "Command is for entry screen only");
  EXPECT_EQ(menu.head.child, &dialog);
  EXPECT_STREQ(menu.replayName, "");

  menu.head.child = nullptr;
  CurrentRace = nullptr;  // the race setup makes its own race and frees it on closing
  DoSlashCommand("/sp");
  ASSERT_NE(RaceSetupScreenPtr, nullptr);
  EXPECT_EQ(menu.head.child, &RaceSetupScreenPtr->head) << "the race setup opens as the menu's child";
  RaceSetupScreenPtr->noSaveOnClose = 1;
  CloseScreen(menu.head.child);
  // This update after closing lets the menu drop its child. With the child still there the replay
  // commands below would be refused.
  UpdateChildScreen(&menu.head);
  ASSERT_EQ(menu.head.child, nullptr);
  CurrentRace = &race;
  DoSlashCommand("/spr my:race?");
  EXPECT_STREQ(menu.replayName, "myrace");
  EXPECT_EQ(menu.replayKind, 0);
  EXPECT_EQ(menu.replayState, 1);
  DoSlashCommand("/MPR=league 3");
  EXPECT_STREQ(menu.replayName, "myrace") << "one replay is queued at a time";
  menu.replayState = 0;  // the menu has opened it
  DoSlashCommand("/MPR=league 3");
  EXPECT_STREQ(menu.replayName, "league 3");
  EXPECT_EQ(menu.replayKind, 1);
  // Free again, so that the refusal below comes from the 65-character name and not from a waiting
  // replay.
  menu.replayState = 0;
  DoSlashCommand(("/spr " + std::string(65, 'r')).c_str());
  EXPECT_EQ(Newest(), "Parameter is not valid");
  EXPECT_STREQ(menu.replayName, "league 3");
}

// Names are compared without regard to case: the player "ai 1" occupies AI 1, and "/ai Ai 1" is
// refused for the same reason.
TEST_F(SlashCommands, AiJoinsByNameOrTakesTheNextFreeName) {
  RaceSetupScreenPtr = &setupRecord;
  AddPlayer("Me", PK_REMOTE, 1);
  AddPlayer("ai 1", PK_AI_LOCAL, 2);
  DoSlashCommand("/ai AI 5");
  EXPECT_EQ(LastAiJoinIndex, 4);
  DoSlashCommand("/ai");  // AI 1 is taken: the next is AI 2
  EXPECT_EQ(LastAiJoinIndex, 1);
  EXPECT_EQ(AiJoinRequests, 2);

  struct Case {
    const char* line;
    const char* reply;
  } refusals[] = {{"/ai Ai 1", "Driver already in race"}, {"/ai Nobody", "Unknown AI driver"}};
  for (const Case& c : refusals) {
    DoSlashCommand(c.line);
    EXPECT_EQ(Newest(), c.reply) << c.line;
  }
  EXPECT_EQ(AiJoinRequests, 2);

  // With the count at 0 AddPlayer starts again from the first slot, so the two players above are
  // replaced.
  race.playerCount = 0;  // every name in use: nothing to send
  for (int i = 0; i < AI_NAME_COUNT; ++i) AddPlayer(AiNames[i].name, PK_AI_LOCAL, static_cast<uint8_t>(10 + i));
  DoSlashCommand("/ai");
  EXPECT_EQ(AiJoinRequests, 2);
}

// A refusal while busy names both the action that was wanted and what stands in its way. After
// each refusal neither a join request nor a queued packet may exist.
TEST_F(SlashCommands, RaceCommandsAreRefusedOffTheSetupScreenOnADedicatedHostOrWhileBusy) {
  struct Case {
    const char* line;
    bool onSetup;
    bool childOpen;
    int mode;
    int connecting;
    int changing;
    const char* reply;
  } cases[] = {
      {"/ai", false, false, MODE_NORMAL, 0, 0, "Command is for setup screen"},
      {"/ai", true, true, MODE_NORMAL, 0, 0, "Command is for setup screen"},
      {"/ai", true, false, MODE_DEDICATED, 0, 0, "Command is not for dedicated host"},
      {"/ai", true, false, MODE_NORMAL, 1, 0, "Can't add AI driver - a player is connecting"},
      {"/ready", true, false, MODE_NORMAL, 0, 1, "Can't set ready - changing track"},
      {"/cancel", true, false, MODE_DEDICATED, 0, 0, "Command is not for dedicated host"},
      {"/ready", false, false, MODE_NORMAL, 0, 0, "Command is for setup screen"},
      {"/clear", false, false, MODE_NORMAL, 0, 0, "Command is for setup screen"},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.onSetup) RaceSetupScreenPtr = &setupRecord;
    if (c.childOpen) setup.child = &dialog;
    ProgramMode = c.mode;
    PlayerConnecting = c.connecting;
    TrackChanging = c.changing;
    DoSlashCommand(c.line);
    EXPECT_EQ(Newest(), c.reply) << c.line;
    EXPECT_EQ(AiJoinRequests, 0) << c.line;
    EXPECT_EQ(OutBundle[0], OUT_BUNDLE_EMPTY) << c.line;
  }
}

// The commands append to one bundle in the order typed. "/clear" adds a packet for the local
// player and another for the AI driver, carrying their ids 7 and 9.
TEST_F(SlashCommands, ReadyCancelAndClearPutTheirGamePacketsIntoTheFrameBundle) {
  RaceSetupScreenPtr = &setupRecord;
  AddPlayer("Me", PK_LOCAL, 7);
  AddPlayer("AI 2", PK_AI_LOCAL, 9);
  DoSlashCommand("/ready");
  DoSlashCommand("/cancel");
  DoSlashCommand("/clear");
  EXPECT_EQ(Bundle(), (std::vector<uint8_t>{4, 14, 1, 0, 0, 4, 14, 0, 0, 0, 4, 11, 0, 7, 0, 4, 11, 0, 9, 0}));
}

TEST_F(SlashCommands, EndFinishesAnOfflineRaceButAGuestSendsItToTheHost) {
  GameState = GAME_RACE;
  DoSlashCommand("/end");
  EXPECT_EQ(GameState, GAME_IDLE);
  EXPECT_EQ(IndividualPackets.count, 0);

  GameState = GAME_REPLAY;
  InMultiplayer = MprPlayback = 1;  // a multiplayer replay is not multiplayer
  DoSlashCommand("/END");
  EXPECT_EQ(GameState, GAME_IDLE);

  GameState = GAME_RACE;
  // InMultiplayer is still 1 from the replay step, so clearing MprPlayback turns this into a real
  // multiplayer game.
  MprPlayback = 0;
  ServerSide = 0;  // a guest
  NetConnectionCount = 1;
  DoSlashCommand("/end");
  // A guest does not end the race on its own; its state stays as it was after the command has been
  // sent.
  EXPECT_EQ(GameState, GAME_RACE);
  ASSERT_EQ(IndividualPackets.count, 1);
  EXPECT_EQ(IndividualPackets.lastConnection, 0);
  // The command travels unchanged, slash included, in the text part of a chat packet.
  EXPECT_STREQ(reinterpret_cast<const char*>(IndividualPackets.lastPacket + 4), "/end");
  // Sent to the host; as a chat line starting with "/" it is not shown: the
  // newest line is the hidden echo of the typed command.
  ASSERT_GT(Messages.count, 0);
  EXPECT_EQ(Messages.visible[Messages.count - 1].recallOnly, 1);
}

// A guest's command may carry a password: it goes to the host, but never
// into the multiplayer replay being recorded.
TEST_F(SlashCommands, AGuestsCommandIsNotKeptInTheReplay) {
  GameState = GAME_RACE;
  InMultiplayer = 1;
  ServerSide = 0;
  NetConnectionCount = 1;
  // With this recording on, an ordinary chat line is stashed, as the chat test below shows. A
  // stash count of 0 therefore comes from the line being a command.
  MprRecording = 1;
  ReplayCalls = ReplayRecordingCalls{};
  DoSlashCommand("/pass=secret");
  ASSERT_EQ(IndividualPackets.count, 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(IndividualPackets.lastPacket + 4), "/pass=secret");
  EXPECT_EQ(ReplayCalls.stashCount, 0);
  // Echo lines are left out, since they are hidden; what counts is that no displayed line contains
  // the password.
  for (int i = 0; i < Messages.count; ++i)
    if (!Messages.visible[i].recallOnly) EXPECT_EQ(std::strstr(Messages.visible[i].text, "secret"), nullptr);
  MprRecording = 0;
}

TEST_F(SlashCommands, OtherCommandsGoToTheHostInterpreterWhoseReplyIsShown) {
  // With three connections, a packet sent by mistake would raise the count checked below.
  NetConnectionCount = 3;
  DoSlashCommand("/whatever 1");
  EXPECT_EQ(Newest(), "Unknown command");
  EXPECT_EQ(NewestColour(), &Palette[9]);
  EXPECT_EQ(IndividualPackets.count, 0);  // a refused command sends nothing
  DoSlashCommand("/end");                 // no race: not ended here
  EXPECT_EQ(Newest(), "Unknown command");
}

TEST_F(SlashCommands, AChatLineGoesToEveryJoinedConnectionAndIntoTheReplays) {
  NetConnectionCount = 2;
  // Lies outside the two connections in use, so the 3 found in the replay can only be the own
  // connection's index.
  OwnConnection = 3;
  // With both recordings on the line is kept twice: as the whole packet with its frame and
  // connection, and as bare text.
  MprRecording = SprRecording = 1;
  ProcessedFrame = 500;
  StepDelay = 20;
  std::string line = "nice pass " + std::string(80, 'x');  // 90 characters
  DoSlashCommand(line.c_str());

  EXPECT_EQ(IndividualPackets.count, 2);
  EXPECT_EQ(IndividualPackets.lastConnection, 1);
  ASSERT_EQ(IndividualPackets.lastLength, CHAT_PACKET_SIZE);
  const uint8_t* p = IndividualPackets.lastPacket;
  EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{1, 0, 0, 0}));
  // The packet carries 63 of the 90 characters in bytes 4 to 66, which leaves byte 67 for the
  // terminator.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 4)), line.substr(0, 63));
  EXPECT_EQ(p[67], 0);

  EXPECT_EQ(ReplayCalls.stashCount, 1);
  // The packet is filed under the processed frame less the step delay, 500 - 20.
  EXPECT_EQ(ReplayCalls.stashFrame, 480);
  EXPECT_EQ(ReplayCalls.stashConnection, 3);
  EXPECT_EQ(ReplayCalls.stashLength, CHAT_PACKET_SIZE);
  EXPECT_EQ(std::memcmp(ReplayCalls.stashBytes, p, CHAT_PACKET_SIZE), 0);
  EXPECT_EQ(ReplayCalls.messageCount, 1);
  EXPECT_STREQ(ReplayCalls.message, line.substr(0, 63).c_str());

  // Only the sent and recorded copies are cut; the own display keeps all 90 characters.
  EXPECT_EQ(Newest(), line);
  EXPECT_EQ(NewestColour(), &Palette[2]);

  std::memset(&Messages, 0, sizeof Messages);
  // An empty line and a null pointer both end without an echo or a packet, so the count stays at
  // the 2 from above.
  DoSlashCommand("");
  DoSlashCommand(nullptr);
  EXPECT_EQ(Messages.count, 0);
  EXPECT_EQ(IndividualPackets.count, 2);
}

// --- Typed through the window procedure ----------------------------------

TEST_F(SlashCommands, ACommandTypedIntoTheChatEntryOfTheSetupScreenRuns) {
  RaceSetupScreenPtr = &setupRecord;
  SetActiveScreen(&setup);
  // The carriage return submits the line. "/car" is refused while the setup screen has a child, so
  // the open chat entry must not stand in its way. The cast keeps characters above 127 from being
  // sign-extended into a huge value.
  for (char c : std::string("/car c\r")) WindowProc(nullptr, WM_CHAR, static_cast<unsigned char>(c), 0);
  EXPECT_EQ(setup.child, nullptr);
  EXPECT_EQ(ActiveScreen, &setup);
  EXPECT_STREQ(PlayerChoice.selectedCar, "CREST");

  // A dialog of the setup screen is open while a function key sends a command.
  std::strcpy(FKeyMessages[1], "/ai");
  setup.child = &dialog;
  // VK_F1 + 1 is F2, which sends the message at index 1.
  WindowProc(nullptr, WM_KEYDOWN, VK_F1 + 1, 0);
  EXPECT_EQ(Newest(), "Command is for setup screen");
  setup.child = nullptr;
  // No key release was sent, so the input state is cleared to make the next press a fresh one.
  ResetInputState();
  WindowProc(nullptr, WM_KEYDOWN, VK_F1 + 1, 0);
  EXPECT_EQ(AiJoinRequests, 1);
}

}  // namespace
