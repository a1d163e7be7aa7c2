#include "net/individual_packets.h"

#include <cstring>

#include "base/game_kind.h"
#include "net/frame_bundle_join.h"
#include "net/host_commands.h"
#include "net/kick_votes.h"
#include "net/multiplayer_state.h"
#include "net/tcp_frames.h"
#include "race/game_packets.h"
#include "world/world.h"

int32_t OwnConnection = 0;
IndividualPacketLog IndividualPackets;
ReceivedPacketLog ReceivedPackets;

void SendIndividual(int connection, const uint8_t* packet, int length) {
  IndividualPackets.count++;
  IndividualPackets.lastConnection = connection;
  IndividualPackets.lastLength = length;
  if (length > 0 && length <= static_cast<int>(sizeof IndividualPackets.lastPacket))
    std::memcpy(IndividualPackets.lastPacket, packet, static_cast<size_t>(length));
  if (length < 0 || length + 1 > MAX_FRAME_PAYLOAD) return;
  uint8_t frame[MAX_FRAME_PAYLOAD + 1];
  frame[0] = static_cast<uint8_t>(length + 1);
  frame[1] = CH_INDIVIDUAL;
  std::memcpy(frame + 2, packet, static_cast<size_t>(length));
  SendFrame(connection, frame, 0);
}

void ReadIndividualPacket(int client, int length, const uint8_t* packet) {
  ReceivedPackets.individualCount++;
  ReceivedPackets.lastClient = client;
  ReceivedPackets.lastLength = length;
  if (length > 0 && length <= static_cast<int>(sizeof ReceivedPackets.lastPacket))
    std::memcpy(ReceivedPackets.lastPacket, packet, static_cast<size_t>(length));
  if (length < 1) return;
  if (packet[0] == PKT_FRAME_START) {
    if (client == 0 && !ServerSide) ReadFrameStart(packet, length);
  } else if (packet[0] == PKT_VOTE) {
    ReadVoteRequest(client, packet, length);
  } else if (packet[0] == PKT_VOTE_STATUS) {
    ReadVoteStatus(client, packet, length);
  } else if (packet[0] == PKT_TRACK_LOADED) {
    if (ServerSide && CurrentWorld && client >= 0 && client < MAX_CLIENTS) ClientInfo[client].trackLoaded = 1;
  } else if (packet[0] == PKT_CHAT_LINE) {
    ReadGuestCommandLine(client, packet, length);
  }
}

void ReadNewPlayerPacket(int length, const uint8_t*) {
  ReceivedPackets.newPlayerCount++;
  ReceivedPackets.newPlayerLength = length;
}
