// Asking for a track change from the track selection.
#pragma once
#include <cstdint>

// A track change request (PKT_CHANGE_TRACK, 36 bytes): a guest of a
// multiplayer game sends it to the host; on the host (or offline) it is
// accepted at once and goes into the frame bundle, so that every machine
// changes the track at the same frame.
void SendTrackChangeRequest(const uint8_t packet[36]);
