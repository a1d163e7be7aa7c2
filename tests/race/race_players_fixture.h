// A player record for the slot tests: name, connection, kind and id, the
// rest zero.
#pragma once
#include <cstdint>
#include <cstring>

#include "race/player_info.h"

inline PlayerInfo Info(const char* name, int connection, uint8_t kind, uint8_t id) {
  PlayerInfo p;
  std::memset(&p, 0, sizeof p);
  std::strcpy(p.name, name);
  p.connection = static_cast<uint8_t>(connection);
  p.kind = kind;
  p.id = id;
  return p;
}
