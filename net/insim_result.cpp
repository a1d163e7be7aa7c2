#include "net/insim_result.h"

#include <strings.h>

#include <cstring>

#include "net/insim.h"
#include "net/multiplayer_state.h"
#include "race/race.h"

namespace {

constexpr uint8_t INSIM_AI_PLAYER = 2;

// A time in hundredths as minutes, seconds, hundredths and 0.
void PutTime(uint8_t* p, int32_t hundredths) {
  if (hundredths < 0) hundredths = 0;
  int32_t minutes = hundredths / 6000;
  p[0] = static_cast<uint8_t>(minutes > 255 ? 255 : minutes);
  p[1] = static_cast<uint8_t>(hundredths / 100 % 60);
  p[2] = static_cast<uint8_t>(hundredths % 100);
  p[3] = 0;
}

}  // namespace

int MakeInSimResult(const Race* race, int index, uint8_t out[INSIM_RESULT_SIZE]) {
  if (!race || index < 0 || index >= race->resultCount || index >= RACE_MAX_PLAYERS) return 0;
  const RaceResult& r = race->results[index];
  std::memset(out, 0, INSIM_RESULT_SIZE);
  std::memcpy(out, "RES", 4);
  std::memcpy(out + 28, r.playerName, 32);
  std::memcpy(out + 60, r.carName, 32);
  out[92] = static_cast<uint8_t>(r.flags & 0xFF);
  out[93] = static_cast<uint8_t>(r.flags >> 8);
  char name[PLAYER_NAME_FIELD + 1];
  std::memcpy(name, r.playerName, PLAYER_NAME_FIELD);
  name[PLAYER_NAME_FIELD] = 0;
  for (int c = 0; c < ConnectionCount && c < MAX_CLIENTS; ++c) {
    char own[PLAYER_NAME_FIELD + 1];
    std::memcpy(own, ClientInfo[c].nameAndPlate, PLAYER_NAME_FIELD);
    own[PLAYER_NAME_FIELD] = 0;
    if (strcasecmp(own, name) != 0) continue;
    std::memcpy(out + 4, ClientInfo[c].userName, strnlen(ClientInfo[c].userName, 23));
    break;
  }
  for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i) {
    const PlayerInfo& info = race->slots[i].info;
    char own[PLAYER_NAME_FIELD + 1];
    std::memcpy(own, info.name, PLAYER_NAME_FIELD);
    own[PLAYER_NAME_FIELD] = 0;
    if (strcasecmp(own, name) != 0) continue;
    if (info.kind == PK_AI_LOCAL || info.kind == PK_AI_REMOTE) out[94] = INSIM_AI_PLAYER;
    out[95] = info.id;
    break;
  }
  PutTime(out + 96, r.totalTime);
  PutTime(out + 100, r.bestLap);
  out[104] = static_cast<uint8_t>(index);
  out[105] = race->resultCount;
  return 1;
}

void SendInSimResult(const Race* race, int index) {
  uint8_t packet[INSIM_RESULT_SIZE];
  if (MakeInSimResult(race, index, packet)) InSimSendReliable(packet, INSIM_RESULT_SIZE);
}
