#include "net/track_change_request.h"

#include "net/bundle_packets.h"
#include "net/frame_bundle.h"
#include "net/multiplayer_state.h"
#include "net/packet_to_master.h"

void SendTrackChangeRequest(const uint8_t packet[36]) {
  if (IsGuestGame())
    SendToHost(packet, BUNDLE_CHANGE_TRACK_SIZE);
  else
    AddFramePacket(packet, BUNDLE_CHANGE_TRACK_SIZE);
}
