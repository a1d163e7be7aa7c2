/*
 * Writes the current layout to a file, and loads one by streaming it to the game as packets.
 * LoadLayout opens and checks the file, queues the clear and the laps and leaves the file open;
 * SendLayoutChunk must then be called until LayoutLoading is false. One set of globals holds the
 * load, so a new one abandons the one before.
 */
#include "race/layout_files.h"

#include <cstdio>
#include <cstring>

#include "base/binary_file.h"
#include "base/language_texts.h"
#include "base/string_helpers.h"
#include "race/frame_stream.h"
#include "race/game_packets.h"
#include "race/network_calls.h"
#include "race/race_settings.h"
#include "world/layout_objects.h"
#include "world/world.h"

namespace {

constexpr char kMagic[] = "ZOVLYT";

// An open file here is what marks a load as running.
BinaryFile OpenLayout;
int OpenVersion = 0;
int RecordsToSend = 0;

void SendLaps(int laps) {
  const uint8_t packet[4] = {PKT_CHANGE_LAPS, static_cast<uint8_t>(laps < 1 ? 1 : laps), 0, 0};
  AddRacePacket(packet, sizeof packet);
}

}  // namespace

void MakeLayoutPath(char* out, int size, const char* name) {
  char cut[32];
  CopyBounded(cut, name, sizeof cut);
  SanitiseFileName(cut);  // a typed name names a file in the layout folder and nothing else
  std::snprintf(out, size, "data\\layout\\%s.lyt", cut);
}

int SaveLayout(const char* name, Screen* screen) {
  char path[64];
  MakeLayoutPath(path, sizeof path, name);
  BinaryFile f;
  CreateBinaryFile(&f, screen, path, kMagic, 0, LAYOUT_FILE_VERSION);
  // On failure the layout's state and name stay as they were.
  if (!f.file) return 0;
  WriteLayoutObjects(&f, RaceLaps);
  CloseBinaryFile(&f);
  Layout.loadedState = 1;
  CopyBounded(Layout.layoutName, name, sizeof Layout.layoutName);
  return 1;
}

int LoadLayout(const char* name, Screen* screen, int flag) {
  char path[64];
  MakeLayoutPath(path, sizeof path, name);
  // OpenLayout is about to be reused, so a file still open from an earlier load is closed first.
  AbandonLayoutLoad();
  int extra = 0, version = 0;
  OpenBinaryFile(&OpenLayout, screen, path, kMagic, &extra, &version, LAYOUT_FILE_VERSION);
  if (!OpenLayout.file) return 0;
  int laps = 0;
  const int count = ReadLayoutBodyHead(&OpenLayout, version, &laps);
  if (count < 0) {
    CloseBinaryFile(&OpenLayout);
    TellFileFailure(screen, TXT_3a_corruptf, path);
    return 0;
  }
  OpenVersion = version;
  // State 2 makes the editor offer the layout as the default; 1 needs nothing more.
  Layout.loadedState = flag ? 1 : 2;
  CopyBounded(Layout.layoutName, name, sizeof Layout.layoutName);
  SendLayoutClear();
  RecordsToSend = count < WORLD_MAX_LAYOUT_OBJECTS ? count : WORLD_MAX_LAYOUT_OBJECTS;
  SendLaps(laps);
  // An empty layout has no block to close the file later.
  if (RecordsToSend == 0) CloseBinaryFile(&OpenLayout);
  return 1;
}

void SendLayoutChunk() {
  if (!OpenLayout.file) return;
  uint8_t packet[LAYOUT_BLOCK_SIZE] = {PKT_LAYOUT_CHUNK};
  // 40 records go out as blocks of 16, 16 and 8; unused places in the last stay zero.
  const int n = RecordsToSend < LAYOUT_BLOCK_RECORDS ? RecordsToSend : LAYOUT_BLOCK_RECORDS;
  for (int i = 0; i < n; ++i) {
    LayoutObject record;
    ReadLayoutRecord(&OpenLayout, OpenVersion, &record);
    std::memcpy(packet + 4 + i * sizeof record, &record, sizeof record);
  }
  RecordsToSend -= n;
  // Byte 1 counts the block's records, which start at byte 4; byte 2 marks the last block.
  packet[1] = static_cast<uint8_t>(n);
  if (RecordsToSend <= 0) {
    packet[2] = 1;
    CloseBinaryFile(&OpenLayout);
  }
  AddRacePacket(packet, sizeof packet);
  SendRaceFrame();
}

void SendLayoutClear() {
  const uint8_t packet[LAYOUT_EDIT_SIZE] = {PKT_LAYOUT_EDIT, LAYOUT_CLEAR};
  AddRacePacket(packet, sizeof packet);
}

bool LayoutLoading() { return OpenLayout.file != nullptr; }

void AbandonLayoutLoad() {
  if (OpenLayout.file) CloseBinaryFile(&OpenLayout);
  RecordsToSend = 0;
}

void MakeLayoutNamePrefix(char* out, int size) {
  char code[8];
  FormatRaceTrackCode(code);
  std::snprintf(out, size, "%s_", code);
}

void MakeLayoutFilePattern(char* out, int size) {
  char prefix[16];
  MakeLayoutNamePrefix(prefix, sizeof prefix);
  // The star lets any ending after the track's prefix match.
  std::snprintf(out, size, "data\\layout\\%s*.lyt", prefix);
}
