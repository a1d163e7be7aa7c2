// The host's side of a guest's entry into a running session, after the
// handshake has accepted it: the accepted connection is the newest entry of
// NetConnections, its clientIndex is ConnectionCount (it has no client
// record yet) and JoinerState tells how far the entry went:
//   JS_ACCEPTED    packet 34 is in the host's bundle
//   JS_GUEST_LIST  the guest list went out; the start information follows,
//                  one portion for each packet 22 of the newcomer
//   JS_PROTECTED   packet 20 (the new client) is in a bundle
//   JS_NONE        once packet 20 or 35 (the entry failed) was processed
//
// The newcomer's frames (read by ReadNewPlayerPacket, net/individual_packets.h):
//   22 start information request  0, 0, 0
//   24 new user                   1 when its "Accept Conns" is off else 0,
//                                 the UCID packet 19 gave it, 0, char[32] name and plate
//   45 TCP positions              0, 0, 0
//
// The guest list goes as the plain frame [68][guest list] (68 bytes):
// char[32] host name ("Game Name"), u8 guest connections before the
// newcomer, u8 configuration, u8 reversed flag, u8 light scheme, char[32]
// track name.
#pragma once
#include <cstdint>

#include "net/individual_packets.h"

constexpr uint8_t PKT_START_INFO_REQUEST = 22;
constexpr uint8_t PKT_NEW_USER = 24;
constexpr int PKT_NEW_USER_SIZE = 36;
constexpr int GUEST_LIST_SIZE = 68;
constexpr int NEW_GUEST_PACKET_SIZE = 60;  // packet 20: 20, byte 1 of 24, UCID, 0, name and plate, user name
constexpr int32_t MASTER_PRESENCE_MS = 240000;

// Read on the host from the guest being admitted:
// - 22, while a world is loaded: the connection's time stamp renewed,
//   AdvanceStartInfo, then SendStartInfo to it (its joined flag on for the
//   sends).
// A newcomer whose connection failed (a refusal marks it) is not read.
// - 24, once the guest list went out (JS_GUEST_LIST; at any other time it
//   is dropped): the connection's joiner phase cleared; refused with
//   RefuseNewPlayer: 1 "Host is loading track" while the track changes or
//   loads, 3 "A player is disconnecting" while a client is leaving, 29
//   "Name is already used" for a UCID of 0 or one a client bears.
//   Otherwise packet 20 (the packet's byte 1, the UCID, 0, the name ended
//   within its 24 bytes and the plate, the connection's master user name
//   ended within its 24 bytes) goes into the frame bundle ("Sent new user
//   packet" with network debugging) and JoinerState becomes JS_PROTECTED.
//   The packet's byte 1 is kept with the connection.
// - 45: the connection takes its positions by TCP; "Using TCP packets to
//   %s" with its address.
// - any other type: "ReadNewPlayerPacket - UNEXPECTED PACKET %d" in the
//   blinking colour.
// (Declared in net/individual_packets.h.)

// The new connection hears numbered text n in English as packet 44, this
// computer shows it in the current language, and the connection is marked
// fatal: the connection check removes the newcomer (packet 35).
void RefuseNewPlayer(int number);

// Host, packet 34 processed (not in replay playback, JoinerState
// JS_ACCEPTED): the start information starts over and the guest list goes
// to the new connection (its joined flag on for the send). A failed send:
// "Error sending guest list" (network debugging) and RemoveNewGuest; a
// client leaving meanwhile: "Removed new guest - player disconnecting"
// (network debugging) and RemoveNewGuest. Otherwise JS_GUEST_LIST ("Sent
// guest list to new guest" with network debugging), the connection's time
// stamp is renewed and the UDP hello goes to it again.
void SendGuestListToNewGuest();

// Host, packet 20 processed, the new client's record at index client: the
// new connection serves that record and is joined, keeps the new user packet's byte 1, and hands
// its master user id and administrator flag to the record, whose presence
// at the master server is next due in 240 s. Not in replay playback, unless
// JoinerState is JS_P_ERROR ("JS_P_ERROR - won't try to send start info")
// or the connection failed ("Won't send start info to guest with fatal
// error", both with network debugging): packet 36 and an empty bundle go to
// the newcomer, and during a race SyncSuppressed is set.
void TakeNewGuestIn(int client, uint8_t acceptByte);
