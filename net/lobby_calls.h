// What the game packets ask of the race setup screen (the lobby), which
// belongs to the screens floor: it plugs these in at start-up. With nothing
// plugged in there is no lobby to ask.
#pragma once

struct LobbyCalls {
  bool (*open)() = nullptr;          // the race setup screen exists
  void (*tryStartRace)() = nullptr;  // starts the race when everything is ready for it
  void (*openGarage)() = nullptr;    // the garage over the race setup screen, for this machine's player
  void (*applyTrackSelection)() = nullptr;  // the selected track, configuration and weather take effect
  void (*garageJoined)() = nullptr;  // the car of this machine's player was taken: a garage waiting for it closes
  void (*garageJoinRefused)() = nullptr;  // it was refused: a garage waiting for it is usable again
  int (*canLoadTrack)(const char* name) = nullptr;  // 1 when the track would open, else 0 with its refusal shown
};

void PlugLobbyCalls(const LobbyCalls& calls);

bool LobbyOpen();
void LobbyTryStartRace();
void LobbyOpenGarage();
void LobbyApplyTrackSelection();
void LobbyGarageJoined();
void LobbyGarageJoinRefused();
int LobbyCanLoadTrack(const char* name);
