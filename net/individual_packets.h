// Individual packets: packets sent to one connection outside the frame
// bundles, as the frame [length + 1][1][packet], and which connections have
// joined. Requests to the host (a place in the race, another track, a vote,
// the wind), chat, the host's messages to one guest, and the packets of a
// guest that is entering the game travel this way.
//
// Received individual packets, by type (each with its fields, shorter
// packets are dropped):
//   1  chat            0, 0, 0, char[64] text       any client to the host, which relays it
//   3  join request    0, 0, 0, PlayerInfo          to the host
//   10 track change    as the bundle packet 10      to the host
//   21 vote            net/kick_votes.h             guest to the host
//   23 track loaded    0, 0, 0                      to the host
//   25 bye             client index, UCID, reason   guest to the host (fields 0); host to the guests
//   27 (none)          read and ignored
//   36 frame start     net/frame_bundle_join.h      host to a new guest
//   39 vote state      net/kick_votes.h             host to the guests
//   42 wind request    0, 0, 0                      guest to the host
//   44 message         0, 0, 0, char[64] text       host to one guest
//   45 TCP positions   0, 0, 0                      guest to the host
//   49 to master       0, u16 metres                to the host
// The packets that only the host sends (25, 36, 39 and 44) are taken on a
// guest only from the host's own connection (client 0), never when another
// guest's frame forwarded them; the host takes 36, 39 and 44 from nobody
// but itself. Otherwise one guest could speak as the host to the others.
#pragma once
#include <cstdint>

// The connection index of this computer's own players.
extern int32_t OwnConnection;

constexpr uint8_t PKT_CLIENT_BYE = 25;
constexpr uint8_t PKT_IGNORED = 27;
constexpr uint8_t PKT_USE_TCP_POSITIONS = 45;
constexpr int CHAT_TEXT_SIZE = 64;     // the text field of packets 1 and 44, ended within it
constexpr int CHAT_RELAY_LENGTH = 69;  // the inner payload of a relayed chat line: channel 1 and the packet

// NetConnectionCount, less one while a joiner has been accepted but has
// not yet entered the game (its entry, the newest, takes no part in game
// traffic yet).
int CountJoinedConnections();

// Sends an individual packet (length bytes, at most 254) to that
// connection as the frame [length + 1][1][packet].
void SendIndividual(int connection, const uint8_t* packet, int length);

// Every SendIndividual call is noted here, so that senders can be checked
// without a peer.
struct IndividualPacketLog {
  int count;                 // SendIndividual calls
  int lastConnection;
  int lastLength;
  uint8_t lastPacket[256];
};
extern IndividualPacketLog IndividualPackets;

// An individual packet (type byte and fields) received from the client
// (the index of its record; on the host this computer's own packets come
// as client 0 through SendToHost). By type:
// - 1 chat, the text ended within its 64 bytes: recorded into the
//   multiplayer replay being recorded. On the host (not in replay
//   playback) a line beginning with "/" goes to HostCommand: a refusal
//   goes back to that client alone as packet 44, a command ends there, and
//   only a line that is no command goes on as chat. Chat plays sample 11
//   at half volume (not while the block notice is on), shows the line as
//   the client's, and on the host goes to every other guest as the frame
//   [71][2][sender's UCID][1][the 68-byte packet].
// - 3 join request (host): AdmitJoinRequest (net/join_request.h).
// - 10 track change request (host): AcceptTrackChangeRequest
//   (net/track_change_request.h).
// - 21 vote, 39 vote state: net/kick_votes.h.
// - 23 (host, a world loaded): the client's trackLoaded = 1.
// - 25 bye: on the host the sender (a guest) is marked for a kick; on a
//   guest the client with the UCID shows its leave line by the reason and
//   is marked leaving ("Can't say bye - Unknown!" with network debugging
//   when no client has it); in replay playback the client with the index
//   is removed after the frame.
// - 27: ignored. 36: ReadFrameStart (net/frame_bundle_join.h).
// - 42 wind request (host, a world loaded, during a race): RandomSeed one
//   step on; packet 41 with that value and the world's wind speed and
//   direction into the frame bundle; SyncSuppressed = 0; PostponeSync.
// - 44 message: a text beginning with ':' or character 156 or 157 is shown
//   as it is, any other is shown as a system message, in the current
//   language when it is a numbered text.
// - 45 (host): the sender's connection takes its positions by TCP; "Using
//   TCP packets to %s" with the client's name.
// - 49 (host on the master server): the metres (65533 when above 2048)
//   reported as master game packet 7 {u32 master user id, u32 value}.
// - any other type: "ReadIndividualPacket - UNEXPECTED PACKET %d" in the
//   blinking colour.
void ReadIndividualPacket(int client, int length, const uint8_t* packet);
// A frame from the guest being admitted, which has no client record yet
// (the frame without its channel byte): net/new_guest.h.
void ReadNewPlayerPacket(int length, const uint8_t* packet);

// Guest: packet 45 to the host, "Requested TCP packets for position
// updates"; the UDP keep-alive stops.
void RequestTcpPositions();

// What the readers noted.
struct ReceivedPacketLog {
  int individualCount;  // ReadIndividualPacket calls
  int lastClient;
  int lastLength;
  uint8_t lastPacket[256];
  int newPlayerCount;  // ReadNewPlayerPacket calls
  int newPlayerLength;
};
extern ReceivedPacketLog ReceivedPackets;

// The text of a 64-byte text field of which available bytes arrived,
// ended within the field: at most 63 characters, zeros behind them.
void ReadFieldText(const uint8_t* field, int available, char out[CHAT_TEXT_SIZE]);
