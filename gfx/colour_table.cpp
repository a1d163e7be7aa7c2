/*
 * Holds a grid of named colours, reads and writes it, and works out the colours that depend on
 * others. Read checks the counts against the data before allocating, and a failure leaves the
 * table empty. Resolve rewrites the entries in place, first within each row and then across rows,
 * so a later change to a master shows in its derived colours only after another call.
 * FindColourSlot looks at the names of row 0 alone.
 */
#include "gfx/colour_table.h"

#include <cstring>

#include "base/binary_file.h"
#include "gfx/object3d_reader.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// "M1".."M9".
bool IsMaster(const ColourTableEntry& e) {
  return Upper(e.name[0]) == 'M' && e.name[1] >= '1' && e.name[1] <= '9';
}

// "G_", "K_", "L_".
bool IsShared(const ColourTableEntry& e) {
  char c = Upper(e.name[0]);
  return (c == 'G' || c == 'K' || c == 'L') && e.name[1] == '_';
}

}  // namespace

void ColourTable::Free() {
  delete[] entries;
  entries = nullptr;
  rows = 0;
  slots = 0;
}

void ColourTable::Allocate(int rowCount, int slotCount) {
  // The old entries go first, so refused counts leave an empty table and not the old one.
  Free();
  // Returns before the counts are stored: 3 rows of 0 slots becomes 0 rows and 0 slots.
  if (rowCount <= 0 || slotCount <= 0) return;
  rows = static_cast<uint16_t>(rowCount);
  slots = static_cast<uint16_t>(slotCount);
  entries = new ColourTableEntry[rowCount * slotCount]();
}

int ColourTableEntryBytes(int version) { return version <= COLOUR_ENTRY_SHORT_NAME_VERSION ? 12 : 16; }

void ReadColourTableEntry(ColourTableEntry* entry, ObjectReader* reader, int version) {
  // Clearing first keeps the last 4 name bytes 0 when the short form fills only 8; FindColourSlot
  // compares all 12.
  std::memset(entry, 0, sizeof *entry);
  entry->colour.r = static_cast<uint8_t>(reader->Byte());
  entry->colour.g = static_cast<uint8_t>(reader->Byte());
  entry->colour.b = static_cast<uint8_t>(reader->Byte());
  entry->colour.flags = static_cast<uint8_t>(reader->Byte());
  reader->Bytes(entry->name, version <= COLOUR_ENTRY_SHORT_NAME_VERSION ? 8 : 12);
}

int ColourTable::Read(ObjectReader* reader, int version) {
  Free();
  int rowCount = reader->S16();
  int slotCount = reader->S16();
  // The counts are read as signed, so 32767 is the largest that passes.
  if (reader->failed || rowCount < 0 || slotCount < 0) return 0;
  // The entries must be in the data before the table is made for them.
  if (!reader->Holds(int64_t{rowCount} * slotCount, ColourTableEntryBytes(version))) {
    reader->failed = true;
    return 0;
  }
  Allocate(rowCount, slotCount);
  for (int i = 0; i < rows * slots && !reader->failed; ++i) ReadColourTableEntry(&entries[i], reader, version);
  if (reader->failed) {
    // Drops the entries read so far, so a partly filled table is never kept.
    Free();
    return 0;
  }
  return 1;
}

int ColourTable::Read(BinaryFile* file, int version) {
  ObjectReader reader(file);
  return Read(&reader, version);
}

int ColourTable::Resolve(int row) {
  // The slot count is returned here too, so the result does not tell whether anything was
  // resolved.
  if (rows == 0 || !entries) return slots;
  if (row >= rows) row = rows - 1;
  if (row < 0) row = 0;
  for (int r = 0; r < rows; ++r) {
    ColourTableEntry* line = &entries[r * slots];
    for (int m = 0; m < slots; ++m) {
      if (!IsMaster(line[m])) continue;
      const Colour master = line[m].colour;
      const char digit = line[m].name[1];
      for (int s = 0; s < slots; ++s) {
        // The digit ties a colour to its master: C1, D1 and E1 follow M1. If two masters of a row
        // share a digit, the one in the later slot is applied last and wins.
        if (line[s].name[1] != digit || !IsDigit(digit)) continue;
        Colour* c = &line[s].colour;
        switch (Upper(line[s].name[0])) {
          case 'C':
            *c = master;
            break;
          case 'D':
            // Computed from the master and not from the present value, so repeated calls do not
            // darken it further: a master red of 200 gives 200 x 3 / 5 = 120.
            c->r = static_cast<uint8_t>(master.r * 3 / 5);
            c->g = static_cast<uint8_t>(master.g * 3 / 5);
            c->b = static_cast<uint8_t>(master.b * 3 / 5);
            break;
          case 'E':
            // The darker shade: a master red of 200 gives 200 x 2 / 5 = 80.
            c->r = static_cast<uint8_t>(master.r * 2 / 5);
            c->g = static_cast<uint8_t>(master.g * 2 / 5);
            c->b = static_cast<uint8_t>(master.b * 2 / 5);
            break;
          default:
            break;
        }
      }
    }
  }
  const ColourTableEntry* chosen = &entries[row * slots];
  for (int s = 0; s < slots; ++s) {
    // Only the chosen row's name decides whether a slot is shared; the names in the other rows are
    // not looked at.
    if (!IsShared(chosen[s])) continue;
    // The whole colour is copied, flags included, unlike the D and E shades.
    for (int r = 0; r < rows; ++r) entries[r * slots + s].colour = chosen[s].colour;
  }
  return slots;
}

void WriteColourTableEntry(const ColourTableEntry* entry, BinaryFile* file) {
  WriteByte(file, entry->colour.r);
  WriteByte(file, entry->colour.g);
  WriteByte(file, entry->colour.b);
  WriteByte(file, entry->colour.flags);
  // All 12 name bytes are written whatever version the table was read from, so the result must be
  // read back with a version above 231.
  WriteBytes(file, entry->name, 12);
}

void WriteColourTable(const ColourTable* table, BinaryFile* file) {
  WriteShort(file, table->rows);
  WriteShort(file, table->slots);
  for (int i = 0; i < table->rows * table->slots; ++i) WriteColourTableEntry(&table->entries[i], file);
}

int FindColourSlot(const ColourTable* table, const char* name) {
  char key[12] = {};
  const size_t length = std::strlen(name);
  // A shorter name is padded with zeros like the stored ones; a longer one is cut to 12 characters
  // and can match a full slot.
  std::memcpy(key, name, length < sizeof key ? length : sizeof key);
  // The comparison is exact in case, unlike the tests of the name prefixes, and a table without
  // entries gives -1.
  for (int s = 0; s < table->slots && table->entries; ++s)
    if (std::memcmp(table->entries[s].name, key, sizeof key) == 0) return s;
  return -1;
}
