#include "app/slash_command.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/binary_file.h"
#include "base/program_mode.h"
#include "base/config.h"
#include "input/keyboard_steering.h"
#include "base/language.h"
#include "ui/message_list.h"
#include "app/startup.h"
#include "base/string_helpers.h"
#include "gfx/palette.h"
#include "net/ai_join.h"
#include "net/busy_refusal.h"
#include "net/frame_bundle.h"
#include "net/host_commands.h"
#include "net/host_settings.h"
#include "net/individual_packets.h"
#include "net/insim.h"
#include "net/multiplayer_state.h"
#include "net/outsim.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/replay_recording.h"
#include "race/session_end.h"
#include "screens/main_menu.h"
#include "screens/race_setup.h"
#include "vehicle/car_models.h"
#include "world/ai_names.h"

namespace {

// Longest names typed into commands that become file names.
constexpr int KBS_NAME_SIZE = 32;     // "data\misc\<name>.kbs"
constexpr int SETUP_NAME_SIZE = 16;   // the live setup name's field
constexpr int REPLAY_NAME_SIZE = 65;  // replay names of at most 64 characters

constexpr int INSIM_MSO_SIZE = 132;

void Reply(const char* text) { AddMessage(text, &Palette[9], -1); }

void ReportValue(const char* format, float value) {
  char text[MESSAGE_TEXT_SIZE];
  std::snprintf(text, sizeof text, format, static_cast<double>(value));
  AddMessage(text, &Palette[18], -1);
}

// A typed name that becomes part of a path: the characters forbidden in
// file names are removed. False (with the reply "Parameter is not valid")
// when nothing remains or the name does not fit size - 1 characters, so a
// long name is never cut into a different file's name.
bool CleanTypedName(const char* parameter, char* name, int size) {
  char cleaned[MESSAGE_TEXT_SIZE];
  CopyBounded(cleaned, parameter, sizeof cleaned);
  SanitiseFileName(cleaned);
  if (!cleaned[0] || static_cast<int>(std::strlen(cleaned)) > size - 1 ||
      std::strlen(parameter) >= sizeof cleaned) {
    Reply(GetNumberedText(41));
    return false;
  }
  CopyBounded(name, cleaned, size);
  return true;
}

// Sets the value to the parameter held within the range and reports it. A
// parameter that is not a number leaves the value as it is.
void SetReportedValue(float* value, const char* parameter, float low, float high, const char* format) {
  if (*parameter) {
    char* end = nullptr;
    float v = std::strtof(parameter, &end);
    if (end != parameter) *value = v < low ? low : (v > high ? high : v);
  }
  ReportValue(format, *value);
}

bool KeyboardSteering() { return CfgControlType == 0 && CfgSteerKB != 0; }

void SpeedReduce(const char* parameter) {
  float* value = KeyboardSteering() ? &CfgSpeedSteerReductionKB : &CfgSpeedSteerReductionWM;
  SetReportedValue(value, parameter, 0.0f, 1.0f, TXT_3a_spdreduc);
}

void ReduceHalf(const char* parameter) {
  float* value = KeyboardSteering() ? &CfgHalfReduceSpeedKB : &CfgHalfReduceSpeedWM;
  SetReportedValue(value, parameter, 10.0f, 200.0f, TXT_3a_redhalff);
}

void LoadKb(const char* parameter) {
  char name[KBS_NAME_SIZE];
  if (!CleanTypedName(parameter, name, sizeof name)) return;
  if (!LoadKbs(name)) Reply(GetNumberedText(46));
}

void SaveKb(const char* parameter) {
  char name[KBS_NAME_SIZE];
  if (!CleanTypedName(parameter, name, sizeof name)) return;
  if (!SaveKbs(name)) Reply(GetNumberedText(47));
}

// The car and setup commands: only on the race setup screen, and only while
// no local player is in the race.
bool MayChangeCar() {
  if (!IsRaceSetupOnTop()) {
    Reply(TXT_3a_cmdsetup);
    return false;
  }
  if (CurrentRace && CurrentRace->FindLocalPlayer()) {
    Reply(TXT_3a_drvinrac);
    return false;
  }
  return true;
}

void MarkRaceSetupReload() {
  if (CurrentRace) CurrentRace->changeFlag = RACE_RELOAD_CAR;
}

void ChooseCar(const char* parameter) {
  if (!MayChangeCar()) return;
  int model = -1;
  if (parameter[0] && !parameter[1]) {
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(parameter[0])));
    for (int i = 0; i < CAR_MODEL_COUNT; ++i)
      if (CarModelLetters[i] == letter) model = i;
  }
  if (model < 0) {
    Reply(GetNumberedText(37));
    return;
  }
  if (std::strcmp(PlayerChoice.selectedCar, CarModelNames[model]) == 0) return;
  CopyBounded(PlayerChoice.selectedCar, CarModelNames[model], sizeof PlayerChoice.selectedCar);
  PlayerChoice.setupIndex = 0;
  PlayerChoice.coloursIndex = 0;
  std::memset(PlayerChoice.setupName, 0, sizeof PlayerChoice.setupName);
  std::memset(PlayerChoice.coloursName, 0, sizeof PlayerChoice.coloursName);
  MarkRaceSetupReload();
}

void ChooseSetup(const char* parameter) {
  if (!MayChangeCar()) return;
  char name[SETUP_NAME_SIZE];
  if (!CleanTypedName(parameter, name, sizeof name)) return;
  char path[128];
  std::snprintf(path, sizeof path, "data\\settings\\%s_%s.set", PlayerChoice.selectedCar, name);
  if (!FileExists(path)) {
    Reply(TXT_3a_setupnfd);
    return;
  }
  CopyBounded(PlayerChoice.setupName, name, sizeof PlayerChoice.setupName);
  PlayerChoice.setupIndex = -1;
  MarkRaceSetupReload();
}

void SetInSim(const char* parameter) {
  long port = std::strtol(parameter, nullptr, 10);
  if (port >= 1 && port <= 65535) {
    std::snprintf(InSimPort, sizeof InSimPort, "%ld", port);
    InSimRequested = 1;
    InSim::Initialise();
  } else {
    InSimRequested = 0;
    InSimShutdown();
  }
  OutSimClose();
  CfgOutSimMode = 0;
}

void SendMso(const char* parameter) {
  if (InSimOpen != 2) {
    Reply(TXT_3a_insimnop);
    return;
  }
  uint8_t packet[INSIM_MSO_SIZE] = {'M', 'S', 'O', 0};
  CopyBounded(reinterpret_cast<char*>(packet + 4), parameter, INSIM_MSO_SIZE - 4);
  InSimSend(packet, INSIM_MSO_SIZE);
}

bool MainMenuOnTop() {
  if (IsMainMenuOnTop()) return true;
  Reply(TXT_3a_cmdentry);
  return false;
}

void SinglePlayer(const char*) {
  if (MainMenuOnTop()) OpenRaceSetupFromMenu();
}

void QueueReplay(const char* parameter, int kind) {
  if (!MainMenuOnTop()) return;
  char name[REPLAY_NAME_SIZE];
  if (CleanTypedName(parameter, name, sizeof name)) QueueMenuReplay(name, kind);
}

void SprReplay(const char* parameter) { QueueReplay(parameter, 0); }
void MprReplay(const char* parameter) { QueueReplay(parameter, 1); }

// The race commands of the setup screen: on that screen, in the normal
// program mode, and (with the action words) not while the game is busy.
bool MayUseRaceCommand(const char* busyAction) {
  if (!IsRaceSetupOnTop()) {
    Reply(TXT_3a_cmdsetup);
    return false;
  }
  if (ProgramMode != MODE_NORMAL) {
    Reply(TXT_3a_cmdnodhs);
    return false;
  }
  return !RefuseIfBusy(busyAction);
}

bool NameInRace(const char* name) {
  if (!CurrentRace) return false;
  for (int i = 0; i < CurrentRace->playerCount && i < RACE_MAX_PLAYERS; ++i)
    if (strcasecmp(CurrentRace->slots[i].info.name, name) == 0) return true;
  return false;
}

void AddAi(const char* parameter) {
  if (!MayUseRaceCommand(TXT_3a_addaidrv)) return;
  if (!parameter[0]) {
    if (PickFreeAiName()) SendAiJoinRequest(AiNameIndex);
    return;
  }
  for (int i = 0; i < AI_NAME_COUNT; ++i) {
    if (strcasecmp(AiNames[i].name, parameter) != 0) continue;
    if (NameInRace(AiNames[i].name)) {
      Reply(TXT_3a_drvinrac);
    } else {
      SendAiJoinRequest(i);
    }
    return;
  }
  Reply(TXT_3a_unkaidrv);
}

void SendReady(uint8_t ready) {
  if (!MayUseRaceCommand(TXT_3a_setready)) return;
  const uint8_t packet[4] = {14, ready, 0, 0};
  AddFramePacket(packet, sizeof packet);
}

void Ready(const char*) { SendReady(1); }
void Cancel(const char*) { SendReady(0); }

void ClearPlayers(const char*) {
  if (!IsRaceSetupOnTop()) {
    Reply(TXT_3a_cmdsetup);
    return;
  }
  if (!CurrentRace) return;
  for (int i = 0; i < CurrentRace->playerCount && i < RACE_MAX_PLAYERS; ++i) {
    const uint8_t packet[4] = {11, 0, CurrentRace->slots[i].info.id, 0};
    AddFramePacket(packet, sizeof packet);
  }
}

enum ParameterUse { NO_PARAMETER, OPTIONAL_PARAMETER, NEEDS_PARAMETER };

struct LocalCommand {
  const char* word;
  ParameterUse parameter;
  void (*run)(const char* parameter);
};

// Tried in this order.
const LocalCommand LocalCommands[] = {
    {"speedreduce", OPTIONAL_PARAMETER, SpeedReduce},
    {"reducehalf", OPTIONAL_PARAMETER, ReduceHalf},
    {"loadkb", NEEDS_PARAMETER, LoadKb},
    {"savekb", NEEDS_PARAMETER, SaveKb},
    {"car", NEEDS_PARAMETER, ChooseCar},
    {"setup", NEEDS_PARAMETER, ChooseSetup},
    {"insim", NEEDS_PARAMETER, SetInSim},
    {"mso", NEEDS_PARAMETER, SendMso},
    {"sp", NO_PARAMETER, SinglePlayer},
    {"spr", NEEDS_PARAMETER, SprReplay},
    {"mpr", NEEDS_PARAMETER, MprReplay},
    {"ai", OPTIONAL_PARAMETER, AddAi},
    {"ready", NO_PARAMETER, Ready},
    {"cancel", NO_PARAMETER, Cancel},
    {"clear", NO_PARAMETER, ClearPlayers},
};

// The line as a chat packet to every joined connection (a guest's one
// connection is the host).
void SendChatPacket(const char* line) {
  uint8_t packet[CHAT_PACKET_SIZE];
  BuildChatPacket(packet, line);
  int joined = CountJoinedConnections();
  for (int i = 0; i < joined; ++i) SendIndividual(i, packet, CHAT_PACKET_SIZE);
}

// Sends the line as chat to the other machines, records it into the replay
// being recorded and shows it as this player's own chat line.
void SendChatLine(const char* line) {
  SendChatPacket(line);
  uint8_t packet[CHAT_PACKET_SIZE];
  BuildChatPacket(packet, line);
  if (MprRecording) StashMprIndividualPacket(ProcessedFrame - StepDelay, OwnConnection, CHAT_PACKET_SIZE, packet);
  if (SprRecording) WriteSprMessage(line);
  AddMessage(line, &Palette[2], OwnConnection);
}

void DoCommand(const char* line) {
  char word[SLASH_WORD_SIZE];
  const char* parameter = SplitSlashCommand(line, word);
  if (strcasecmp(word, "me") != 0) {
    char shown[MESSAGE_TEXT_SIZE];
    MaskCommandLine(line, shown, sizeof shown);  // a password never shows
    AddMessage(shown, &Palette[8], -2);
  }

  for (const LocalCommand& command : LocalCommands) {
    if (strcasecmp(word, command.word) != 0) continue;
    if (command.parameter == NEEDS_PARAMETER && !parameter[0]) {
      Reply(GetNumberedText(33));
    } else {
      command.run(parameter);
    }
    return;
  }

  const bool multiplayer = InMultiplayer && !MprPlayback;
  if ((GameState == GAME_RACE || GameState == GAME_REPLAY) && !multiplayer && strcasecmp(word, "end") == 0) {
    EndCurrentSession();
    return;
  }
  if (multiplayer && !ServerSide) {
    // A guest: the host interprets its commands. The line may hold a
    // password ("/pass"), so it goes to the host and into this player's
    // own recall of typed lines, never into a replay.
    SendChatPacket(line);
    AddMessage(line, &Palette[2], OwnConnection);
    return;
  }
  switch (HostCommand(line, 0)) {
    case 0:
      SendChatLine(line);
      break;
    case 2:
      Reply(LocaliseNumberedText(CommandErrorText));
      break;
    default:
      break;
  }
}

}  // namespace

const char* SplitSlashCommand(const char* line, char word[SLASH_WORD_SIZE]) {
  const char* p = line + 1;
  int n = 0;
  while (*p && *p != '=' && *p != ' ') {
    if (n < SLASH_WORD_SIZE - 1) word[n++] = *p;
    ++p;
  }
  word[n] = 0;
  return *p ? p + 1 : p;
}

void BuildChatPacket(uint8_t packet[CHAT_PACKET_SIZE], const char* line) {
  packet[0] = 1;
  packet[1] = packet[2] = packet[3] = 0;
  CopyBounded(reinterpret_cast<char*>(packet + 4), line, CHAT_PACKET_SIZE - 4);
}

void DoSlashCommand(const char* line) {
  if (!line || !line[0]) return;
  if (line[0] == '/') {
    DoCommand(line);
  } else {
    SendChatLine(line);
  }
}
