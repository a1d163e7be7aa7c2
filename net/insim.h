// InSim: the UDP interface through which one outside program (the
// controller) watches and steers the running game.
//
// One socket on the InSim port is read once a frame (InSimPoll). The
// controller introduces itself with an "ISI" packet; from then on only
// datagrams from that IP address are taken. While "Game Admin" is empty the
// socket is bound to the loopback address and an "ISI" is taken only from a
// loopback address: without a password nobody else may take over the game.
#pragma once
#include <cstdint>

#include "platform/net.h"

// 0 closed; 1 socket open, waiting for the controller; 2 a controller is
// connected.
extern int32_t InSimOpen;
constexpr int32_t INSIM_CLOSED = 0;
constexpr int32_t INSIM_WAITING = 1;
constexpr int32_t INSIM_CONNECTED = 2;

// The flags of the controller's "ISI".
constexpr uint8_t ISIF_RACE_TRACKING = 1;
constexpr uint8_t ISIF_RELIABLE = 2;
constexpr uint8_t ISIF_SPLIT_CHAT = 4;
constexpr uint8_t ISIF_QUIET = 8;
constexpr uint8_t ISIF_KEEP_ALIVE = 16;
constexpr uint8_t ISIF_MCI = 32;

constexpr int INSIM_PACKET_LIMIT = 256;
constexpr int INSIM_QUEUE_SIZE = 64;
constexpr int INSIM_STATE_SIZE = 28;
constexpr int INSIM_CAMERA_SIZE = 32;
constexpr int32_t INSIM_SILENCE_LIMIT_MS = 120000;
constexpr int32_t INSIM_KEEP_ALIVE_MS = 20000;
constexpr int32_t INSIM_RESEND_MS = 4000;
constexpr int32_t INSIM_RESEND_CHECK_MS = 100;
constexpr int INSIM_MOST_RESENDS = 15;

struct InSimQueued {
  uint32_t sendTime;
  uint8_t tries;
  uint8_t length;
  uint16_t sequence;
  uint8_t packet[INSIM_PACKET_LIMIT];
};

// The connection to the controller.
struct InSimLink {
  NetSocket socket = NO_SOCKET;
  NetAddress controller{};   // where the accepted "ISI" came from
  uint16_t replyPort = 0;    // 0: replies go to the "ISI"'s source port
  uint8_t flags = 0;         // ISIF_ bits
  int32_t interval = 0;      // ms between "NLP" / "MCI"; 0 none
  uint32_t nextReport = 0;   // GameClockMs of the next "NLP" / "MCI"
  uint32_t lastSend = 0;
  uint32_t lastReceive = 0;
  uint32_t nextResendCheck = 0;
  uint16_t sequence = 0;     // last reliable number; never 0 once used
  int queued = 0;            // entries of queue in use, oldest first
  InSimQueued queue[INSIM_QUEUE_SIZE];
  uint8_t lastState[INSIM_STATE_SIZE] = {};
  uint8_t lastCamera[INSIM_CAMERA_SIZE] = {};  // the last "CPP" received
  int32_t speedupKept = 0;   // 1 once "MP Speedup" was changed by the controller
  int32_t ownSpeedup = 0;    // the user's own "MP Speedup", saved with the settings
};
extern InSimLink InSimState;

// The port text given by the command line or the slash command "insim"
// lives with the host settings (InSimPort).

// What the floors above InSim give it: whether the main menu is on top.
// Null: "no".
struct InSimHooks {
  bool (*mainMenuOnTop)() = nullptr;
};
void PlugInSimHooks(const InSimHooks& hooks);
extern InSimHooks InSimPlugged;

namespace InSim {
// Opens InSim on the port held in InSimPort; returns 1, or 0 on failure
// (shown as a message line).
int Initialise();
}  // namespace InSim

// From state 2 back to 1, then the socket closed; state 0.
void InSimShutdown();
// Back to waiting: state 1, the reliable queue emptied.
void InSimResetConnection();

// The per-frame work: the state packet when it changed, the node reports,
// the time-out and keep-alive, the resends, then every waiting datagram.
void InSimPoll();

// Handles one datagram from the address (InSimPoll reads them).
void InSimReceive(const uint8_t* data, int length, const NetAddress& from);

// Sends the packet (at most 256 bytes) to the controller; nothing unless
// connected. The last datagram sent is kept in InSimSent.
void InSimSend(const uint8_t* packet, int length);
// Numbers the packet in its last two bytes and sends it; with
// ISIF_RELIABLE it is also queued until acknowledged.
void InSimSendReliable(uint8_t* packet, int length);
// An 8-byte packet: the tag and a 32-bit value.
void InSimSendValue(const char* tag, int32_t value);

// State 2 with race tracking.
bool IsInSimTracking();

// The "MP Speedup" the settings are saved with: the user's own value once
// the controller has changed it, else the live one.
int32_t InSimUserSpeedup();

// Shows an InSim message line unless the controller asked for quiet.
void InSimComplain(const char* text);
void InSimComplainInt(const char* format, int value);

struct InSimSendLog {
  int count;
  int lastLength;
  uint8_t lastPacket[INSIM_PACKET_LIMIT];
};
extern InSimSendLog InSimSent;
