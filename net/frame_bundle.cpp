#include "net/frame_bundle.h"

#include <cstring>

#include "race/game_state.h"

int32_t ProcessedFrame = 0;
int32_t StepDelay = 0;
uint8_t OutBundle[FRAME_BUNDLE_SIZE];
int32_t OutBundleLength = 0;

void AddFramePacket(const uint8_t* bytes, int length) {
  if (MprPlayback || length < 0 || length + 1 > FRAME_BUNDLE_SIZE) return;
  if (OutBundleLength + length + 1 > FRAME_BUNDLE_SIZE) OutBundleLength = 0;
  OutBundle[OutBundleLength++] = static_cast<uint8_t>(length);
  std::memcpy(OutBundle + OutBundleLength, bytes, static_cast<size_t>(length));
  OutBundleLength += length;
}
