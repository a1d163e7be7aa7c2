// The host command interpreter: the "/" commands that a host runs for
// itself and for its guests.
//
// A stand-in until host administration is built: it knows no command.
#pragma once

// The reply text of the last command that failed.
extern char HostCommandReply[128];

// Interprets a line beginning with "/" from the sender (an IPClientInfo
// index, 0 for this computer). Returns 0 when the line is not a host
// command, 1 when it was done, 2 when it failed with its reply text in
// HostCommandReply. This stand-in: 0 for "/me" lines, else 2 with the
// English "Unknown command".
int HostCommand(const char* line, int sender);
