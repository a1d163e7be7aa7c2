/*
 * Loads frame nodes and members in file order and bounds their values. FrameNode::Read stores
 * coordinates unchecked, so InReach has to be called separately, whereas FrameMember::Read clamps
 * density itself.
 */
#include "vehicle/car_frame.h"

#include <cmath>

#include "base/binary_file.h"

void FrameNode::Read(BinaryFile* f) {
  x = ReadInt(f);
  y = ReadInt(f);
  z = ReadInt(f);
  size = ReadFloat(f);
  flags = ReadInt(f);
}

bool FrameNode::InReach() const {
  auto in = [](int32_t c) { return c >= -FRAME_NODE_LIMIT && c <= FRAME_NODE_LIMIT; };
  return in(x) && in(y) && in(z);
}

void FrameMember::Read(BinaryFile* f, int version) {
  a = static_cast<int16_t>(ReadShort(f));
  b = static_cast<int16_t>(ReadShort(f));
  SetDensity(ReadFloat(f));
  size = 0.0f;
  mass = 0.0f;
  // Reading flags from an older file would consume bytes of the following data.
  flags = version >= FRAME_MEMBER_FLAGS_VERSION ? ReadInt(f) : 0;
}

void FrameMember::SetDensity(float value) {
  if (!(value >= FRAME_DENSITY_MIN)) value = FRAME_DENSITY_MIN;
  if (value > FRAME_DENSITY_MAX) value = FRAME_DENSITY_MAX;
  density = value;
}
