// The administrators' host commands: votes, the console's list, restart
// and exit, help, the connection and car limits, kicks and bans, the game
// password, the rules and the host's message to everybody.
#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/game_kind.h"
#include "base/language.h"
#include "base/string_helpers.h"
#include "net/bans.h"
#include "net/frame_bundle.h"
#include "net/host_commands_local.h"
#include "net/master_packets.h"
#include "net/host_console.h"
#include "net/individual_packets.h"
#include "net/multiplayer_state.h"
#include "net/net_start.h"
#include "net/race_votes.h"
#include "race/game_state.h"
#include "race/game_packets.h"
#include "world/layout_checkpoints.h"
#include "race/race.h"
#include "vehicle/car_models.h"
#include "world/world.h"
#include "ui/message_list.h"

namespace {

constexpr int kConnectionLimit = MAX_CLIENTS;
constexpr int kCarsPerComputer = 3;
constexpr int kMostPacketsPerSecond = 6;
// With its closing zero such a text exactly fills the 64 text bytes of the message packet.
constexpr int kMsgLength = 63;

const char* const kHelpLines[] = {
    ": restart end names exit track weather qual laps wind maxguests",
    ": carsmax carshost carsguest pps kick ban unban pass vote cars",
    ": select msg autokick start autox axlist axclear w ws",
};

bool InMultiplayerGame() { return InMultiplayer && !MprPlayback; }

// The number in the parameter, 0 when it holds none.
int Number(const char* text) {
  // strtol stops at the first character that is no digit, so "12abc" gives 12. The limits keep the
  // cast to int in range and leave room for the n + 1 of "maxguests".
  const long v = std::strtol(text, nullptr, 10);
  return v < -100000 ? -100000 : (v > 100000 ? 100000 : static_cast<int>(v));
}

int Clamp(int v, int low, int high) { return v < low ? low : (v > high ? high : v); }

// The index of the word in the list (case-insensitive), -1 when absent.
int FindWordIn(const char* word, const char* const* list, int n) {
  for (int i = 0; i < n; ++i)
    if (strcasecmp(word, list[i]) == 0) return i;
  return -1;
}

void DisconnectEveryGuest() {
  // Starts at 1, as record 0 is the host itself. The guests are only marked here; they are not
  // disconnected by this loop.
  for (int i = 1; i < ConnectionCount && i < MAX_CLIENTS; ++i) ClientInfo[i].kick = 1;
}

// The race's automatic kick worked out again after "Auto Kick" changed, as
// the race's start works it out; once a car has finished it stays off.
void RearmAutoKick() {
  const Race* race = CurrentRace;
  const World* world = CurrentWorld;
  if (GameState != GAME_RACE || !InMultiplayerGame() || !ServerSide || !race) return;
  // Arming needs a driving path, a lap count other than 0, no autocross start and no result yet.
  // CfgAutoKick 1 ("yes") and 2 ("ban") both arm it.
  AutoKickArmed = (CfgAutoKick != 0 && world && world->drivingPath && race->laps != 0 &&
                   !LayoutCheckpoints.autocrossStart && race->resultCount == 0)
                      ? 1
                      : 0;
}

int SetFlagBit(const char* parameter, int bit) {
  static const char* const kNoYes[] = {"no", "yes"};
  const int v = FindWordIn(parameter, kNoYes, 2);
  if (v < 0) return RefuseCommand(41);
  // Changes one bit and keeps the others: with flags 3 and bit 2, "no" gives 1, and "yes" brings
  // back 3.
  CfgMPFlags = v ? (CfgMPFlags | bit) : (CfgMPFlags & ~bit);
  SendHostRules();
  return HC_DONE;
}

int SetAllowedCars(const char* parameter) {
  const size_t n = std::strlen(parameter);
  if (n == 0 || n > 8) return RefuseCommand(41);
  int mask = 0;
  for (size_t i = 0; i < n; ++i) {
    const char* at = std::strchr(CarModelLetters, std::toupper(static_cast<unsigned char>(parameter[i])));
    // Each letter sets the bit of its place in CarModelLetters, so the letters at places 0 and 2
    // give 1 + 4 = 5. Repeated letters change nothing and unknown ones are skipped; only a
    // parameter without a single known letter is refused.
    if (at && *at) mask |= 1 << (at - CarModelLetters);
  }
  if (!mask) return RefuseCommand(41);
  CfgMPRules = mask;
  SendHostRules();
  return HC_DONE;
}

int SetPassword(const char* parameter) {
  // An empty parameter passes and is stored as an empty password.
  if (std::strlen(parameter) > GAME_PASSWORD_MAX) return RefuseCommand(41);
  CopyBounded(CfgGamePass, parameter, sizeof CfgGamePass);
  SendHostFlagsToMaster();
  return HC_DONE;
}

// "ban name days": the line ends with a blank and 1 to 6 digits.
int Ban(const char* parameter) {
  // The line is read from its end because a name may contain blanks. "big red 30" has n = 10 and
  // digits = 2, so the blank is at index 7, the name is "big red" and the ban lasts 30 days.
  const int n = static_cast<int>(std::strlen(parameter));
  int digits = 0;
  while (digits < n && std::isdigit(static_cast<unsigned char>(parameter[n - 1 - digits]))) ++digits;
  // digits == n has to be tested before the blank, as the index would be -1 for a parameter made
  // up of digits alone.
  if (digits < 1 || digits > 6 || digits == n || parameter[n - 1 - digits] != ' ') return RefuseCommand(34);
  char name[BAN_NAME_SIZE + 1];
  int length = n - 1 - digits;
  while (length > 0 && parameter[length - 1] == ' ') --length;
  // Same limits as CheckUserName, applied after the trailing blanks are gone, so that padding does
  // not count towards the length.
  if (length < 3 || length > 23) return RefuseCommand(40);
  std::memcpy(name, parameter, length);
  name[length] = 0;
  // Six digits reach 999999; Number cuts that to 100000 before MAX_BAN_DAYS is applied.
  const int days = Clamp(Number(parameter + n - digits), 0, MAX_BAN_DAYS);
  KickOrBanUser(name, 1, days);
  ReportBanToMaster(name);
  return HC_DONE;
}

int SendMessageToAll(const char* parameter) {
  // Checked before anything is shown or sent, so a text that is too long is refused whole, not
  // cut.
  if (std::strlen(parameter) > kMsgLength) return RefuseCommand(41);
  AddSystemMessage(parameter);
  uint8_t packet[MESSAGE_PACKET_SIZE] = {PKT_MESSAGE};
  CopyBounded(reinterpret_cast<char*>(packet + 4), parameter, MESSAGE_PACKET_SIZE - 4);
  const int joined = CountJoinedConnections();
  for (int i = 0; i < joined; ++i) SendIndividual(i, packet, MESSAGE_PACKET_SIZE);
  return HC_DONE;
}

}  // namespace

// Puts CfgMPRules and CfgMPFlags into force: on this computer, then as two frame packets, then in
// the host's entry at the master. Code that changes either setting has to call this afterwards, as
// SetFlagBit and SetAllowedCars do. Both values go out even if just one changed.
void SendHostRules() {
  SetGameRules(CfgMPRules, CfgMPFlags);
  uint8_t cars[8] = {PKT_ALLOWED_CARS};
  uint8_t flags[8] = {PKT_HOST_FLAGS};
  for (int i = 0; i < 4; ++i) {
    // Lowest byte first: a value of 0x105 is sent as 5, 1, 0, 0.
    cars[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(CfgMPRules) >> (8 * i));
    flags[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(CfgMPFlags) >> (8 * i));
  }
  AddFramePacket(cars, sizeof cars);
  AddFramePacket(flags, sizeof flags);
  SendHostInfo();  // the master lists the game's rules too
}

// The last group HostCommand tries. Words without a parameter are handled first, then those of a
// table that need one. HC_NOT_MINE makes the caller refuse the line as an unknown command.
int RunAdminCommand(const HostCommandLine& c) {
  const char* w = c.word;
  const char* p = c.parameter;
  // The race votes of the host: outside a multiplayer game there is no
  // vote to cast (an offline race is ended by the typed-line handler).
  static const char* const kVotes[] = {"restart", "qualify", "end"};
  const int vote = FindWordIn(w, kVotes, 3);
  if (vote >= 0) {
    // Text 32 is also what HostCommand gives for an unknown word, so outside a multiplayer game
    // these votes look as if they did not exist.
    if (!InMultiplayerGame()) return RefuseCommand(32);
    if (vote == 0) VoteRestart();
    if (vote == 1) VoteQualify();
    if (vote == 2) VoteEndRace();
    return HC_DONE;
  }
  if (strcasecmp(w, "names") == 0) {
    ListByUserName = !ListByUserName;
    return HC_DONE;
  }
  if (strcasecmp(w, "reinit") == 0) {
    if (!InMultiplayerGame()) return RefuseCommand(32);
    DisconnectEveryGuest();
    // Only noted here; the restart itself waits until the frame is over.
    PendingHostAction = HOST_ACTION_RESTART;
    return HC_DONE;
  }
  if (strcasecmp(w, "exit") == 0) {
    // Level 1 covers administrator guests and the master server, so neither can end the host's
    // program, though both may use "reinit".
    if (c.level < 2) return RefuseCommand(32);
    DisconnectEveryGuest();
    PendingHostAction = HOST_ACTION_QUIT;
    RequestQuit();
    return HC_DONE;
  }
  if (strcasecmp(w, "help") == 0 || strcmp(w, "?") == 0) {
    for (const char* line : kHelpLines) ReplyText(line, c.sender);
    return HC_DONE;
  }

  // The commands below need their parameter.
  static const char* const kWithParameter[] = {"maxguests", "carsmax", "carshost", "carsguest", "pps",
                                               "kick", "ban", "unban", "vote", "select",
                                               "autokick", "start", "cars", "msg"};
  // The index found is the case number in the switch below, so the table and the cases must keep
  // the same order; a new word belongs at the end.
  const int command = FindWordIn(w, kWithParameter, sizeof kWithParameter / sizeof kWithParameter[0]);
  // "pass" stays out of the table because it may come without a parameter, which the check below
  // would refuse.
  if (command < 0 && strcasecmp(w, "pass") == 0) return SetPassword(p);
  if (command < 0) return HC_NOT_MINE;
  // Comes after the unknown words are sorted out, so a missing parameter is reported only for
  // commands of the table; "ban" has a text of its own.
  if (!p[0]) return RefuseCommand(strcasecmp(w, "ban") == 0 ? 34 : 33);
  // Worked out for every command of the table; for a word such as "yes" it is 0 and goes unused.
  const int n = Number(p);
  switch (command) {
    case 0:  // maxguests: the host's own connection and n guests
      // "7" stores 8, the host included. "0" or a negative number stores 1, which leaves room for
      // no guest.
      CfgMaxConns = n < 0 ? 1 : (n + 1 < kConnectionLimit ? n + 1 : kConnectionLimit);
      return HC_DONE;
    case 1:
      // At least one car, unlike the limits per computer below, which may be 0.
      CfgCarsInRace = n > 0 ? (n < kConnectionLimit ? n : kConnectionLimit) : 1;
      return HC_DONE;
    case 2:
      CfgCarsPerHost = Clamp(n, 0, kCarsPerComputer);
      return HC_DONE;
    case 3:
      CfgCarsPerGuest = Clamp(n, 0, kCarsPerComputer);
      return HC_DONE;
    case 4:
      // Held between 3 and 6: "1" stores 3 and "9" stores 6.
      CfgPacksPerSec = n > 2 ? (n < kMostPacketsPerSecond ? n : kMostPacketsPerSecond) : 3;
      return HC_DONE;
    case 5:  // kick
      if (!InMultiplayerGame()) return RefuseCommand(32);
      // CheckUserName has already put its text into CommandErrorText, so just the result is
      // returned.
      if (CheckUserName(p)) return HC_REFUSED;
      // The two zeros make this a kick without a ban; Ban passes 1 and the number of days.
      KickOrBanUser(p, 0, 0);
      return HC_DONE;
    case 6:
      if (!InMultiplayerGame()) return RefuseCommand(32);
      return Ban(p);
    case 7:  // unban
      if (!InMultiplayerGame()) return RefuseCommand(32);
      if (CheckUserName(p)) return HC_REFUSED;
      RemoveUserBansByName(p);
      return HC_DONE;
    case 8:
      return SetFlagBit(p, 1);
    case 9:
      return SetFlagBit(p, 2);
    case 10: {
      static const char* const kAutoKick[] = {"no", "yes", "ban"};
      const int v = FindWordIn(p, kAutoKick, 3);
      if (v < 0) return RefuseCommand(41);
      // The word's place in the list is the stored value: 0 no, 1 yes, 2 ban. Rearming right after
      // it lets the change count in the race now running.
      CfgAutoKick = v;
      RearmAutoKick();
      return HC_DONE;
    }
    case 11: {
      static const char* const kStart[] = {"fixed", "finish", "reverse", "random"};
      const int v = FindWordIn(p, kStart, 4);
      if (v < 0) return RefuseCommand(41);
      // Stored by place, "fixed" 0 to "random" 3, so reordering the list would change the meaning
      // of the setting.
      CfgRaceStart = v;
      return HC_DONE;
    }
    case 12:
      return SetAllowedCars(p);
    case 13:
      return SendMessageToAll(p);
    default:
      return HC_NOT_MINE;
  }
}
