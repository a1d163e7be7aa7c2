/*
 * Forwards requests to the lobby through one shared table of functions, testing each for null
 * first, so that callers work without a race setup screen.
 */
#include "net/lobby_calls.h"

namespace {

LobbyCalls Plugged;

}  // namespace

// Replaces the whole table: a member left null in calls is unplugged.
void PlugLobbyCalls(const LobbyCalls& calls) { Plugged = calls; }

bool LobbyOpen() { return Plugged.open && Plugged.open(); }

void LobbyTryStartRace() {
  if (Plugged.tryStartRace) Plugged.tryStartRace();
}

void LobbyOpenGarage() {
  if (Plugged.openGarage) Plugged.openGarage();
}

void LobbyApplyTrackSelection() {
  if (Plugged.applyTrackSelection) Plugged.applyTrackSelection();
}

void LobbyGarageJoined() {
  if (Plugged.garageJoined) Plugged.garageJoined();
}

void LobbyGarageJoinRefused() {
  if (Plugged.garageJoinRefused) Plugged.garageJoinRefused();
}

int LobbyCanLoadTrack(const char* name) { return Plugged.canLoadTrack ? Plugged.canLoadTrack(name) : 0; }
