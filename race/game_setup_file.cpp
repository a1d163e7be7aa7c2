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

  race->qualifyMinutes = static_cast<uint8_t>(ReadByte(&f));
  ReadBytes(&f, race->spare, 3);
  race->laps = static_cast<uint8_t>(ReadByte(&f));
  race->aiSkill = static_cast<uint8_t>(ReadByte(&f));
  race->wind = static_cast<uint8_t>(ReadByte(&f));
  race->hotLapMode = static_cast<uint8_t>(ReadByte(&f));
  ReadBytes(&f, race->trackName, TRACK_NAME_FIELD);
  race->trackName[TRACK_NAME_FIELD - 1] = 0;
  if (strcasecmp(race->trackName, world->trackName) != 0) return Refuse(&f, screen, TXT_3a_trknmtch);

  int config = ReadByte(&f);
  if (config < 1 || config > world->configCount) return Refuse(&f, screen, TXT_3a_cfgoutbd);
  race->config = config;
  int reversed = ReadByte(&f);
  if (reversed != 0 && reversed != 1) return Refuse(&f, screen, TXT_3a_corruptf);
  race->reversed = reversed;
  int weather = ReadByte(&f);
  if (weather >= world->schemeCount) return Refuse(&f, screen, TXT_3a_lghtoutb);
  race->weather = weather;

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
