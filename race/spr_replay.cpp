/*
 * Records a single-player race to a temporary file and plays such a file back. StartSprRecording
 * lays out the whole header with room for what is not known yet, the packet writers append to it
 * during the race, and CloseSpr goes back to fill in names, results and enciphered player records
 * before RenameTempSpr gives the file its name. Playback needs OpenSpr, then ReadSprStart, then
 * PlaySprPackets for each clock step, all sharing the position in Reader's file. Writer and reader
 * must agree byte for byte, because fields are found by order alone.
 */
#include "race/spr_replay.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/binary_file.h"
#include "base/game_clock.h"
#include "base/language_texts.h"
#include "ui/message_dialog.h"
#include "ui/message_list.h"
#include "sound/sound_samples.h"
#include "base/string_helpers.h"
#include "gfx/palette.h"
#include "race/network_calls.h"
#include "platform/files.h"
#include "platform/fpu.h"
#include "race/game_state.h"
#include "race/player_cars.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "race/replay_control.h"
#include "race/replay_recording.h"
#include "race/race_menus.h"
#include "vehicle/car.h"
#include "vehicle/car_models.h"
#include "world/layout_checkpoints.h"
#include "world/layout_objects.h"
#include "world/world.h"

// Set after a successful rename or OpenSpr; a failed one leaves the previous name.
char SprLastReplayName[SPR_NAME_SIZE] = {};

namespace {

constexpr const char* kMagic = "ZOVSPR";
constexpr int kField = 32;
constexpr int kNameOffset = 64;
constexpr const Colour kLightYellow = {255, 255, 160, 0};
constexpr const Colour kGreen = {0, 255, 0, 0};

// The recording.
BinaryFile Writer;
// WriteNamesAndSetUp sets it and CloseSpr then puts it into the key, so the two must run in that
// order.
uint32_t LastHotLapWritten = 0;  // the key input of the last tail, 1/100 s

// The reader.
struct SprReader {
  // OpenSpr fills these fields and ReadSprStart uses them later, so they have to outlive the first
  // call. The last three hold a packet header read ahead of its payload, which lets PlaySprPackets
  // see when the packet is due.
  BinaryFile file;
  int version = 0;
  int format = 0;
  int newRace = 0;
  long length = 0;          // bytes of the whole file
  int players = 0;
  uint8_t nameField[kField] = {};
  uint8_t carField[kField] = {};
  int config = 0, reversed = 0, weather = 0;
  uint16_t nextTime = 0;
  int nextKind = SPR_PACKET_END;
  int nextPlayer = 0;
};
SprReader Reader;

// The lowest byte comes first, whatever the machine's own order: bytes 1, 2, 0, 0 give 513.
uint32_t Word(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// The cipher key of a replay from its name field and the header's words.
void DeriveKey(const uint8_t nameField[kField], uint32_t random, uint32_t flags, uint32_t hotLap, uint32_t length,
               uint32_t key[4]) {
  // All inputs can be found again in the file or from its size, so ReadSprStart can rebuild the
  // same key. A change to how any of them is written changes the key and makes the player records
  // unreadable.
  key[0] = Word(nameField) ^ random;
  key[1] = Word(nameField + 4) ^ flags;
  key[2] = Word(nameField + 8) ^ hotLap;
  key[3] = Word(nameField + 12) ^ length;
}

// Keeps loops over slots and startPositions inside their RACE_MAX_PLAYERS entries, also when the
// race's count is out of range.
int ClampedCount(const Race* race) {
  return race->playerCount < 0 ? 0 : race->playerCount > RACE_MAX_PLAYERS ? RACE_MAX_PLAYERS : race->playerCount;
}

// The last slot of a local human, or null.
PlayerSlot* RecordedPlayer(Race* race) {
  PlayerSlot* found = nullptr;
  for (int i = 0; i < ClampedCount(race); ++i)
    if (race->slots[i].info.kind == PK_LOCAL) found = &race->slots[i];
  return found;
}

// A time in 1/100 s as minutes, seconds, hundredths and a zero byte.
void WriteTime(BinaryFile* f, int32_t t) {
  // A time of 8345 is written as 1, 23, 45 and ReadTime gets 6000 + 2300 + 45 back. A negative
  // time is written as zero.
  if (t < 0) t = 0;
  WriteByte(f, t / 6000);
  WriteByte(f, t % 6000 / 100);
  WriteByte(f, t % 100);
  WriteByte(f, 0);
}

int32_t ReadTime(BinaryFile* f) {
  int minutes = ReadByte(f), seconds = ReadByte(f), hundredths = ReadByte(f);
  ReadByte(f);
  return minutes * 6000 + seconds * 100 + hundredths;
}

// Offsets 8 to 63.
void WriteSettings(BinaryFile* f, const Race* race) {
  WriteByte(f, SPR_FORMAT);
  WriteByte(f, 0);
  WriteByte(f, 0);
  // Outside qualifying the minutes are stored as 0, and OpenSpr later hands that 0 to the race and
  // to QualifyMinutes.
  WriteByte(f, RacePhase == RP_QUALIFY ? race->qualifyMinutes : 0);
  WriteByte(f, race->laps);
  WriteByte(f, race->aiSkill);
  WriteByte(f, race->wind);
  WriteByte(f, race->hotLapMode);
  WritePaddedString(f, PROGRAM_VERSION_TEXT, 16);
  // A race made without the track choice plays on the loaded world.
  char track[kField] = {};
  const char* name = race->trackName[0] || !CurrentWorld ? race->trackName : CurrentWorld->trackName;
  // Copies 31 bytes however short the name is, so the source array must be at least that long. The
  // last byte of track stays zero and ends the text.
  std::memcpy(track, name, kField - 1);
  WritePaddedString(f, track, kField);
}

// Offsets 64 to 191; fills the name and car fields as written.
void WriteNamesAndSetUp(BinaryFile* f, Race* race, uint8_t nameField[kField], uint8_t carField[kField]) {
  PlayerSlot* player = RecordedPlayer(race);
  std::memset(nameField, 0, kField);
  std::memset(carField, 0, kField);
  if (player) {
    // The caller's arrays get exactly the bytes that go to the file, because the key and the check
    // word are made from them.
    StripColourCodes(reinterpret_cast<char*>(nameField), player->info.name, PLAYER_NAME_FIELD);
    std::memcpy(carField, player->carChoice.carCode, CAR_CHOICE_CODE_SIZE < kField ? CAR_CHOICE_CODE_SIZE : kField);
  }
  WriteBytes(f, nameField, kField);
  WriteBytes(f, carField, kField);
  WriteByte(f, race->config);
  WriteByte(f, race->reversed);
  WriteByte(f, race->weather);
  WriteByte(f, ClampedCount(race));
  WriteShort(f, player ? player->info.flags : 0);
  LastHotLapWritten = 0;
  // Both branches write 18 bytes: two single bytes and four 4-byte times here, or two bytes, one
  // time and 12 zeros below. ReadSprStart counts on this, as it skips 18 bytes when the race has
  // no hot lap mode.
  if (race->hotLapMode) {
    const int count = race->hotLapSplitCount < 0 ? 0 : race->hotLapSplitCount > 4 ? 4 : race->hotLapSplitCount;
    WriteByte(f, race->hotLapDone);
    WriteByte(f, count);
    for (int i = 0; i < 4; ++i) {
      const int32_t t = player && player->car && i < count ? race->hotLapSplits[i] : 0;
      WriteTime(f, t);
      // Ends up as the last split that is not zero: splits 3000, 6100 and 9050 leave 9050.
      // ReadSprStart picks its key input by the same rule.
      if (t) LastHotLapWritten = static_cast<uint32_t>(t);
    }
  } else {
    const Car* car = player ? player->car : nullptr;
    // A negative bestLap means no lap time, so the flag byte is 0 and a zero time follows.
    const bool best = car && car->bestLap >= 0;
    WriteByte(f, 0);
    WriteByte(f, best ? 1 : 0);
    WriteTime(f, best ? car->bestLap : 0);
    for (int i = 0; i < 12; ++i) WriteByte(f, 0);
  }
  for (int i = 0; i < 8; ++i) WriteByte(f, 0);
  char host[kField] = {};
  // Without a name for connection 0 the field stays all zeros but keeps its 32 bytes.
  if (const char* hostName = ConnectionNameAndPlate(0)) std::memcpy(host, hostName, PLAYER_NAME_FIELD);
  host[PLAYER_NAME_FIELD] = 0;
  WritePaddedString(f, host, kField);
}

// Offsets 200 onward up to the layout body: wind seed, start places and
// player records.
void WritePlayers(BinaryFile* f, const Race* race, int encipher, const uint32_t key[4]) {
  // Runs twice for one recording: at the start with encipher 0 to take up the room, and in
  // CloseSpr with encipher 1 over the same bytes. Both runs must write the same number of bytes,
  // or the layout body behind them is damaged.
  WriteInt(f, race->windSeed);
  const int n = ClampedCount(race);
  for (int i = 0; i < n; ++i) {
    WriteInt(f, race->startPositions[i].x);
    WriteInt(f, race->startPositions[i].y);
    WriteInt(f, race->startPositions[i].z);
  }
  for (int i = 0; i < n; ++i) race->slots[i].WriteRecord(f, encipher, key);
}

// The layout body: the object count, the laps, 0, then the 8-byte layout
// objects.
void WriteLayoutBody(BinaryFile* f, const Race* race) { WriteLayoutObjects(f, race->laps); }

void WritePacketHeader(int kind, int player) {
  const int32_t clock = CurrentRace ? CurrentRace->raceClock : 0;
  // Just the low 16 bits of the clock are kept, so step 70000 is stored as 4464. PlaySprPackets
  // cuts its clock the same way before comparing.
  WriteShort(&Writer, clock & 0xFFFF);
  WriteByte(&Writer, kind);
  WriteByte(&Writer, player);
}

// Adds the text at the end of the name, cut to its size.
void Append(char* name, size_t size, const char* text) {
  // One byte is held back for the closing zero, so a text that does not fit loses its end and the
  // name stays a valid string.
  size_t n = std::strlen(name);
  while (*text && n + 1 < size) name[n++] = *text++;
  name[n] = 0;
}

long FileLength(FILE* file) {
  // Leaves the file position at the end, so a caller that writes elsewhere must seek first. A
  // missing file or failed seek gives 0.
  if (!file || std::fseek(file, 0, SEEK_END) != 0) return 0;
  return std::ftell(file);
}

void CloseReader() {
  CloseBinaryFile(&Reader.file);
  // Stops PlaySprPackets from going on with a header read earlier. The other Reader fields stay,
  // and RefuseOpen still needs newRace after this call.
  Reader.nextKind = SPR_PACKET_END;
}

// Closes the reader, deletes the Race that this open made and shows the
// refusal.
int RefuseOpen(Screen* screen, const char* text, const char* name = nullptr) {
  CloseReader();
  // newRace is still 0 when a refusal comes before OpenSpr has put in its own race, so the race
  // that was there survives.
  if (Reader.newRace && CurrentRace) {
    CurrentRace->FreePlayerSlots();
    delete CurrentRace;
    CurrentRace = nullptr;
  }
  if (name) ShowMessageWithName(screen, text, name);
  else ShowMessage(screen, text);
  return 0;
}

int RefuseStart(Screen* screen, const char* text) {
  // Leaves CurrentRace in place, even one that OpenSpr made, unlike RefuseOpen.
  CloseReader();
  ShowMessage(screen, text);
  return 0;
}

void ReadPacketHeader() {
  BinaryFile* f = &Reader.file;
  // A file cut off before a full 4-byte header counts as ended, so playback finishes there instead
  // of using half a header.
  if (!f->file || BytesLeft(f) < 4) {
    Reader.nextKind = SPR_PACKET_END;
    return;
  }
  Reader.nextTime = static_cast<uint16_t>(ReadShort(f));
  Reader.nextKind = ReadByte(f);
  Reader.nextPlayer = ReadByte(f);
}

void ApplyControls(int player) {
  BinaryFile* f = &Reader.file;
  const int count = ReadByte(f);
  Race* race = CurrentRace;
  // The payload is read even when the slot has no car, since the next packet header starts right
  // behind it.
  Car* car = race && player < ClampedCount(race) ? race->slots[player].car : nullptr;
  for (int i = 0; i < count && i < 256; ++i) {
    // Each entry takes 4 bytes. Two controls are stored as 2, item, value, then 0, item, value: 8
    // bytes in all.
    if (i > 0) ReadByte(f);  // the further entries start with 0
    const int item = ReadByte(f);
    const int value = ReadShort(f) & 0xFFFF;
    if (car && item >= 0 && item < CC_ITEM_COUNT) car->controls.item[item] = static_cast<uint16_t>(value);
  }
}

}  // namespace

void StartSprRecording() {
  // A recording still open is closed without its end packet or tail, and the new one takes over
  // the temporary path.
  if (Writer.file) CloseBinaryFile(&Writer);
  // Stays 0 until the whole header is written, so after an early return the packet writers do
  // nothing.
  SprRecording = 0;
  Race* race = CurrentRace;
  if (!race) return;
  CreateBinaryFile(&Writer, nullptr, SPR_TEMP_PATH, kMagic, 0, SPR_VERSION);
  if (!Writer.file) {
    AddErrorMessage(TXT_3a_nocrtspr);
    return;
  }
  WriteSettings(&Writer, race);
  // Room for offsets 64 to 191, which CloseSpr fills through WriteNamesAndSetUp: its fields add up
  // to the same 128 bytes.
  for (int i = 0; i < 128; ++i) WriteByte(&Writer, 0);
  WriteInt(&Writer, 0);  // random word
  WriteInt(&Writer, 0);  // check word
  WriteInt(&Writer, 0);
  // The key depends on the length of the finished file and so cannot exist yet. The layout body
  // below is final, though, as CloseSpr does not write it again.
  const uint32_t noKey[4] = {};
  WritePlayers(&Writer, race, 0, noKey);
  WriteLayoutBody(&Writer, race);
  SprRecording = 1;
}

void WriteSprControls(int slot, int count, const uint8_t* items, const uint16_t* values) {
  if (!SprRecording || !Writer.file || count <= 0) return;
  WritePacketHeader(SPR_PACKET_CONTROLS, slot);
  for (int i = 0; i < count; ++i) {
    // The first entry carries the count and the others a 0, which is the form ApplyControls reads.
    // The count has to fit in one byte.
    WriteByte(&Writer, i == 0 ? count : 0);
    WriteByte(&Writer, items[i]);
    WriteShort(&Writer, values[i]);
  }
}

void WriteSprCheck(uint32_t check) {
  if (!SprRecording || !Writer.file) return;
  WritePacketHeader(SPR_PACKET_CHECK, 0);
  WriteInt(&Writer, static_cast<int>(check));
}

void WriteSprMessagePacket(const char* text) {
  if (!SprRecording || !Writer.file) return;
  // The field has a fixed 64 bytes because playback reads that many without a length; a longer
  // text is cut and a null one is left blank.
  char field[64] = {};
  CopyBounded(field, text ? text : "", sizeof field);
  WritePacketHeader(SPR_PACKET_MESSAGE, 0);
  WriteBytes(&Writer, field, sizeof field);
}

void CloseSpr() {
  // An open reader means a replay was playing, so it is closed and no recording is finished in
  // this call.
  if (Reader.file.file) {
    CloseReader();
    return;
  }
  if (!SprRecording) return;
  SprRecording = 0;
  if (!Writer.file) return;
  // The end packet has the size of a plain header. Its time of 0 does not matter, because
  // PlaySprPackets tests the kind before the time.
  WriteShort(&Writer, 0);
  WriteByte(&Writer, SPR_PACKET_END);
  WriteByte(&Writer, 0);
  Race* race = CurrentRace;
  if (race) {
    FILE* file = Writer.file;
    // Measured after the end packet, when the file has its final size; everything written from
    // here on replaces bytes that are already there. The reader gets the same number from the
    // bytes left plus the 8 already read.
    const long length = FileLength(file);
    std::fseek(file, kNameOffset, SEEK_SET);
    uint8_t nameField[kField], carField[kField];
    // Must come before DeriveKey, as it fills nameField and LastHotLapWritten.
    WriteNamesAndSetUp(&Writer, race, nameField, carField);
    // Moves the shared seed on by one step and keeps it within 0 to 65535: a seed of 3 becomes 16.
    RandomSeed = (RandomSeed * 5 + 1) & 0xFFFF;
    const uint32_t random = static_cast<uint32_t>(RandomSeed);
    const PlayerSlot* player = RecordedPlayer(race);
    uint32_t key[4];
    DeriveKey(nameField, random, player ? player->info.flags : 0, LastHotLapWritten,
              static_cast<uint32_t>(length), key);
    const uint32_t modifiedData = 0;  // the built-in data checks find no change
    // Ties the car code to the key in one word. ReadSprStart passes over it, so playback does not
    // depend on it.
    const uint32_t check = Word(carField) ^ Word(carField + 4) ^ key[0] ^ key[1] ^ key[2] ^ key[3] ^ modifiedData;
    WriteInt(&Writer, static_cast<int>(random));
    WriteInt(&Writer, static_cast<int>(check));
    WriteInt(&Writer, 0);
    // Writes the players as they are now over those of the start. ClampedCount must still give the
    // number it gave then, so that the records end where the layout body begins.
    WritePlayers(&Writer, race, 1, key);
  }
  CloseBinaryFile(&Writer);
}

int BuildSprSaveName() {
  char code[8] = {};
  FormatRaceTrackCode(code);
  char name[SPR_NAME_SIZE] = {};
  Race* race = CurrentRace;
  PlayerSlot* player = race ? RecordedPlayer(race) : nullptr;
  if (!player) {
    // With no local player there is no driver, car or time to add, so the track code is the whole
    // name.
    CopyBounded(name, code, sizeof name);
    return RenameTempSpr(name);
  }
  char driver[PLAYER_NAME_FIELD + 1] = {};
  StripColourCodes(driver, player->info.name, PLAYER_NAME_FIELD);
  driver[PLAYER_NAME_FIELD] = 0;
  Append(name, sizeof name, driver);
  Append(name, sizeof name, "_");
  Append(name, sizeof name, code);
  const int model = FindCarCode(player->carChoice.carCode);
  // An unknown car code leaves the letter out, since a negative model cannot index
  // CarModelLetters.
  if (model >= 0) {
    const char letter[3] = {'_', CarModelLetters[model], 0};
    Append(name, sizeof name, letter);
  }
  const Car* car = player->car;
  if (race->hotLapDone && race->hotLapSplitCount > 0) {
    // Takes the last split, with the count capped at the four that the array holds.
    const int32_t t = race->hotLapSplits[(race->hotLapSplitCount > 4 ? 4 : race->hotLapSplitCount) - 1];
    const int s = t % 6000 / 100, h = t % 100;
    char time[24];
    // Seconds and hundredths are padded to two digits: 6507 gives "_10507", for 1 minute, 5
    // seconds and 7 hundredths.
    std::snprintf(time, sizeof time, "%s%d%s%d%s%d", "_", t / 6000, s < 10 ? "0" : "", s, h < 10 ? "0" : "", h);
    Append(name, sizeof name, time);
  } else if (car && car->finishText[0]) {
    Append(name, sizeof name, "_");
    Append(name, sizeof name, car->finishText);
  }
  return RenameTempSpr(name);
}

int RenameTempSpr(const char* name) {
  char candidate[SPR_NAME_SIZE];
  char path[SPR_NAME_SIZE + 16];
  // Tries the plain name first, then "_2", "_3" and so on until no such file exists. The limit
  // ends the search at 10000, and that last candidate is used even if it is taken.
  for (int i = 1;; ++i) {
    if (i == 1) CopyBounded(candidate, name ? name : "", sizeof candidate);
    else std::snprintf(candidate, sizeof candidate, "%s_%d", name ? name : "", i);
    // Cleaned before the existence test, so the name tested is the one used for the rename and
    // shown in the message.
    SanitiseFileName(candidate);
    std::snprintf(path, sizeof path, "data\\spr\\%s.spr", candidate);
    if (!FileExists(path) || i > 9999) break;
  }
  if (std::rename(NativePath(SPR_TEMP_PATH).c_str(), NativePath(path).c_str()) == 0) {
    AddMessagePair(TXT_3a_savedspr, candidate, &kLightYellow);
    CopyBounded(SprLastReplayName, candidate, sizeof SprLastReplayName);
    return 1;
  }
  // Turns the error left by the failed rename into a text for the player; the recording stays
  // under its temporary name.
  const char* reason = errno == ENOENT ? TXT_3a_rnnotfnd
                       : errno == EACCES || errno == EPERM ? TXT_3a_rnaccess
                       : errno == EINVAL ? TXT_3a_rninvchr
                                         : TXT_3a_rnunkerr;
  AddMessagePair(TXT_3a_nornmspr, reason, &BlinkColours[0]);
  return 0;
}

// Uses a file of its own and leaves Reader, the race and the world alone, so a list can call it at
// any time. On a return of 0 the outputs are unchanged. trackName must have room for 32 bytes.
int ReadSprInfo(const char* name, char* trackName, int* config, int* reversed, int* weather) {
  char safeName[SPR_NAME_SIZE];
  CopyBounded(safeName, name ? name : "", sizeof safeName);
  SanitiseFileName(safeName);
  char path[SPR_NAME_SIZE + 16];
  std::snprintf(path, sizeof path, "data\\spr\\%s.spr", safeName);
  BinaryFile f;
  int extra = 0, version = 0;
  OpenBinaryFile(&f, nullptr, path, kMagic, &extra, &version, SPR_VERSION);
  if (!f.file) return 0;
  const int format = ReadByte(&f);
  // The reads below take 23 + 32 + 64 + 3 = 122 bytes, so the length is tested once here and not
  // at each field.
  if (format < 1 || format > 2 || BytesLeft(&f) < 123) {
    CloseBinaryFile(&f);
    return 0;
  }
  uint8_t skip[23];
  ReadBytes(&f, skip, sizeof skip);  // offsets 9 to 31
  ReadBytes(&f, trackName, kField);
  trackName[kField - 1] = 0;
  uint8_t fields[2 * kField];
  ReadBytes(&f, fields, sizeof fields);
  *config = ReadByte(&f);
  *reversed = ReadByte(&f);
  *weather = ReadByte(&f);
  CloseBinaryFile(&f);
  return 1;
}

int OpenSpr(Screen* screen, const char* name, int newRace) {
  // Cleared first, so that a refusal does not delete a race on the strength of an earlier open.
  Reader.newRace = 0;
  if (CurrentWorld && CurrentWorld->IsLoading()) {
    ShowMessage(screen, TXT_3a_stilload);
    return 0;
  }
  FpuReset();
  CloseReader();
  char replayName[SPR_NAME_SIZE];
  CopyBounded(replayName, name ? name : "", sizeof replayName);
  SanitiseFileName(replayName);  // a typed name cannot leave the replay folder
  char path[SPR_NAME_SIZE + 16];
  std::snprintf(path, sizeof path, "data\\spr\\%s.spr", replayName);
  int extra = 0;
  OpenBinaryFile(&Reader.file, screen, path, kMagic, &extra, &Reader.version, SPR_VERSION);
  if (!Reader.file.file) return 0;
  BinaryFile* f = &Reader.file;
  // Opening has already read 8 bytes, and the key needs the length of the whole file.
  Reader.length = BytesLeft(f) + 8;
  Reader.format = ReadByte(f);
  if (Reader.format > SPR_FORMAT) return RefuseOpen(screen, TXT_3a_vidlater);
  if (Reader.format < 1) return RefuseOpen(screen, TXT_3a_obsolvid);
  if (newRace) {
    // The old race goes before the rest of the header is checked, so a later refusal leaves no
    // race at all.
    if (CurrentRace) {
      CurrentRace->FreePlayerSlots();
      delete CurrentRace;
    }
    CurrentRace = new Race();
    Reader.newRace = 1;
  }
  Race* race = CurrentRace;
  if (!race) return RefuseOpen(screen, TXT_3a_corruptf);
  ReadByte(f);
  ReadByte(f);
  race->qualifyMinutes = static_cast<uint8_t>(ReadByte(f));
  race->laps = static_cast<uint8_t>(ReadByte(f));
  race->aiSkill = static_cast<uint8_t>(ReadByte(f));
  race->wind = static_cast<uint8_t>(ReadByte(f));
  race->hotLapMode = static_cast<uint8_t>(ReadByte(f));
  char versionText[16];
  // Read to move past the field; the text is not compared with anything.
  ReadBytes(f, versionText, sizeof versionText);
  char track[kField];
  ReadBytes(f, track, kField);
  track[kField - 1] = 0;
  // SelectedTrack and TrackChoice are set before the world is dealt with and keep the replay's
  // values even when the open is refused.
  CopyBounded(SelectedTrack, track, sizeof SelectedTrack);
  ReadBytes(f, Reader.nameField, kField);
  ReadBytes(f, Reader.carField, kField);
  Reader.config = ReadByte(f);
  Reader.reversed = ReadByte(f);
  Reader.weather = ReadByte(f);
  TrackChoice.config = Reader.config;
  TrackChoice.reversed = Reader.reversed;
  TrackChoice.weather = Reader.weather;
  // Case does not count in the comparison. On the same track a change of configuration and light
  // scheme is enough, which saves loading the world again.
  if (!CurrentWorld || strcasecmp(CurrentWorld->trackName, SelectedTrack) != 0) {
    // A track that cannot be opened keeps the world there was: the replay
    // is refused rather than played on it.
    if (!LoadLobbyTrack()) return RefuseOpen(screen, TXT_3a_cnocolon, track);
  } else {
    CurrentWorld->SelectConfig(Reader.config, Reader.reversed);
    CurrentWorld->SelectLightScheme(Reader.weather);
  }
  if (!CurrentWorld) return RefuseOpen(screen, TXT_3a_cnocolon, track);
  Reader.players = ReadByte(f);
  // Checked here because ReadSprStart uses the number as a loop limit and as the new race's player
  // count.
  if (Reader.players < 0 || Reader.players > RACE_MAX_PLAYERS) return RefuseOpen(screen, TXT_3a_corruptf);
  QualifyMinutes = race->qualifyMinutes;
  RaceLaps = race->laps;
  WindLevel = race->wind;
  CopyBounded(race->trackName, track, sizeof race->trackName);
  race->config = Reader.config;
  race->reversed = Reader.reversed;
  race->weather = Reader.weather;
  CopyBounded(SprLastReplayName, replayName, sizeof SprLastReplayName);
  // The file stays open at offset 132, the player flags, where ReadSprStart goes on.
  return 1;
}

int ReadSprStart(Screen* screen) {
  BinaryFile* f = &Reader.file;
  Race* race = CurrentRace;
  World* world = CurrentWorld;
  if (!f->file || !race || !world) return RefuseStart(screen, TXT_3a_corruptf);
  const uint32_t flags = static_cast<uint32_t>(ReadShort(f)) & 0xFFFF;
  uint32_t hotLap = 0;
  if (race->hotLapMode) {
    race->hotLapDone = ReadByte(f);
    race->hotLapSplitCount = ReadByte(f);
    // A count out of range is treated as no splits, yet all four times are still read to keep the
    // position and the key input right.
    if (race->hotLapSplitCount < 0 || race->hotLapSplitCount > 4) race->hotLapSplitCount = 0;
    for (int i = 0; i < 4; ++i) {
      race->hotLapSplits[i] = ReadTime(f);
      if (race->hotLapSplits[i]) hotLap = static_cast<uint32_t>(race->hotLapSplits[i]);
    }
  } else {
    uint8_t skip[18];
    ReadBytes(f, skip, sizeof skip);
  }
  SaveAiKnowledge();
  world->SelectConfig(Reader.config, Reader.reversed);
  uint8_t skip[8];
  ReadBytes(f, skip, sizeof skip);
  char host[kField];
  ReadBytes(f, host, kField);
  // The recorded host takes the place of connection 0's name. Clearing the whole buffer first also
  // removes the old plate and leaves a zero behind the copied name.
  if (char* hostName = ConnectionNameAndPlate(0)) {
    std::memset(hostName, 0, CLIENT_NAME_AND_PLATE_SIZE);
    std::memcpy(hostName, host, PLAYER_NAME_FIELD - 1);
  }
  const uint32_t random = static_cast<uint32_t>(ReadInt(f));
  uint32_t key[4];
  DeriveKey(Reader.nameField, random, flags, hotLap, static_cast<uint32_t>(Reader.length), key);
  ReadInt(f);  // the check word is for outside validation only
  ReadInt(f);
  race->windSeed = ReadInt(f);

  const int n = Reader.players;
  // Tested before the loop, which asks the world for one start position per recorded player.
  if (world->GetStartPositionCount() < n) return RefuseStart(screen, TXT_3a_nostrtps);
  for (int i = 0; i < n; ++i) {
    FixedVec stored;
    stored.x = ReadInt(f);
    stored.y = ReadInt(f);
    stored.z = ReadInt(f);
    FixedVec place = {}, grid = {};
    float heading = 0.0f;
    world->GetStartPosition(&place, &heading, i, 1, 0, &grid);
    // The match must be exact to the last unit. Recorded controls repeat the race only if the cars
    // start from the same places, so a track or layout with moved starts is refused.
    const FixedVec& expected = LayoutCheckpoints.autocrossStart ? grid : place;
    if (stored.x != expected.x || stored.y != expected.y || stored.z != expected.z)
      return RefuseStart(screen, TXT_3a_strtnmtc);
  }
  const int recordSize = Reader.format >= 2 ? PLAYER_RECORD_SIZE : PLAYER_RECORD_SIZE_FORMAT1;
  // Tested before the slots are freed and filled, so a short file is refused with the players
  // still untouched.
  if (BytesLeft(f) < static_cast<long>(n) * recordSize + 4) return RefuseStart(screen, TXT_3a_corruptf);
  // A new race takes its player count from the file; a race that was already there keeps its
  // slots, and the records are read into them.
  if (Reader.newRace) {
    race->FreePlayerSlots();
    race->playerCount = n;
  }
  for (int i = 0; i < n; ++i) {
    // A record beyond the race's players is read past, so that the layout
    // body and the packets stay in place.
    PlayerSlot spare{};
    PlayerSlot& slot = i < race->playerCount ? race->slots[i] : spare;
    slot.ReadRecord(f, Reader.version, Reader.format, 1, key);
  }
  race->RelinkCars();

  // The replay's layout takes the place of the current one; without a
  // layout on either side nothing changes.
  const int had = world->layoutObjectCount;
  if (had) world->ClearLayoutObjects();
  const int objects = ReadLayoutObjects(f, LAYOUT_FILE_VERSION, 1);
  if (objects < 0) return RefuseStart(screen, TXT_3a_corruptf);
  // Also needed when the old layout went and the replay has none, because the markers and bodies
  // of the removed objects must go too.
  if (had || objects) {
    CheckAutocrossMarkers(0);
    world->RebuildPhysicsBodies();
  }
  // Reads the first header ahead, as PlaySprPackets expects one to be waiting when it is called.
  ReadPacketHeader();
  return 1;
}

void PlaySprPackets(int32_t raceClock) {
  BinaryFile* f = &Reader.file;
  while (Reader.nextKind != SPR_PACKET_END) {
    // Several packets may share a step, so the loop runs until one has another time. The test is
    // for equality: a clock value that is passed over leaves its packet waiting until the low 16
    // bits come round again.
    if (Reader.nextTime != static_cast<uint16_t>(raceClock & 0xFFFF)) return;
    switch (Reader.nextKind) {
      case SPR_PACKET_CHECK: {
        const uint32_t value = static_cast<uint32_t>(ReadInt(f));
        // A different value means the replayed race no longer matches the recorded one. The return
        // skips the next header, so no later packet is applied in this call.
        if (value != ComputeRaceCheck()) {
          HaltReplay();
          return;
        }
        break;
      }
      case SPR_PACKET_MESSAGE: {
        // One byte more than the field, so the text is ended even if all 64 bytes are used.
        char text[65] = {};
        ReadBytes(f, text, 64);
        AddMessage(text, &kGreen, MESSAGE_LOCAL);
        StartSound(SAMPLE_MESSAGE, 0.5f, 0.5f);
        break;
      }
      case SPR_PACKET_CONTROLS: ApplyControls(Reader.nextPlayer); break;
      default: AddErrorMessage(TXT_3a_unkspkt_); break;
    }
    // Comes after the payload has been read, since the next header follows directly behind it.
    ReadPacketHeader();
  }
  // A replay that could not be opened again has no end to meet.
  if (Reader.file.file) HandleSprEnd();
}
