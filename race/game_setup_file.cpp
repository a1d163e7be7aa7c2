#include "race/game_setup_file.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "base/binary_file.h"
#include "base/language_texts.h"
#include "ui/message_dialog.h"
#include "base/replacing_file.h"
#include "race/race.h"
#include "world/world.h"

namespace {

constexpr int TRACK_NAME_FIELD = 32;
constexpr int PLAYERS_OFFSET = 56;  // the first player record

// Bytes from the reader's position to the end of the file.
long BytesLeft(BinaryFile* f) {
  if (f->mode != BF_FILE || !f->file) return 0;
  long here = std::ftell(f->file);
  if (here < 0 || std::fseek(f->file, 0, SEEK_END) != 0) return 0;
  long end = std::ftell(f->file);
  std::fseek(f->file, here, SEEK_SET);
  return end - here;
}

// Closes the file and shows the refusal on the screen.
int Refuse(BinaryFile* f, Screen* screen, const char* text) {
  CloseBinaryFile(f);
  ShowMessage(screen, text);
  return 0;
}

}  // namespace

int SaveGameSetup(const Race* race, const char* path, Screen* screen) {
  ReplacingFile out;
  if (!BeginReplacingFile(&out, screen, path, "ZOVGSC", 0, GAME_SETUP_VERSION)) return 0;
  BinaryFile* f = &out.file;
  WriteByte(f, race->qualifyMinutes);
  WriteBytes(f, race->spare, 3);
  WriteByte(f, race->laps);
  WriteByte(f, race->aiSkill);
  WriteByte(f, race->wind);
  WriteByte(f, race->hotLapMode);
  char name[TRACK_NAME_FIELD] = {};
  std::memcpy(name, race->trackName, TRACK_NAME_FIELD - 1);
  WritePaddedString(f, name, TRACK_NAME_FIELD);
  WriteByte(f, race->config);
  WriteByte(f, race->reversed);
  WriteByte(f, race->weather);
  int count = race->playerCount < 0 ? 0 : race->playerCount > RACE_MAX_PLAYERS ? RACE_MAX_PLAYERS : race->playerCount;
  WriteByte(f, count);
  WriteByte(f, race->selectedPlayer);
  WriteByte(f, 0);
  WriteByte(f, 0);
  WriteByte(f, GAME_SETUP_RECORD_FORMAT);
  const uint32_t noKey[4] = {};
  for (int i = 0; i < count; ++i) race->slots[i].WriteRecord(f, 0, noKey);
  return FinishReplacingFile(&out);
}

int LoadGameSetup(Race* race, const char* path, Screen* screen) {
  BinaryFile f;
  int extra = 0, version = 0;
  OpenBinaryFile(&f, screen, path, "ZOVGSC", &extra, &version, GAME_SETUP_VERSION);
  if (!f.file) return 0;
  World* world = CurrentWorld;
  if (!world) return Refuse(&f, screen, TXT_3a_racenomp);

  // The header is checked whole before the race takes any of it, so that
  // a set-up of another track (or of none in the track table) leaves the
  // race as it was.
  uint8_t header[8];
  ReadBytes(&f, header, sizeof header);
  char trackName[TRACK_NAME_FIELD];
  ReadBytes(&f, trackName, TRACK_NAME_FIELD);
  trackName[TRACK_NAME_FIELD - 1] = 0;
  if (strcasecmp(trackName, world->trackName) != 0) return Refuse(&f, screen, TXT_3a_trknmtch);

  int config = ReadByte(&f);
  if (config < 1 || config > world->configCount) return Refuse(&f, screen, TXT_3a_cfgoutbd);
  int reversed = ReadByte(&f);
  if (reversed != 0 && reversed != 1) return Refuse(&f, screen, TXT_3a_corruptf);
  int weather = ReadByte(&f);
  if (weather >= world->schemeCount) return Refuse(&f, screen, TXT_3a_lghtoutb);

  // More than 16 records would run past the race's slots; a file that ends
  // inside its records is damaged. Both are refused before any slot changes.
  int count = ReadByte(&f);
  int selected = ReadByte(&f);
  ReadByte(&f);
  ReadByte(&f);
  int format = ReadByte(&f);
  int recordSize = format >= 2 ? PLAYER_RECORD_SIZE : PLAYER_RECORD_SIZE_FORMAT1;
  if (count < 0 || count > RACE_MAX_PLAYERS || BytesLeft(&f) < static_cast<long>(count) * recordSize)
    return Refuse(&f, screen, TXT_3a_corruptf);

  race->qualifyMinutes = header[0];
  std::memcpy(race->spare, header + 1, 3);
  race->laps = header[4];
  race->aiSkill = header[5];
  race->wind = header[6];
  race->hotLapMode = header[7];
  // The loaded world's own spelling of the name.
  std::snprintf(race->trackName, sizeof race->trackName, "%s", world->trackName);
  race->config = config;
  race->reversed = reversed;
  race->weather = weather;
  race->FreePlayerSlots();
  race->playerCount = count;
  world->SelectConfig(config, reversed);
  race->selectedPlayer = selected < count ? selected : -1;
  const uint32_t noKey[4] = {};
  for (int i = 0; i < count; ++i) {
    PlayerSlot& slot = race->slots[i];
    slot.ReadRecord(&f, version, format, 0, noKey);
    if (slot.info.kind == PK_LOCAL) slot.info.FillLocal();
  }
  CloseBinaryFile(&f);
  (void)PLAYERS_OFFSET;
  return 1;
}
