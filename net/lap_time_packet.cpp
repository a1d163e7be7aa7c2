/*
 * Turns a car's split, lap or finish time into a fixed 8-byte packet for the frame bundle, and
 * checks and decodes such packets on arrival.
 */
#include "net/lap_time_packet.h"

#include "net/frame_bundle.h"

void WriteLapTimePacket(const LapTimePacket& packet, uint8_t out[LAP_TIME_PACKET_SIZE]) {
  const uint32_t t = static_cast<uint32_t>(packet.time);
  out[0] = PKT_LAP_TIME;
  out[1] = packet.kind;
  out[2] = packet.playerId;
  out[3] = 0;
  // The lowest byte goes first whatever the machine's own order: 6543 steps (65.43 s) become 8F 19
  // 00 00 in hexadecimal.
  for (int b = 0; b < 4; ++b) out[4 + b] = static_cast<uint8_t>(t >> (8 * b));
}

int ReadLapTimePacket(const uint8_t* bytes, int length, LapTimePacket* out) {
  // The length is tested before the first byte is read.
  if (!bytes || length != LAP_TIME_PACKET_SIZE || bytes[0] != PKT_LAP_TIME || bytes[1] > LAP_TIME_FINISH) return 0;
  uint32_t t = 0;
  for (int b = 0; b < 4; ++b) t |= static_cast<uint32_t>(bytes[4 + b]) << (8 * b);
  out->kind = bytes[1];
  out->playerId = bytes[2];
  out->time = static_cast<int32_t>(t);
  return 1;
}

void SendLapTime(uint8_t kind, uint8_t playerId, int32_t time) {
  uint8_t bytes[LAP_TIME_PACKET_SIZE];
  WriteLapTimePacket(LapTimePacket{kind, playerId, time}, bytes);
  AddFramePacket(bytes, LAP_TIME_PACKET_SIZE);
}
