// The start and end of the game network: the users of the socket layer,
// the host's server sockets on the game port, a guest's UDP socket.
#pragma once
#include <cstdint>

struct Screen;

// Users of the socket layer: the layer starts with the first and ends with
// the last.
enum WinsockUser : int32_t {
  WSU_GAME = 0,
  WSU_OUTSIM = 1,
  WSU_INSIM = 2,
};
constexpr int WINSOCK_USER_FLAGS = 4;
extern uint8_t WinsockUsers[WINSOCK_USER_FLAGS];

// Starts the layer when no user holds it yet, then marks the user; 1, or 0
// when the layer does not start.
int WinsockAcquire(int user);
// Unmarks the user; the layer ends when no user is left.
void WinsockRelease(int user);

// Starts the network once (nothing while NetInitialised): the connect
// slots, the connection tables, the first joiner id and the master link are
// cleared (a master link that a worker thread still owns is left to it);
// with openServer the server sockets open (SetupServerSocket), without it
// this program becomes a guest (ServerSide 0). Returns 1 when the server
// sockets are open or the network was already up, else 0. A failure is
// shown in a message box on the screen, or as a message line without one.
int NetInit(int openServer, Screen* screen);

// Host: the TCP listen socket (backlog 5) and the UDP socket on the "Game
// IP" setting (any address when empty) and the "Game Port". 1, or 0 with
// every socket opened here closed and the failure shown.
int SetupServerSocket(Screen* screen);

// Guest: the UDP socket connected to the host's game port; 1, or 0 with the
// failure as a message line.
int UDPConnect(const char* addressText, const char* portText);

// Closes the server sockets, every connection (with its queue), the
// joiners and the master link (not while a worker thread owns it);
// ServerSide 1, JoinerState JS_NONE.
void CloseNetwork();

// Program end: busy connect threads are cancelled and waited for a short
// while, the network is closed and the game's use of the layer ends.
void ShutdownNetwork();

// Decimal text to an integer (0 for none); the game port of the settings.
int ParseInt(const char* text);
int GetGamePort();

// Stores the session's allowed-cars mask and host flags.
void SetGameRules(int32_t allowedCars, int32_t hostFlags);
