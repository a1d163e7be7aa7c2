/*
 * Builds the status text in memory from the global game state and puts it in place as a whole
 * file. StatusFileName picks the name for both WriteStatusFile and DeleteStatusFile, so the two
 * agree as long as ServerSide and the port have not changed in between. A guest reports its state
 * and the host it joined; a host adds its settings and connections, or just says it is offline.
 */
#include "app/host_status_file.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/config.h"
#include "net/multiplayer_state.h"
#include "net/track_codes.h"
#include "platform/files.h"
#include "race/game_state.h"
#include "race/race_settings.h"
#include "vehicle/car_models.h"

namespace {

const char* const UseMasterWords[] = {"no", "yes", "hidden"};

// The file name of this side; false when the port is not a plain number, so
// that the name can never reach outside the working folder.
bool StatusFileName(std::string* name) {
  if (!ServerSide) {
    *name = "guest.txt";
    return true;
  }
  // The search for the terminator stops at the end of the field, so a completely filled field is
  // not read past.
  size_t n = strnlen(CfgGamePort, sizeof CfgGamePort);
  if (n == 0) return false;
  for (size_t i = 0; i < n; ++i)
    if (CfgGamePort[i] < '0' || CfgGamePort[i] > '9') return false;
  *name = "host" + std::string(CfgGamePort, n) + ".txt";
  return true;
}

// A value on one line: a name from another machine cannot add lines.
std::string OneLine(const char* text, size_t size) {
  std::string s(text, strnlen(text, size));
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

}  // namespace

void WriteStatusFile() {
  if (MprPlayback) return;
  std::string name;
  if (!StatusFileName(&name)) return;
  std::string text = "zov=0.3H\n";
  const char* status = GameState == GAME_RACE ? "ingame" : "online";
  if (!ServerSide) {
    text += std::string("status=") + status + "\n";
    text += "joined=" + OneLine(JoinedHostName, sizeof JoinedHostName) + "\n";
  } else if (!InMultiplayer) {
    text += "status=offline\n";
  } else {
    char code[8];
    FormatTrackCode(code);
    std::string cars;
    for (int model = 0; model < CAR_MODEL_COUNT; ++model)
      if (CfgMPRules & (1 << model)) cars += CarModelLetters[model];
    // A setting outside 0 to 2 is written as "no" instead of indexing past the word list.
    int master = CfgConnToMaster >= 0 && CfgConnToMaster <= 2 ? CfgConnToMaster : 0;
    text += std::string("status=") + status + "\n";
    // The host itself is one of the connections, so 3 connections are 2 guests.
    text += "guests=" + std::to_string(ConnectionCount - 1) + "\n";
    text += "maxguests=" + std::to_string(CfgMaxConns - 1) + "\n";
    text += "host=" + OneLine(CfgGameName, sizeof CfgGameName) + "\n";
    text += std::string("usemaster=") + UseMasterWords[master] + "\n";
    text += std::string("trackcfg=") + code + "\n";
    text += "cars=" + cars + "\n";
    text += "qual=" + std::to_string(QualifyMinutes) + "\n";
    text += "laps=" + std::to_string(RaceLaps) + "\n";
    // Held to MAX_CLIENTS, so the loop does not rely on the count fitting the table.
    int count = ConnectionCount < MAX_CLIENTS ? ConnectionCount : MAX_CLIENTS;
    for (int i = 0; i < count; ++i) text += "conn=" + OneLine(ClientInfo[i].nameAndPlate, 24) + "\n";
  }
  // Written under another name first, so a reader does not find a half-written status file.
  std::string temporary = name + ".tmp";
  FILE* f = OpenFile(temporary.c_str(), "wt");
  if (!f) return;
  bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose comes first in the expression so that it runs even after a short write; its own failure
  // counts as well.
  written = std::fclose(f) == 0 && written;
  // On failure the temporary file is removed and the previous status file stays.
  if (!written || !MoveFileReplacing(temporary.c_str(), name.c_str())) DeleteFileA(temporary.c_str());
}

void DeleteStatusFile() {
  if (MprPlayback) return;
  std::string name;
  if (StatusFileName(&name)) DeleteFileA(name.c_str());
}
