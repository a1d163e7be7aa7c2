// Asking for a track change from the track selection, and taking one in.
#pragma once
#include <cstdint>

// A track change request (PKT_CHANGE_TRACK, 36 bytes) to the host
// (SendToHost: on the host, and offline, it is taken at once as client
// 0's), which accepts it into the frame bundle, so that every machine
// changes the track at the same frame.
void SendTrackChangeRequest(const uint8_t packet[36]);

// The host takes the track change request of the client. In a multiplayer
// game it is refused while a race runs ("Can't change track during race"),
// while a player is joining ("A player is joining") or while the track
// changes or loads ("Changing track"). Outside one it is taken in as it
// comes (the track selection may send its next choice while the last is
// being read; ReadTrackChangeRequest ignores a change while the world loads).
// The refusal goes to the client as packet 44, or is shown when the
// request is this computer's own. Accepted: the 36 bytes go into the frame
// bundle, which is sent at once for a guest's request (this computer's own
// goes with the bundle of the frame), and every client's trackLoaded is
// cleared. Returns 1 when accepted.
int AcceptTrackChangeRequest(int client, const uint8_t* packet);

// A track change request out of the frame bundle (u8 10, configuration,
// reversed, weather, track name[32]). Nothing happens while the world
// loads or a race runs, for a name that does not end within its 32 bytes
// or is not a track of the table, nor for a track other than the selected
// one that cannot be opened (not in the track table, or its world file missing or
// refused: CanLoadTrack shows why); the set-up, the grid and the ready
// flags then stay as they were. Otherwise the selected track (as the table
// spells it), configuration, reversed flag and light scheme are set and
// applied; every ready flag is cleared; a different track or configuration
// empties the race, and leaving the fourth built-in track outside hot-lap
// mode sets 5 laps. A change taken in sets WorldLoadingFlag (and, on the
// host, TrackChanging = 1) and clears the layout objects; once the world has
// loaded, the track-loaded packet goes to the host.
void ReadTrackChangeRequest(const uint8_t* p);

// 1 from a track change until this computer has told the host that it has
// loaded the track.
extern int32_t TrackLoadReportDue;

// Once a frame while the track may change (the race setup screen, after the
// world's load step): a computer that has loaded the changed track tells
// the host (individual packet 23); the host, once every guest has, clears
// the track-loaded flags and sends 23 in the frame bundle at once, which
// ends the change on every computer. Without a world, a computer alone in
// its game drops a change that can no longer complete.
void UpdateTrackChange();
