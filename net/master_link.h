// The link to the master server: one TCP connection at a time, its first
// frame (the hello), sending and polling, and closing.
//
// The master server lists hosted games, tells a guest where a game or a
// user is, authorises joiners and collects race statistics. Every packet
// is one TcpFrame (a length byte and that many payload bytes); fields are
// little-endian, IPv4 addresses in network byte order.
//
// The connect itself blocks, so it runs on a worker thread with a 1 MB
// stack (ConnectToMaster); once connected the socket is non-blocking and
// the main thread polls it once a frame (PollMasterLink). Hand-over is by
// atomic flags only: the main thread reads MasterConnected and MasterError,
// and does not touch the link while a worker still owns it.
//
// Where the master is: DROVENTA_MASTER=HOST:PORT in the environment (HOST a
// dotted IPv4 address, never a name to resolve; without ":PORT" the default
// port), else the built-in address below. The default port is 29339, or 80
// with "Port 80" set.
#pragma once
#include <atomic>
#include <cstdint>

#include "net/net_connection.h"
#include "net/tcp_frames.h"

struct Screen;

// The built-in master address: this machine, so that a program started
// without DROVENTA_MASTER talks to no server but one of its own user's.
constexpr const char* DEFAULT_MASTER_ADDRESS = "127.0.0.1";
constexpr uint16_t MASTER_PORT = 29339;
constexpr uint16_t MASTER_PORT_80 = 80;

// The hello: the first frame of every connection.
//   0 "ZOV" and a zero byte      4 format 4       5 protocol 28
//   6 HelloKind                  7 flags by kind  8 char[32] kind's text or data
//   40 char[24] account user name                 64 client kind (9 normal window, 11 dedicated)
//   65 RoomMode (HK_ROOM only)   66 u16 salt      68 u32 password digest
//   72 u16 game port (HK_ANNOUNCE only)           74 u16 game code 10007
constexpr int MASTER_HELLO_SIZE = 76;
constexpr uint8_t MASTER_HELLO_FORMAT = 4;
constexpr uint8_t MASTER_PROTOCOL = 28;
constexpr uint16_t MASTER_GAME_CODE = 10007;
constexpr uint8_t CLIENT_KIND_WINDOW = 9;
constexpr uint8_t CLIENT_KIND_DEDICATED = 11;
constexpr int MASTER_RECEIVE_SIZE = 4096;  // bytes taken by one receive

// The version record of the game list hello and of HVP.
constexpr uint8_t MASTER_VERSION[4] = {0, 3, 72, 0};

// What a connection is for; it never changes while the link is open.
enum HelloKind : uint8_t {
  HK_GAME_LIST = 0,  // flags "Search Flags" | 2; the version record
  HK_FIND_HOST = 1,  // "Server Name"
  HK_ANNOUNCE = 2,   // flags of the hosted game; "Game Name"; the game port
  HK_FIND_USER = 4,  // "Find User"
  HK_ROOM = 5,       // byte 65 RoomMode
};

// The flag bits of HK_ANNOUNCE and of HUF.
constexpr uint8_t HOST_FLAG_PASSWORD = 1;    // "Game Pass" is set
constexpr uint8_t HOST_FLAG_MODIFIED = 4;    // the built-in game data fail their checksum test
constexpr uint8_t HOST_FLAG_ALWAYS = 8;
constexpr uint8_t HOST_FLAG_HIDDEN = 0x80;   // "Conn To Master" 2
constexpr uint8_t GAME_LIST_FLAG = 2;        // always in the game list hello's flags

// MasterError: the last connection attempt's failure.
enum MasterErrorCode : int32_t {
  ME_NONE = 0,
  ME_SOCKET = 2,   // "ConnectToMaster : Error opening socket"
  ME_CONNECT = 3,  // "Could not connect to master server" (the help page "master_help" on a screen)
  ME_SELECT = 4,   // "ConnectToMaster : WSAEventSelect failed"
  ME_HELLO = 5,    // "ConnectToMaster : failed to send data"
  ME_BIND = 6,     // "ConnectToMaster : bind failed"
};

// ---- The link's state, one instance; cleared by ResetMasterConnection.
// 1 once the hello went out; cleared by CloseMasterLink.
extern std::atomic<int32_t> MasterConnected;
// MasterErrorCode of the last attempt.
extern std::atomic<int32_t> MasterError;
// 1 while a screen's connect thread runs (StartMasterConnect).
extern std::atomic<int32_t> MasterConnecting;
// 0 not in the room, 1 the meeting room, 3 the compact room beside the
// game list; sent in an HK_ROOM hello; 0 after CloseMasterLink.
extern int32_t RoomMode;
// Host: GameClockMs when the link last received anything.
extern int32_t LastMasterReceiveMs;
// Host: 1 after the keep-alive frame went out; cleared by every packet.
extern int32_t MasterKeepAliveSent;
// This program's master user id (the announcement or the find-host reply).
extern std::atomic<uint32_t> OwnMasterUserId;
// The two words of the find-host reply a guest shows the host.
extern uint16_t MasterTicket[2];

// ---- Where the master is.
struct MasterAddress {
  NetAddress address;  // family, port and address in host order
  int valid;           // 0: the text was not HOST[:PORT] with a dotted address
};
// The address of "HOST" or "HOST:PORT" (port 1..65535, decimal), the port
// defaulting to defaultPort; invalid for anything else.
MasterAddress ParseMasterAddress(const char* text, uint16_t defaultPort);
// DROVENTA_MASTER when set, else DEFAULT_MASTER_ADDRESS; the default port
// by "Port 80".
MasterAddress GetMasterAddress();

// ---- The hello.
// The digest of the account password: the salt, then each character folded
// in with AddCrcByte; 0 for an empty password.
uint32_t MasterPasswordDigest(uint16_t salt, const char* password);
// The flags byte of HK_ANNOUNCE and HUF from the settings.
uint8_t HostFlagsForMaster();
// Writes the hello of the kind with the salt (0 and digest 0 when the
// account password is empty) from the settings and the account.
void BuildMasterHello(uint8_t kind, uint16_t salt, uint8_t out[MASTER_HELLO_SIZE]);
// Advances RandomSeed once and returns it as the salt. Main thread only.
uint16_t DrawHelloSalt();

// What a connect thread needs, prepared on the main thread so that the
// thread reads neither the settings nor the shared seed.
struct MasterConnectRequest {
  uint8_t hello[MASTER_HELLO_SIZE];
  MasterAddress master;
  int bindLocal;         // bind to bindAddress (the announcement, "Game IP" set)
  char bindAddress[16];  // "Game IP"
};
// The request for a connection of the kind; bindLocal binds to "Game IP"
// when it is set. Draws the salt. Main thread only.
MasterConnectRequest PrepareMasterConnect(uint8_t kind, int bindLocal);

// ---- The link.
// Runs on a worker thread. Resets MasterConnection, opens, binds when asked,
// connects (blocking), selects read and close events, sends the hello; then
// MasterConnected = 1 and 1. On a failure the record is closed, MasterError
// tells which step failed, and 0.
int ConnectToMaster(const MasterConnectRequest& request);
// Starts ConnectToMaster on a worker thread for a screen (MasterConnecting
// 1 until it ends). 0 when a connect still runs or no thread could start.
int StartMasterConnect(uint8_t kind);
// Sends a new hello of the kind on the open link (the game list's next
// chunk). On failure closes the link, MasterError ME_HELLO and 0.
int SendMasterHello(uint8_t kind);
// One frame [length][bytes] (length 1..255) with one send. A fatal send
// error closes the link and gives 0; a non-fatal one drops the packet (the
// link has no queue) and gives 1. 0 while the link is closed.
int SendMasterPacket(const uint8_t* bytes, int length);
// A whole frame, length byte first: MasterFrameSender while the link is open.
void SendMasterFrame(const uint8_t* frame, int length);
// 0 without a socket. Reads the socket's events: a close event, a failed
// poll or a failed receive closes the link and gives 0; without data 1;
// else up to 4096 bytes are cut into frames, each handed to the handler
// (argument 0), and 1 (0 when a frame of length 0 broke the stream and the
// link was closed, or the handler closed it).
int PollMasterLink(FrameHandler handler);
// When MasterConnected: cleared, the record closed, its queue dropped.
// Always RoomMode 0 and MasterFrameSender null.
void CloseMasterLink();
// A fresh empty record without a socket; MasterConnected and MasterError 0.
void ResetMasterConnection();
// Main thread: MasterFrameSender null while a worker owns the link
// (ownedByWorker), else set when the link is open; a closed link's sender
// was taken away when it closed.
void SyncMasterFrameSender(int ownedByWorker);

// Shows the text of MasterError: with a screen in a message box over it
// (ME_CONNECT as the help page "master_help"), else as a message line.
void ReportMasterConnectError(Screen* screen);
// The text of a MasterError code, null for ME_NONE and unknown codes.
const char* MasterErrorText(int32_t code);
