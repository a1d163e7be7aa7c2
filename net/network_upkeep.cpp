/*
 * Runs one frame of network work in a fixed order: the sockets are read before ApplyDuePositions,
 * so a record that has just arrived can still be applied in the same frame.
 */
#include "net/network_upkeep.h"

#include "base/game_clock.h"
#include "base/game_kind.h"
#include "net/frame_dispatch.h"
#include "net/kick_votes.h"
#include "net/master_host_link.h"
#include "net/net_poll.h"
#include "net/position_receive.h"
#include "net/position_send.h"

void UpdateNetwork() {
  if (GameState == GAME_NONE) return;
  if (InMultiplayer && !MprPlayback) NetPoll(nullptr, ReadConnectionFrame);
  ApplyDuePositions();
  SendPositions();
  UpdateHostMasterLink();
  LapseKickVote(ElapsedMs);
}
