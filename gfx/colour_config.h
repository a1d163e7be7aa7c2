// ColourConfig: a named set of eight colours a player chooses for a car.
//
// Stored alone in a colour file "data\settings\<car>_<name>.col"; the same
// 48-byte body (name, then the eight colours) travels in the car choice of
// packets and replays.
//
// Colour file, little-endian: the header "ZOVCFG", extra 0, version 247;
// offset 8 the name (16 bytes, zero-padded; a name of 16 characters has no
// terminator); offset 24 the first group (4 x red, green, blue, flags);
// offset 40 the second group; 56 bytes in all.
#pragma once
#include "gfx/colour.h"

struct BinaryFile;

constexpr int COLOUR_CONFIG_NAME_SIZE = 16;
constexpr int COLOUR_FILE_VERSION = 247;

struct ColourConfig {
  char name[COLOUR_CONFIG_NAME_SIZE];  // the skin; at most 16 characters, no terminator when full
  Colour first[4];   // the master colours of the car object
  Colour second[4];  // the colours of the car's coloured shape

  // 1 when any of the 48 bytes differ, 0 when they are equal.
  int Differs(const ColourConfig& other) const;
  // Writes the colour file (through a temporary file renamed over the old
  // one). 1 on success, 0 when it cannot be written. Shows no message.
  int Save(const char* path) const;
  // Reads a colour file. 1 on success; 0, with the record unchanged, when the
  // file cannot be opened, has another magic or a version above 247.
  int Load(const char* path);
  // The 48-byte body into a file opened for writing.
  void Write(BinaryFile* file) const;
  // The 48-byte body from a file or a memory block; every "." of the name
  // becomes 0, so the name ends at its first full stop. The version is not
  // used by this format.
  void Read(BinaryFile* file, int version);
};
