/*
 * Edits and loads lists that own their entry arrays. Emptying goes through one helper that frees
 * the array and zeroes the count, so an empty list has null entries. Moves hand the array over,
 * while growing and copying allocate a new one.
 */
#include "base/object_id_list.h"

#include <cstdio>
#include <utility>

#include "base/binary_file.h"
#include "base/language_texts.h"
#include "ui/message_list.h"

namespace {

// Frees the entries of the list: count 0, entries null.
void ClearCountedArray(ObjectIdList* list) {
  delete[] list->entries;
  list->entries = nullptr;
  list->count = 0;
}

}  // namespace

ObjectIdList::~ObjectIdList() { ClearCountedArray(this); }

ObjectIdList::ObjectIdList(ObjectIdList&& other) noexcept
    : count(std::exchange(other.count, 0)), entries(std::exchange(other.entries, nullptr)) {}

ObjectIdList& ObjectIdList::operator=(ObjectIdList&& other) noexcept {
  if (this != &other) {
    // Frees the present array first, since the next lines overwrite its only pointer.
    ClearCountedArray(this);
    count = std::exchange(other.count, 0);
    entries = std::exchange(other.entries, nullptr);
  }
  return *this;
}

void ObjectIdList::Add(int objectIndex) {
  if (count == 0) return;
  // Grows by exactly one entry; the old array is freed only after its entries are copied.
  ObjectIdEntry* grown = new ObjectIdEntry[count + 1];
  for (int i = 0; i < count; ++i) grown[i] = entries[i];
  grown[count] = ObjectIdEntry{static_cast<int16_t>(objectIndex), 255, 0};
  delete[] entries;
  entries = grown;
  ++count;
}

void ObjectIdList::Remove(int objectIndex) {
  for (int i = 0; i < count; ++i) {
    if (entries[i].objectIndex != objectIndex) continue;
    if (count == 1) {
      ClearCountedArray(this);
      return;
    }
    // The array is not reallocated, so it may be longer than count; the other methods go by count
    // alone.
    --count;
    entries[i] = entries[count];
  }
}

void ObjectIdList::SwapIds(int a, int b) {
  for (int i = 0; i < count; ++i) {
    // One test per entry with an else, so an index just changed from a to b is not changed back.
    if (entries[i].objectIndex == a)
      entries[i].objectIndex = static_cast<int16_t>(b);
    else if (entries[i].objectIndex == b)
      entries[i].objectIndex = static_cast<int16_t>(a);
  }
}

void ObjectIdList::ReverseMasks() {
  for (int i = 0; i < count; ++i) {
    // Built in a separate byte so that bits still to be read are not overwritten: 0x03 becomes
    // 0xC0.
    uint8_t in = entries[i].mask, out = 0;
    for (int bit = 0; bit < 8; ++bit)
      if (in & (1u << bit)) out |= static_cast<uint8_t>(0x80u >> bit);
    entries[i].mask = out;
  }
}

void ObjectIdList::Assign(const ObjectIdList& other) {
  // Without this test, self-assignment would free the entries it is about to copy.
  if (this == &other) return;
  ClearCountedArray(this);
  count = other.count;
  if (count == 0) return;
  entries = new ObjectIdEntry[count];
  for (int i = 0; i < count; ++i) entries[i] = other.entries[i];
}

int ObjectIdList::Read(BinaryFile* file, int version) {
  ClearCountedArray(this);
  int n = ReadInt(file);
  // Checked before count is set or memory allocated, so a refused list stays empty.
  if (n < 0 || n > MAX_OBJECT_IDS) {
    char text[96];
    std::snprintf(text, sizeof text, "%s %d", TXT_3a_badidcnt, n);
    AddErrorMessage(text);
    return 0;
  }
  count = n;
  if (count) {
    // Field by field: the same 4 bytes per entry in every byte order.
    entries = new ObjectIdEntry[count];
    for (int i = 0; i < count; ++i) {
      entries[i].objectIndex = static_cast<int16_t>(ReadShort(file));
      entries[i].mask = static_cast<uint8_t>(ReadByte(file));
      entries[i].unused = static_cast<uint8_t>(ReadByte(file));
    }
  }
  // Keeps the file position right for what follows: three entries in version 227 take 4 + 12 + 2 =
  // 18 bytes.
  if (version < 228 && (count & 1)) ReadShort(file);  // dropped
  return 1;
}
