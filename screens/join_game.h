// The join game screen: takes a guest from the choice of a game to the
// first frame of the running session.
//
// The user chooses a host on the local network (its address, port and
// password) and presses GO. The screen then connects to the host through a
// connect thread, runs the guest side of the join handshake, loads the
// host's track while telling the host it is still alive, opens the UDP
// path, answers the host's check of the game data, receives the start
// information (players, cars, connections, layout, results) and waits
// until every connection has sent its first frame bundle; the lobby takes
// over from there. Every step shows one line of status; a failure ends in
// a message box, after which the join is undone. One join screen exists at
// a time.
#pragma once
#include <cstdint>

#include "ui/screen.h"

// The join's states. The ones that find a game or a user through the
// master server are handled by the master server's lookup, which is not
// part of this screen yet: there the screen returns to JST_EDIT.
enum JoinState : int32_t {
  JST_EDIT = 0,
  JST_FIND_USER = 1,
  JST_MASTER_USER = 2,
  JST_FIND_HOST = 3,
  JST_MASTER_HOST = 4,
  JST_WAIT_USER = 5,
  JST_WAIT_HOST = 6,
  JST_LAN_START = 7,
  JST_LAN_CONNECT = 8,
  JST_HOST_FOUND = 9,
  JST_CONNECT = 10,
  JST_WAIT_TRACK = 11,
  JST_LOAD_TRACK = 12,
  JST_WAIT_OK = 13,
  JST_UDP = 14,
  JST_WAIT_CONNECT = 15,
  JST_WAIT_GUEST_INFO = 16,
  JST_CHANGE_LIGHT = 17,
  JST_READY = 18,
  JST_START_INFO = 19,
  JST_WAIT_START_INFO = 20,
  JST_FIRST_MESSAGES = 21,
};

// Milliseconds of the waits.
constexpr uint32_t JOIN_HOST_PHASE_MS = 8000;       // each phase of the host's replies
constexpr uint32_t JOIN_FIRST_MESSAGES_MS = 20000;  // every connection's first bundle
constexpr uint32_t JOIN_ALIVE_MS = 6000;            // the alive handshake while the track loads
constexpr uint32_t JOIN_HELLO_REPEAT_MS = 250;      // the UDP hello until the host's check arrives

// Guests a host may report: this guest's index must stay below 16.
constexpr int JOIN_MOST_GUESTS = 14;

struct JoinScreen {
  Screen head;
  int32_t state;           // JoinState
  int32_t fromList;        // a host was given: "Selected host :" instead of the edit rows
  int32_t ownClientIndex;  // the host's guests plus 1: this program's client index
  int32_t abort;           // a failure: the join is undone once its message box has closed
  uint32_t stamp;          // GameClockMs when the current wait began
  int32_t findUser;        // searching for "Find User"
  int32_t checkAnswered;   // the host's game-data check arrived (the UDP hello stops)
  uint32_t lastHelloMs;    // GameClockMs of the last UDP hello
  int32_t slot;            // the connect slot in use
  char hostIp[16];
  char hostName[32];
  char hostPort[8];
  char status[64];         // the start information's status line
  int32_t hostScheme;      // the host's light scheme
  int32_t trackLoading;    // the host's track is being loaded
  uint32_t lastAliveMs;    // GameClockMs of the last alive handshake
  char shownText[64];      // a formatted failure text
};

// The join screen while it exists, else null.
extern JoinScreen* CurrentJoinScreen;

// Creates the screen under the parent and makes it active. With the three
// host texts a chosen host is joined ("Selected host :"); with findUser the
// screen searches for "Find User". With the start word "join" pending GO is
// pressed at once.
Screen* CreateJoinScreen(Screen* parent, const char* hostIp, const char* hostName, const char* hostPort,
                         int findUser);

// The buttons: 0 back, 1 GO.
void JoinScreenAction(Screen* screen, int32_t ignored, intptr_t id);

// The frame readers of the host connection: the handshake replies, and the
// start information.
void ReadJoinReply(int argument, int length, const uint8_t* payload);
void ReadStartInfo(int argument, int length, const uint8_t* payload);
