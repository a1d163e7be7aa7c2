// The orderly removal of clients: the connection check that notices a
// failed or overdue connection and has every computer remove its client at
// one frame, and the removal itself.
#pragma once
#include <cstdint>

constexpr int OVERDUE_BUNDLE_FRAMES = 1600;  // a client this far behind LastBundleFrame has timed out

// Leave reasons, byte 3 of the client leave packet.
enum LeaveReason : uint8_t {
  LEAVE_KICKED = 0,
  LEAVE_TIMED_OUT = 1,
  LEAVE_CONNECTION_LOST = 2,
};

extern int32_t RemovingAll;  // 1 while RemoveAllClients runs: no disconnect line per client

// The leave line of client c by reason: "Bye : %s" with network debugging
// only, "%s^8 timed out" and "Lost connection to %s" in light red.
void ReportClientLeave(int c, int reason);

// For each connection: one whose client's bundles are more than
// OVERDUE_BUNDLE_FRAMES behind LastBundleFrame is closed (fatal, timed
// out); on the host one whose client is marked for a kick is closed
// while no player connects. On the host a fatal connection's client that
// is not yet leaving is reported ("Bye : %s" with network debugging, "%s^8
// timed out", "Lost connection to %s"), marked leaving and kicked, the
// other guests are told with the client leave packet, and PKT_LEAVE goes
// into the bundle so that every computer removes it at one frame. On a
// guest a failed link to the host ends the game: "Lost connection to
// host", every client removed, LeaveGameRequest 1.
void CheckConnections();

// Removes client c with its players and its connection: the next
// synchronisation waits (and on the host none comes for 800 frames), "%s^8
// disconnected" unless RemovingAll, the last record moves into place c
// (OwnConnection and the connection and player indexes follow), every
// ready flag is cleared and ConnectionCount falls by one. Nothing but the
// wait for a c that is not a record in use.
void RemoveConn(int c);

// RemoveConn (1) while more than one record is in use.
void RemoveAllClients();

// Closes NetConnections entry i with its queue; the last entry (or, while a
// guest is being admitted, the last one before the admitted guest's, which
// stays last) takes its place; every record's forwardCount becomes the new
// NetConnectionCount.
void RemoveConnectionRecord(int i);

// Every connection and race player that refers to client a gets b and each
// that refers to b gets a.
void SwapClientIndex(int a, int b);
