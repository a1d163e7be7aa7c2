// The reader of the multiplayer replay being played, shared by its opening
// (race/mpr_replay_open.cpp) and its playback (race/mpr_playback.cpp).
#pragma once
#include <cstdint>

#include "base/binary_file.h"
#include "race/mpr_file.h"

struct MprReader {
  BinaryFile file;
  int version = 0;
  int format = 0;
  int restart = 0;      // header byte 9
  int newRace = 0;      // the open made CurrentRace
  int entered = 0;      // the start reading entered multiplayer mode
  uint16_t nextFrame = 0;
  int nextKind = MPR_END;
  int nextConnection = 0;
};
extern MprReader MprRead;

// Reads the next record header; the end of the file is taken as the end
// record.
void ReadMprRecordHead();
// Closes the file; nothing is pending.
void CloseMprReader();
