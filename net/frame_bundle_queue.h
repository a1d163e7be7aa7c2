// BundleQueue: the frame bundles received from one client and not yet
// processed, numbered by frame. Every client record (IPClientInfo) holds
// one; this machine's own bundles go into its own record's queue too.
//
// The entries live in a fixed byte ring, each as [u8 length][length bytes];
// an empty entry is the single byte 0. Entries are numbered: the first one
// stored gets the number that bundleCount held, and bundleCount rises by one
// with every entry, stored or not.
#pragma once
#include <cstdint>

constexpr int BUNDLE_RING_SIZE = 8192;  // bytes of a client's ring
constexpr int BUNDLE_ENTRY_MAX = 252;   // sub-packet bytes an entry may hold

struct BundleQueue {
  int32_t bundleCount;   // frame number of the next entry
  int32_t ringRead;      // read position in ring
  int32_t ringWrite;     // write position in ring
  int32_t unread;        // bytes of ring not yet read
  uint8_t ring[BUNDLE_RING_SIZE];
  int16_t lead;          // StepTarget minus the frame number of the last bundle received (16 bits)
  int16_t reportedLead;  // the lead value carried by the last bundle received
  uint16_t firstFrame;   // frame number of the first bundle received before any frame was processed
  uint8_t syncPending;   // host: a synchronisation reply is awaited
  uint8_t syncedOnce;    // host: the client has passed a synchronisation check
  uint8_t leaving;       // the client is leaving; its queue is not waited for
  uint8_t removePending; // remove the client after the current frame
  uint8_t overflowed;    // an entry did not fit into the ring: the client's bundles can no longer be trusted

  // Empties the queue: every counter and flag 0.
  void Clear();

  // Appends an entry of the sub-packets (length 0..252 bytes) when
  // bundleCount >= ProcessedFrame (a late entry is not stored); bundleCount
  // rises by one either way. An entry that would overrun the unread bytes
  // of the ring is refused and sets overflowed.
  void StoreBundle(const uint8_t* data, int length);
  // The same with an empty entry.
  void StoreEmptyBundle();

  // Bytes of ring that the entries not yet read leave free.
  int FreeBytes() const { return BUNDLE_RING_SIZE - unread; }

  // Bytes that entries numbered bundleCount onwards would take: the
  // sub-packets (length bytes) as the first entry and empties after it;
  // entries that would be late (numbered below ProcessedFrame) count
  // nothing, as StoreBundle keeps none of them.
  int BytesToStore(int length, int empties) const;

  // Puts count empty entries in front of the unread ones (count no more
  // than FreeBytes()), so that they are read first; bundleCount is left
  // alone.
  void InsertEmptyInFront(int count);
  // Drops the first count unread entries (at most as many as are held);
  // bundleCount is left alone. Returns the bytes dropped.
  int DropFront(int count);

  // Removes the next entry, copying its sub-packets to out (room for 252
  // bytes); returns its length (0 for an empty entry), or -1 when the
  // queue holds nothing.
  int ReadBundle(uint8_t* out);
};
