/*
 * Builds a result entry from a player slot and converts entries to and from an 80-byte record.
 * Write and Read use the same offsets, so a layout change must be made in both.
 */
#include "race/race_result.h"

#include <cstring>

#include "race/frame_stream.h"
#include "race/race.h"

namespace {
void PutInt(uint8_t* p, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}
// Each byte is widened to unsigned before the shift, so a top byte of 0x80 or more cannot overflow
// a signed int; FE FF FF FF gives -2.
int32_t GetInt(const uint8_t* p) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p[i]) << (8 * i);
  return static_cast<int32_t>(u);
}
}  // namespace

void RaceResult::Fill(RaceResult* result, const PlayerSlot* slot, int32_t totalTime, int32_t bestLap) {
  // Also zeroes announced, so a new entry starts as not yet announced.
  std::memset(static_cast<void*>(result), 0, sizeof *result);
  std::memcpy(result->playerName, slot->info.name, sizeof result->playerName);
  std::memcpy(result->carName, slot->carChoice.carCode, sizeof result->carName);
  result->flags = slot->info.flags;
  result->totalTime = totalTime;
  result->bestLap = bestLap;
  result->frame = ProcessedFrame;
}

void RaceResult::Write(uint8_t out[RACE_RESULT_SIZE]) const {
  std::memcpy(out, playerName, 32);
  std::memcpy(out + 32, carName, 32);
  // Low byte first: flags 0x0102 are stored as 2, 1.
  out[64] = static_cast<uint8_t>(flags & 0xFF);
  out[65] = static_cast<uint8_t>(flags >> 8);
  out[66] = announced;
  out[67] = spare;
  PutInt(out + 68, totalTime);
  PutInt(out + 72, bestLap);
  PutInt(out + 76, frame);
}

void RaceResult::Read(const uint8_t in[RACE_RESULT_SIZE]) {
  std::memcpy(playerName, in, 32);
  std::memcpy(carName, in + 32, 32);
  flags = static_cast<uint16_t>(in[64] | (in[65] << 8));
  announced = in[66];
  spare = in[67];
  totalTime = GetInt(in + 68);
  bestLap = GetInt(in + 72);
  frame = GetInt(in + 76);
}
