#include "world/track_table.h"

#include <strings.h>

#include <cstdio>

#include "base/binary_file.h"
#include "base/language_texts.h"
#include "ui/message_dialog.h"
#include "ui/message_list.h"
#include "gfx/palette.h"

namespace {

// The first track is the sample track the data generator writes, and the
// default "Map Name".
const TrackTableEntry TRACKS[BUILT_IN_TRACK_COUNT] = {
    {"HV1", "HV", 1},
    {"Greenmoor", "GM", 1},
    {"Coastline", "CL", 1},
    {"Proving Ground", "PG", 0},
};

void Report(Screen* screen, const char* text) {
  if (screen) {
    ShowMessage(screen, text);
  } else {
    AddErrorMessage(text);
  }
}

}  // namespace

int TrackTableCount() { return BUILT_IN_TRACK_COUNT; }

const TrackTableEntry* TrackTableEntryAt(int i) {
  return i >= 0 && i < TrackTableCount() ? &TRACKS[i] : nullptr;
}

const TrackTableEntry* FindTrack(const char* name, int* index) {
  if (!name) return nullptr;
  for (int i = 0; i < BUILT_IN_TRACK_COUNT; ++i) {
    if (strcasecmp(TRACKS[i].name, name) != 0) continue;
    if (index) *index = i;
    return &TRACKS[i];
  }
  return nullptr;
}

const TrackTableEntry* OpenTrackFile(const char* name, Screen* screen, BinaryFile* file, int* version) {
  *version = 0;
  const TrackTableEntry* entry = FindTrack(name);
  if (!entry) {
    Report(screen, TXT_3a_trckunkn);
    return nullptr;
  }
  // File names on disk keep the table's case, whatever case was asked for.
  char path[96];
  std::snprintf(path, sizeof path, "data\\wld\\%s.wld", entry->name);
  if (!FileExists(path)) {
    Report(screen, TXT_3a_trcknofn);
    return nullptr;
  }
  // The version is checked here rather than by the file layer so that a
  // load without a screen reports it in the message lines too.
  int extra = 0;
  OpenBinaryFile(file, screen, path, "KVWORL", &extra, version, 255);
  if (!file->file) {
    if (!screen) AddErrorMessage(TXT_3a_trcknofn);
    return nullptr;
  }
  if (*version > 247) {
    CloseBinaryFile(file);
    if (screen) {
      ShowMessageWithName(screen, TXT_3a_latervfl, path);
    } else {
      AddMessagePair(TXT_3a_latervfl, path, &Palette[9]);
    }
    return nullptr;
  }
  if (*version < 247) {
    CloseBinaryFile(file);
    Report(screen, TXT_3a_trckobso);
    return nullptr;
  }
  return entry;
}

int CanOpenTrack(const char* name, Screen* screen) {
  BinaryFile file;
  int version = 0;
  if (!OpenTrackFile(name, screen, &file, &version)) return 0;
  CloseBinaryFile(&file);
  return 1;
}
