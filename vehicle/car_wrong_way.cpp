// The wrong-way counter of a car driven backwards around the track, and the
// warnings and kick that it gives a guest on a multiplayer host.
#include <cstdio>
#include <cstring>

#include "base/config.h"
#include "base/language_texts.h"
#include "app/slash_command.h"
#include "net/client_connections.h"
#include "net/multiplayer_state.h"
#include "race/race.h"
#include "vehicle/car.h"

namespace {

constexpr int CHAT_LINE_LIMIT = 64;  // a chat line is shorter than this

// 3, 2 or 1 when the counter went past 60, 45 or 15 in this step; else 0.
int WrongWayLevel(int32_t before, int32_t after) {
  if (before <= 60 && after > 60) return 3;
  if (before <= 45 && after > 45) return 2;
  if (before <= 15 && after > 15) return 1;
  return 0;
}

void KickGuest(int connection) {
  if (FindClientConnection(connection) < 0) return;
  IPClientInfo& guest = ClientInfo[connection];
  guest.kick = 1;
  if (CfgAutoKick == 2) {
    char user[sizeof guest.userName + 1];
    std::memcpy(user, guest.userName, sizeof guest.userName);
    user[sizeof guest.userName] = 0;
    BanUser(user, 0);
  }
}

void WarnGuest(const PlayerSlot& slot, int level) {
  char line[CHAT_LINE_LIMIT + 32];
  std::snprintf(line, sizeof line, "^3%.*s^7 - %s", PLAYER_NAME_FIELD, slot.info.name, TXT_3a_wrngwcap);
  if (level == 2 && std::strlen(line) + 3 + std::strlen(TXT_3a_smlb_kik) < CHAT_LINE_LIMIT) {
    std::strcat(line, " - ");
    std::strcat(line, TXT_3a_smlb_kik);
  }
  line[CHAT_LINE_LIMIT - 1] = 0;
  DoSlashCommand(line);
}

}  // namespace

void Car::CountWrongWay() {
  const int32_t before = wrongWay;
  int32_t step = 1;
  if (gear != 1) {
    const uint16_t throttle = controls.item[CC_THROTTLE];
    step = throttle > 0x4000 ? 6 : (throttle > 0x800 ? 3 : 1);
  }
  wrongWay += step;
  const int level = WrongWayLevel(before, wrongWay);
  Race* race = CurrentRace;
  if (!level || !race) return;
  for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i) {
    const PlayerSlot& slot = race->slots[i];
    const int c = slot.info.connection;
    if (slot.car != this || c <= 0 || c >= ConnectionCount || c >= MAX_CLIENTS || ClientInfo[c].admin) continue;
    if (level == 3)
      KickGuest(c);
    else
      WarnGuest(slot, level);
  }
}
