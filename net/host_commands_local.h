// The host commands' internals: the parsed line and the command groups,
// each in a file of its own.
#pragma once
#include "net/host_commands.h"

// One parsed command line.
struct HostCommandLine {
  const char* line;       // the whole line, "/" first
  char word[COMMAND_WORD_SIZE];
  const char* parameter;  // the text after the one separator ("" when none)
  int sender;             // IPClientInfo index, 0 this computer
  int level;              // 2 this computer, 1 an administrator guest, 0 another guest
};

// Not a command of the group: the next group is tried.
constexpr int HC_NOT_MINE = -1;

// Sets CommandErrorText to numbered text n (English) and returns HC_REFUSED.
int RefuseCommand(int n);

// The groups, tried in this order; each returns HC_NOT_MINE for a word it
// does not know.
int RunMasterCommand(const HostCommandLine& c);  // "m", "find", "w", "ws" (only on the master)
int RunLayoutListCommand(const HostCommandLine& c);  // "axlist"
int RunTrackCommand(const HostCommandLine& c);   // "autox", "axclear", "track", "weather", "qual", "laps", "wind"
int RunAdminCommand(const HostCommandLine& c);   // the rest

// A track code of the built-in tables: two track letters, a configuration
// digit 1 to the track's configuration count, and an optional "R" or "r".
// False for anything else.
bool ParseTrackCode(const char* code, int* track, int* config, int* reversed);

// The configuration count of built-in track index i (0 outside the table).
int BuiltInConfigCount(int track);

// Host: the allowed cars ("MP Rules") and host flags ("MP Flags") become the
// session's and are sent to every computer in the frame bundle.
void SendHostRules();

// The HUF packet: the host flags for the master (1 a password set, 4 game
// data modified, 8 always, 0x80 hidden); sent while the master link is open.
int SendHostFlagsToMaster();
