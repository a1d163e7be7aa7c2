// The packets of a single-player replay file as a test reads them back:
// the start block is passed by its sizes and every packet listed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SprPacket {
  uint16_t time;         // low 16 bits of the race clock
  int kind;              // 252 check, 253 message, 254 controls, 255 end
  int player;
  size_t payload;        // offset of the payload in the file
};

// The player count at offset 131 of a replay.
int SprPlayerCount(const std::string& bytes);
// Offset of the first packet of a replay of the given format.
size_t SprFirstPacketOffset(const std::string& bytes, int format = 2);
// Every packet up to and including the end packet; stops early at a cut
// file or an unknown kind.
std::vector<SprPacket> ReadSprPackets(const std::string& bytes);
// The s32 at an offset, little-endian.
int32_t SprWordAt(const std::string& bytes, size_t offset);
