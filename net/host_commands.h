// The host's text commands: a line beginning with "/" typed on the host
// (the chat entry or the dedicated host's console) or received from a guest
// as chat administers the game. Some commands change the host's settings,
// some send game packets to every computer, some talk to the master server.
//
// The sender is an IPClientInfo index: 0 is this computer (level 2), a
// guest is level 1 when it joined as an administrator, else 0. Level 0 may
// use "axlist" and, while the game's rules let guests select the track,
// the track commands ("autox", "axclear", "track", "weather", "qual",
// "laps", "wind"); everything else needs level 1, "exit" level 2.
//
// Every refusal leaves things as they were and puts one numbered text into
// CommandErrorText; the caller shows it (this computer) or sends it back to
// the guest as packet 44.
#pragma once
#include <cstdint>

constexpr int COMMAND_ERROR_SIZE = 64;
constexpr int COMMAND_WORD_SIZE = 16;     // the command word: at most 15 characters
constexpr int GAME_PASSWORD_MAX = 13;     // characters of the game password
constexpr int MESSAGE_PACKET_SIZE = 68;   // type 44, three zero bytes, 64 bytes of text
constexpr uint8_t PKT_MESSAGE = 44;

// Results of HostCommand.
constexpr int HC_NOT_A_COMMAND = 0;  // the line is chat
constexpr int HC_DONE = 1;
constexpr int HC_REFUSED = 2;        // CommandErrorText says why

// The numbered text of the last refusal (English wording; localised where
// it is shown).
extern char CommandErrorText[COMMAND_ERROR_SIZE];

// What the host does once the frame is over: 0 nothing, 1 quit the program
// ("exit"), 2 restart the host ("reinit"). Kept for the whole run.
constexpr int32_t HOST_ACTION_QUIT = 1;
constexpr int32_t HOST_ACTION_RESTART = 2;
extern int32_t PendingHostAction;

// The sender of a command that the master server sent the host: it runs at
// the level of an administrator guest (1), never at this computer's, and
// nothing is replied to it.
constexpr int MASTER_COMMAND_SENDER = -2;

// Interprets the line (the whole text, "/" first) from the sender. Returns
// HC_NOT_A_COMMAND for a line that is not a command (no "/", or the word
// "me"), HC_DONE, or HC_REFUSED with CommandErrorText set.
int HostCommand(const char* line, int sender);

// Host: a chat line received from a guest. A line beginning with "/" runs
// as that guest's command; a refusal goes back to the guest. Returns 1 when
// the line is to be passed on as chat, 0 when it was a command.
int HostGuestChatLine(int client, const char* line);

// The individual chat packet: type 1, three zero bytes, the line in 64
// bytes (read by net/individual_packets.h).
constexpr uint8_t PKT_CHAT_LINE = 1;

// The text to a guest as a type-44 packet through its connection (nothing
// when the connection cannot be found); to sender 0 a local message line.
void ReplyText(const char* text, int sender);

// 0 when the layout may change now; else 1 with CommandErrorText: not on
// the race set-up screen "Command for setup screen only", a player
// connecting "A player is already connecting", a layout being sent or the
// track changing "Host is loading track".
int CanChangeLayoutNow();

// 0 when the name has 3 to 23 characters; else 1 with "User name is not
// valid" in CommandErrorText.
int CheckUserName(const char* name);

// The address (dotted text, at least 16 bytes) of the one connected guest
// whose player name without colour codes equals the name (case-insensitive).
// False when no guest or more than one has it.
bool FindGuestByName(const char* name, char* addressOut, int size);

// The line as it may be shown or logged: "/pass" with its parameter
// replaced by stars, every other line unchanged. out holds size bytes.
void MaskCommandLine(const char* line, char* out, int size);

// True for a "/pass" line, whose parameter is never shown.
bool IsPasswordCommand(const char* line);

// Reports the user's ban to the master server (the client with that user
// name, the last match, with a master user id, while the host is on the
// master).
void ReportBanToMaster(const char* userName);
