// The kept names of multiplayer replays.
#include <cstdio>

#include "base/binary_file.h"
#include "base/colour.h"
#include "base/game_kind.h"
#include "base/language_texts.h"
#include "base/string_helpers.h"
#include "ui/message_list.h"
#include "platform/files.h"
#include "race/mpr_recording.h"
#include "race/network_calls.h"
#include "race/race.h"

namespace {
const Colour kLightYellow = {255, 255, 160, 0};
}

int BuildMprSaveName() {
  char code[8] = {};
  FormatRaceTrackCode(code);
  const Race* race = CurrentRace;
  const int players = race ? race->playerCount : 0;
  const int results = race ? race->resultCount : 0;
  char name[MPR_NAME_SIZE];
  // The phase is tested before the laps, so a qualifying session without race laps still gets the
  // qualifying form. A race of 5 laps with 8 players and 6 results ends in "_race_5L_8R_6F".
  if (RacePhase == RP_QUALIFY)
    std::snprintf(name, sizeof name, "%s_qual_%dM_%dR_%dQ", code, race ? race->qualifyMinutes : 0, players, results);
  else if (!race || race->laps == 0)
    std::snprintf(name, sizeof name, "%s_%dR", code, players);
  else
    std::snprintf(name, sizeof name, "%s_race_%dL_%dR_%dF", code, race->laps, players, results);
  return SaveMpr(name);
}

int SaveMpr(const char* name) {
  char candidate[MPR_NAME_SIZE];
  char path[MPR_PATH_SIZE];
  // Tries the plain name first, then the suffixes from 2 upwards; the limit keeps the search
  // finite.
  for (int i = 1;; ++i) {
    if (i == 1) CopyBounded(candidate, name ? name : "", sizeof candidate);
    else std::snprintf(candidate, sizeof candidate, "%s_%d", name ? name : "", i);
    // Cleaned before the path is built, so the existence test, the rename and the message all use
    // the same name.
    SanitiseFileName(candidate);
    std::snprintf(path, sizeof path, "data\\mpr\\%s.mpr", candidate);
    if (!FileExists(path) || i > 9999) break;
  }
  if (std::rename(NativePath(MPR_TEMP_PATH).c_str(), NativePath(path).c_str()) != 0) return 0;
  AddMessagePair(TXT_3a_savedmpr, candidate, &kLightYellow);
  return 1;
}
