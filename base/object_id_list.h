// ObjectIdList: a counted list of world object indices, each with 8 flag
// bits. The path nodes and routes of a track carry three of them each; the
// world and layout code keeps them consistent when objects are added,
// deleted or swapped and when a path is reversed.
#pragma once
#include <cstdint>

struct BinaryFile;

// One entry, 4 bytes in memory and in files.
struct ObjectIdEntry {
  int16_t objectIndex;  // index of a world object
  uint8_t mask;         // 8 flag bits, 255 when the entry is added
  uint8_t unused;       // 0
};
static_assert(sizeof(ObjectIdEntry) == 4);

// Most entries a list read from a file may hold; a count outside 0 to this
// marks a damaged file.
constexpr int MAX_OBJECT_IDS = 65536;

struct ObjectIdList {
  int32_t count = 0;                 // number of entries
  ObjectIdEntry* entries = nullptr;  // count entries allocated with new[]; null when empty

  ObjectIdList() = default;
  ~ObjectIdList();  // frees the entries
  ObjectIdList(const ObjectIdList&) = delete;             // copy with Assign
  ObjectIdList& operator=(const ObjectIdList&) = delete;  // copy with Assign
  ObjectIdList(ObjectIdList&& other) noexcept;            // takes the other's entries
  ObjectIdList& operator=(ObjectIdList&& other) noexcept;

  // On an empty list nothing happens: an empty list stays empty. Otherwise
  // the entry {object index, 255, 0} is appended.
  void Add(int objectIndex);

  // Walks the entries from the first; each entry of that object index is
  // removed: the only entry clears the list, otherwise the last entry moves
  // into its place. The walk goes on with the next position, so an entry
  // moved in is not tested in the same call.
  void Remove(int objectIndex);

  // In every entry an index equal to a becomes b and one equal to b
  // becomes a.
  void SwapIds(int a, int b);

  // Reverses the bit order of every mask (bit 0 becomes bit 7 ...), as
  // when a path's direction is reversed.
  void ReverseMasks();

  // Makes this list a copy of the other (assigning a list to itself
  // changes nothing).
  void Assign(const ObjectIdList& other);

  // Reads the on-file form in place of the present entries: a 32-bit count,
  // then count entries of 4 bytes; in files of a version below 228 an odd
  // count is followed by one 16-bit value, read and dropped. A count below
  // 0 or above MAX_OBJECT_IDS is refused with a message: the list is left
  // empty and 0 is returned (the caller stops reading the damaged file).
  // Returns 1 otherwise.
  int Read(BinaryFile* file, int version);
};
