#include "net/insim_player_leave.h"

#include <cstring>

#include "net/insim.h"
#include "net/multiplayer_state.h"
#include "race/race.h"

int MakeInSimPlayerLeave(const Race* race, int index, int playersLeft, uint8_t out[INSIM_PLAYER_LEAVE_SIZE]) {
  if (!race || index < 0 || index >= race->playerCount || index >= RACE_MAX_PLAYERS) return 0;
  const PlayerInfo& info = race->slots[index].info;
  if (info.connection >= ConnectionCount || info.connection >= MAX_CLIENTS) return 0;
  std::memset(out, 0, INSIM_PLAYER_LEAVE_SIZE);
  std::memcpy(out, "PLL", 4);
  const char* user = ClientInfo[info.connection].userName;
  std::memcpy(out + 4, user, strnlen(user, 24));
  std::memcpy(out + 28, info.name, strnlen(info.name, PLAYER_NAME_FIELD));
  out[52] = info.id;
  out[56] = static_cast<uint8_t>(index);
  out[57] = static_cast<uint8_t>(playersLeft < 0 ? 0 : playersLeft);
  return 1;
}

void SendInSimPlayerLeave(const Race* race, int index, int playersLeft) {
  uint8_t packet[INSIM_PLAYER_LEAVE_SIZE];
  if (MakeInSimPlayerLeave(race, index, playersLeft, packet)) InSimSendReliable(packet, INSIM_PLAYER_LEAVE_SIZE);
}
