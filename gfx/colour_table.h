// Named colour tables of 3D objects and coloured shapes.
//
// A table has one row per colour variant (the colour schemes a car model
// offers, for example) and one slot per named colour that the surfaces
// refer to. Entry (row r, slot s) is entries[r x slots + s].
//
// The first two characters of an entry's name say what it is (letters in
// either case):
//   "M" + digit 1..9   a master colour;
//   "C" + digit        a copy of the master with that digit in the same row;
//   "D" + digit        the master's red, green and blue x 3 / 5, own flags;
//   "E" + digit        the master's red, green and blue x 2 / 5, own flags;
//   "G_", "K_", "L_"   a shared colour: the chosen row's value is used in
//                      every row.
// Any other name is an ordinary colour.
//
// File form, little-endian: 16-bit row count, 16-bit slot count, then
// rows x slots entries. Up to file version 231 an entry is the 4 colour
// bytes and 8 name bytes (the last 4 name bytes are then 0); later versions
// store the 16 bytes as they are.
#pragma once
#include <cstdint>

#include "gfx/colour.h"

struct BinaryFile;
struct ObjectReader;

// 16 bytes.
struct ColourTableEntry {
  Colour colour;  // red, green, blue, flags
  char name[12];  // ASCII, zero-padded, not always terminated
};
static_assert(sizeof(ColourTableEntry) == 16);

// Last file version whose entries store 8 name bytes.
constexpr int COLOUR_ENTRY_SHORT_NAME_VERSION = 231;

struct ColourTable {
  uint16_t rows = 0;                    // colour variants
  uint16_t slots = 0;                   // named colours per variant
  ColourTableEntry* entries = nullptr;  // rows x slots, new[]; null when empty

  // The empty table.
  ColourTable() = default;
  ColourTable(const ColourTable&) = delete;
  ColourTable& operator=(const ColourTable&) = delete;
  ~ColourTable() { Free(); }

  // Frees the entries; the table is empty after.
  void Free();

  // Reads the counts and the entries in the form of the file version, in
  // place of the present entries. A negative count or a short file is
  // refused: the table is left empty and 0 is returned; 1 otherwise.
  int Read(BinaryFile* file, int version);
  int Read(ObjectReader* reader, int version);

  // Makes the table rows x slots entries, all zero. A count below 0 or a
  // table of no entries leaves it empty.
  void Allocate(int rowCount, int slotCount);

  // Entry (row, slot); no range check.
  ColourTableEntry* Entry(int row, int slot) { return &entries[row * slots + slot]; }

  // Recomputes every row's colours derived from its masters, then copies the
  // chosen row's shared colours into every row; returns the slot count. A
  // row beyond the table is clamped to the last row; a table with no rows
  // is left as it is.
  int Resolve(int row);
};

// One entry in the form of the version.
// The bytes one entry takes in a file of the version: 12 up to version
// 231, 16 after.
int ColourTableEntryBytes(int version);
void ReadColourTableEntry(ColourTableEntry* entry, ObjectReader* reader, int version);

// Writes the table in the current form (16-byte entries) to a file in file
// mode.
void WriteColourTable(const ColourTable* table, BinaryFile* file);
void WriteColourTableEntry(const ColourTableEntry* entry, BinaryFile* file);

// Index (0-based) of the first slot whose name equals the text (compared
// over the 12 name bytes), or -1.
int FindColourSlot(const ColourTable* table, const char* name);
