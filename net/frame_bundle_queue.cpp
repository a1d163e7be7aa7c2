/*
 * Stores bundles in a byte ring whose positions wrap at BUNDLE_RING_SIZE. The unread count limits
 * writing and reading, since equal positions can mean either a full or an empty ring.
 */
#include "net/frame_bundle_queue.h"

#include <cstring>

#include "net/frame_bundle.h"

void BundleQueue::Clear() { std::memset(this, 0, sizeof *this); }

void BundleQueue::StoreBundle(const uint8_t* data, int length) {
  // A bad length becomes an empty entry, so the frame still gets its number.
  if (length < 0 || length > BUNDLE_ENTRY_MAX) length = 0;
  if (bundleCount >= ProcessedFrame) {
    // The whole entry is checked before its first byte is written, so a refused one leaves the
    // ring intact.
    if (unread + 1 + length > BUNDLE_RING_SIZE) {
      overflowed = 1;
    } else {
      ring[ringWrite] = static_cast<uint8_t>(length);
      ringWrite = (ringWrite + 1) % BUNDLE_RING_SIZE;
      for (int i = 0; i < length; ++i) {
        ring[ringWrite] = data[i];
        ringWrite = (ringWrite + 1) % BUNDLE_RING_SIZE;
      }
      unread += 1 + length;
    }
  }
  ++bundleCount;
}

void BundleQueue::StoreEmptyBundle() { StoreBundle(nullptr, 0); }

int BundleQueue::ReadBundle(uint8_t* out) {
  if (unread <= 0) return -1;
  int length = ring[ringRead];
  ringRead = (ringRead + 1) % BUNDLE_RING_SIZE;
  for (int i = 0; i < length; ++i) {
    out[i] = ring[ringRead];
    ringRead = (ringRead + 1) % BUNDLE_RING_SIZE;
  }
  unread -= 1 + length;
  return length;
}

int BundleQueue::BytesToStore(int length, int empties) const {
  int bytes = 0;
  if (bundleCount >= ProcessedFrame) bytes += 1 + length;
  // Entries bundleCount + 1 .. bundleCount + empties, those not late.
  const int firstKept = ProcessedFrame > bundleCount + 1 ? ProcessedFrame : bundleCount + 1;
  // With ProcessedFrame 100, bundleCount 98 and 4 empties, entry 98 is late and the empties are 99
  // to 102; 100 to 102 are kept, 3 bytes.
  const int lastKept = bundleCount + empties;
  if (lastKept >= firstKept) bytes += lastKept - firstKept + 1;
  return bytes;
}

void BundleQueue::InsertEmptyInFront(int count) {
  if (count > FreeBytes()) count = FreeBytes();
  for (int i = 0; i < count; ++i) {
    // Adding the ring size first keeps the remainder from going negative: position 0 steps back to
    // 8191.
    ringRead = (ringRead + BUNDLE_RING_SIZE - 1) % BUNDLE_RING_SIZE;
    ring[ringRead] = 0;
    ++unread;
  }
}

int BundleQueue::DropFront(int count) {
  uint8_t entry[BUNDLE_ENTRY_MAX];
  int dropped = 0;
  for (int i = 0; i < count && unread > 0; ++i) dropped += 1 + ReadBundle(entry);
  return dropped;
}
