#include "net/frame_bundle_queue.h"

#include <cstring>

#include "net/frame_bundle.h"

void BundleQueue::Clear() { std::memset(this, 0, sizeof *this); }

void BundleQueue::StoreBundle(const uint8_t* data, int length) {
  if (length < 0 || length > BUNDLE_ENTRY_MAX) length = 0;
  if (bundleCount >= ProcessedFrame) {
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
