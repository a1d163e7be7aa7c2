/*
 * Opens a saved multiplayer replay in two steps that must run in order. OpenMpr checks the header,
 * replaces CurrentRace and brings up the track; ReadMprStart then continues in the same open file
 * with the start records and the race clock. Both work on MprRead, whose newRace flag says whether
 * the race still belongs to the open. After the file has opened, each failure goes through Refuse,
 * which ends the playback, deletes a race made here and shows the message.
 */
#include "race/mpr_replay_open.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "base/game_kind.h"
#include "base/language_texts.h"
#include "base/string_helpers.h"
#include "ui/message_dialog.h"
#include "platform/fpu.h"
#include "race/mpr_net_link.h"
#include "race/mpr_playback.h"
#include "race/mpr_reader.h"
#include "race/race.h"
#include "race/race_menus.h"
#include "race/race_settings.h"
#include "world/world.h"

namespace {

constexpr int kFirstVersion = 1;
constexpr int kFirstFormat = 1;

// Deletes CurrentRace only while newRace is set, so a race that was there before the open, or one
// already handed over to the session, survives a refusal.
void DeleteOwnRace() {
  if (MprRead.newRace && CurrentRace) {
    CurrentRace->FreePlayerSlots();
    delete CurrentRace;
    CurrentRace = nullptr;
  }
  MprRead.newRace = 0;
}

// Undoes the open (and a start read so far) and shows the refusal.
int Refuse(Screen* screen, const char* text, const char* name = nullptr) {
  EndMprPlayback();
  DeleteOwnRace();
  if (name) ShowMessageWithName(screen, text, name);
  else ShowMessage(screen, text);
  return 0;
}

// Length of the whole header. The 8 bytes are the configuration, reversed, weather and result
// count bytes and the integer after them; version 1 has its own number of results.
int HeaderSize(int version) {
  const int results = version == 1 ? MPR_RESULTS_VERSION1 : MPR_RESULTS;
  return MPR_RESULTS_OFFSET + 8 + results * MPR_RESULT_SIZE;
}

}  // namespace

int OpenMpr(Screen* screen, const char* name) {
  // Uses ShowMessage and not Refuse, so a playback that is still running is left alone.
  if (CurrentWorld && CurrentWorld->IsLoading()) {
    ShowMessage(screen, TXT_3a_stilload);
    return 0;
  }
  FpuReset();
  EndMprPlayback();
  // Cleared before the first possible Refuse, which would otherwise delete a race that this open
  // did not make.
  MprRead.newRace = 0;
  char replayName[MPR_NAME_SIZE];
  CopyBounded(replayName, name ? name : "", sizeof replayName);
  SanitiseFileName(replayName);  // a typed name cannot leave the replay folder
  char path[MPR_PATH_SIZE];
  std::snprintf(path, sizeof path, "data\\mpr\\%s.mpr", replayName);
  int extra = 0;
  OpenBinaryFile(&MprRead.file, screen, path, MPR_MAGIC, &extra, &MprRead.version, MPR_VERSION);
  BinaryFile* f = &MprRead.file;
  if (!f->file) return 0;
  if (MprRead.version < kFirstVersion) return Refuse(screen, TXT_3a_obsolvid);
  if (BytesLeft(f) < 1) return Refuse(screen, TXT_3a_corruptf);
  MprRead.format = ReadByte(f);
  if (MprRead.format > MPR_FORMAT) return Refuse(screen, TXT_3a_vidlater);
  if (MprRead.format < kFirstFormat) return Refuse(screen, TXT_3a_obsolvid);
  // 9 bytes are consumed by now, and this single check covers every header read below. The next 3
  // bytes and two integers bring the position to 20, hence the 40 - 20 further down.
  if (BytesLeft(f) < HeaderSize(MprRead.version) - 9) return Refuse(screen, TXT_3a_corruptf);

  MprRead.restart = ReadByte(f) ? 1 : 0;
  int maxPlayers = ReadByte(f);
  // The byte is still read, to keep the position, but a version-1 file takes the fixed number
  // instead.
  if (MprRead.version == 1) maxPlayers = MPR_RESULTS_VERSION1;
  if (maxPlayers > RACE_MAX_PLAYERS) maxPlayers = RACE_MAX_PLAYERS;
  ReadByte(f);
  const int32_t allowedCars = ReadInt(f);
  const int32_t hostFlags = ReadInt(f);

  // The old race goes only after the header checks have passed. From here newRace makes a refusal
  // delete the new one.
  if (CurrentRace) {
    CurrentRace->FreePlayerSlots();
    delete CurrentRace;
  }
  CurrentRace = new Race();
  MprRead.newRace = 1;
  Race* race = CurrentRace;
  uint8_t skip[MPR_RESULTS * MPR_RESULT_SIZE];
  ReadBytes(f, skip, 40 - 20);  // laps, AI skill, wind, players, the version text
  char track[MPR_TEXT_FIELD];
  ReadBytes(f, track, MPR_TEXT_FIELD);
  // The field in the file may be full, without a terminator.
  track[MPR_TEXT_FIELD - 1] = 0;
  CopyBounded(SelectedTrack, track, sizeof SelectedTrack);
  const int config = ReadByte(f);
  const int reversed = ReadByte(f);
  const int weather = ReadByte(f);
  TrackChoice.config = config;
  TrackChoice.reversed = reversed;
  TrackChoice.weather = weather;
  ReadByte(f);  // the result count
  ReadInt(f);
  // Skips the result table, which leaves the file at the first start record, where ReadMprStart
  // goes on.
  ReadBytes(f, skip, HeaderSize(MprRead.version) - MPR_RESULTS_OFFSET - 8);

  // A track that is already loaded, compared without regard to case, only changes its
  // configuration and light scheme.
  if (!CurrentWorld || strcasecmp(CurrentWorld->trackName, SelectedTrack) != 0) {
    if (!LoadLobbyTrack()) return Refuse(screen, TXT_3a_cnocolon, track);
  } else {
    CurrentWorld->SelectConfig(config, reversed);
    CurrentWorld->SelectLightScheme(weather);
  }
  if (!CurrentWorld) return Refuse(screen, TXT_3a_cnocolon, track);

  race->aiSkill = race->qualifyMinutes = race->laps = race->wind = 0;
  CopyBounded(race->trackName, SelectedTrack, sizeof race->trackName);
  race->config = config;
  race->reversed = reversed;
  race->weather = weather;
  MaxRacePlayers = maxPlayers;
  const MprNetLink& link = PluggedMprNetLink();
  if (link.setGameRules) link.setGameRules(allowedCars, hostFlags);
  return 1;
}

int ReadMprStart(Screen* screen) {
  BinaryFile* f = &MprRead.file;
  Race* race = CurrentRace;
  if (!f->file || !race) return Refuse(screen, TXT_3a_corruptf);
  const MprNetLink& link = PluggedMprNetLink();
  if (link.resetProtocol) link.resetProtocol();
  MprPlayback = 1;

  // Holds the longest record, since its length is a single byte.
  uint8_t packet[256];
  uint8_t session[MPR_SESSION_VALUES_SIZE] = {};
  for (;;) {
    if (BytesLeft(f) < 1) return Refuse(screen, TXT_3a_corruptf);
    const int n = ReadByte(f);
    // A length of 0 is refused because packet[0] must hold a type.
    if (n < 1 || n > BytesLeft(f)) return Refuse(screen, TXT_3a_corruptf);
    ReadBytes(f, packet, n);
    const int type = packet[0];
    const bool joinPacket = type == 4 || type == 5 || type == 7 || type == 47 || type == 50;
    // Records of other types are read and passed over, so they do not stop the replay.
    if ((joinPacket || type == MPR_SESSION_VALUES) && link.readStartPacket) link.readStartPacket(packet, n);
    if (type == MPR_SESSION_VALUES) {
      // A short record leaves the remaining values at 0: with 4 bytes, session[3] is filled while
      // laps and wind stay 0.
      std::memcpy(session, packet, static_cast<size_t>(n < MPR_SESSION_VALUES_SIZE ? n : MPR_SESSION_VALUES_SIZE));
      break;
    }
  }

  if (link.enterMultiplayer) link.enterMultiplayer();
  // Set before the race clock check, which can still refuse and then runs EndMprPlayback with
  // multiplayer mode entered.
  MprRead.entered = 1;
  if (BytesLeft(f) < 4) return Refuse(screen, TXT_3a_corruptf);
  race->raceClock = ReadInt(f);
  ReadMprRecordHead();
  race->qualifyMinutes = session[3];
  race->laps = session[4];
  race->wind = session[5];
  MprRead.newRace = 0;  // the race is the session's from here on
  return 1;
}

int MprStartValue() { return MprRead.restart; }
