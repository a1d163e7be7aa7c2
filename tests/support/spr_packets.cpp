/*
 * Reads a replay held in a string of bytes. The player count gives the size of the start block,
 * that gives the offset of the first packet, and ReadSprPackets then steps from one 4-byte header
 * to the next.
 */
#include "support/spr_packets.h"

int32_t SprWordAt(const std::string& bytes, size_t offset) {
  if (offset + 4 > bytes.size()) return 0;
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[offset + i]);
  return static_cast<int32_t>(v);
}

int SprPlayerCount(const std::string& bytes) { return bytes.size() > 131 ? static_cast<uint8_t>(bytes[131]) : 0; }

size_t SprFirstPacketOffset(const std::string& bytes, int format) {
  const size_t n = static_cast<size_t>(SprPlayerCount(bytes));
  // For 2 players in format 2 this is 208 + 24 + 584 = 816, where the object count stands.
  const size_t layout = 208 + 12 * n + (format >= 2 ? 292 : 272) * n;
  if (layout + 4 > bytes.size()) return bytes.size();
  const size_t objects = static_cast<uint8_t>(bytes[layout]) | static_cast<uint8_t>(bytes[layout + 1]) << 8;
  return layout + 4 + 8 * objects;
}

std::vector<SprPacket> ReadSprPackets(const std::string& bytes) {
  std::vector<SprPacket> packets;
  size_t at = SprFirstPacketOffset(bytes);
  while (at + 4 <= bytes.size()) {
    SprPacket p;
    p.time = static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
    p.kind = static_cast<uint8_t>(bytes[at + 2]);
    p.player = static_cast<uint8_t>(bytes[at + 3]);
    p.payload = at + 4;
    packets.push_back(p);
    if (p.kind == 255) break;
    size_t size = 0;
    // Kind 254 gives its length in its first payload byte, in units of 4 bytes that include that
    // byte: 3 means 12.
    if (p.kind == 252) size = 4;
    else if (p.kind == 253) size = 64;
    else if (p.kind == 254 && p.payload < bytes.size()) size = 4 * static_cast<size_t>(static_cast<uint8_t>(bytes[p.payload]));
    else break;
    at = p.payload + size;
  }
  return packets;
}
