// The driven metres go to the host as PKT_TO_MASTER. The wrong-way levels
// of a car become, for every guest (not an admin) driving it, at levels 1
// and 2 a chat line "^3<name>^7 - WRONG WAY" (level 2 adding " - kick"
// while the line stays under 64 characters), at level 3 the guest's kick
// flag and, with "Auto Kick" 2, a ban of the user name.
#include "net/car_reports.h"

#include <cstdio>
#include <cstring>

#include "base/config.h"
#include "base/game_kind.h"
#include "base/language_texts.h"
#include "net/client_connections.h"
#include "net/lap_time_packet.h"
#include "net/multiplayer_state.h"
#include "net/packet_to_master.h"
#include "race/lap_time_sink.h"
#include "race/race.h"
#include "ui/chat_entry.h"
#include "vehicle/car_step_hooks.h"

namespace {

constexpr int CHAT_LINE_LIMIT = 64;  // a chat line is shorter than this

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

// The line goes out as a typed line, as the host's own chat does.
void WarnGuest(const PlayerSlot& slot, int level) {
  char line[CHAT_LINE_LIMIT + 32];
  std::snprintf(line, sizeof line, "^3%.*s^7 - %s", PLAYER_NAME_FIELD, slot.info.name, TXT_3a_wrngwcap);
  if (level == 2 && std::strlen(line) + 3 + std::strlen(TXT_3a_smlb_kik) < CHAT_LINE_LIMIT) {
    std::strcat(line, " - ");
    std::strcat(line, TXT_3a_smlb_kik);
  }
  line[CHAT_LINE_LIMIT - 1] = 0;
  if (TypedLineSink) TypedLineSink(line);
}

void WarnWrongWay(Car* car, int level) {
  Race* race = CurrentRace;
  if (!race) return;
  for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i) {
    const PlayerSlot& slot = race->slots[i];
    const int c = slot.info.connection;
    if (slot.car != car || c <= 0 || c >= ConnectionCount || c >= MAX_CLIENTS || ClientInfo[c].admin) continue;
    if (level == 3)
      KickGuest(c);
    else
      WarnGuest(slot, level);
  }
}

}  // namespace

static_assert(DRIVEN_LONG_REST == TO_MASTER_LONG_REST, "the cars send the long rest as the packet has it");
static_assert(CROSSING_TIME_SPLIT == LAP_TIME_SPLIT && CROSSING_TIME_LAP == LAP_TIME_LAP &&
                  CROSSING_TIME_FINISH == LAP_TIME_FINISH,
              "the race names the times as the packet does");

void PlugNetworkIntoCars() {
  CarDrivenMetresSink = SendToMaster;
  CarWrongWayHandler = WarnWrongWay;
  LapTimeSink = SendLapTime;
}
