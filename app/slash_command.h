// Typed lines: chat, and the commands that begin with "/".
//
// Every line typed into the chat entry, every function-key message and
// every line of the host console ends here. A line that starts with "/" is
// a command: a small set is handled here (car choice and setup on the race
// setup screen, keyboard-steering profiles, steering reduction, InSim,
// replays from the main menu, AI drivers, ready state); "end" ends an
// offline race or replay; the rest goes to the host command interpreter. A
// guest of a multiplayer game sends its commands to the host as chat. Any
// other line is sent as chat to the other machines and shown locally.
//
// Every command except "/me" is first shown as a hidden message line in
// grey (held for recall by Up in the text entry, never drawn). Replies and
// refusals appear in light red, reported values in light grey; a refused
// command sends nothing. Main thread only.
#pragma once
#include <cstdint>

struct Screen;

constexpr int SLASH_WORD_SIZE = 16;   // command word: at most 15 characters
constexpr int CHAT_PACKET_SIZE = 68;  // type 1, three zero bytes, 64 bytes of line

// Takes one typed line (a chat text or a "/" command); null or empty does
// nothing.
void DoSlashCommand(const char* line);

// Splits a command line "/word=parameter" or "/word parameter": copies the
// word (the characters after the "/" up to the end, "=" or a blank, cut to
// 15) into word and returns the parameter (the text after the separator,
// "" when the word ends the line). The line must begin with "/".
const char* SplitSlashCommand(const char* line, char word[SLASH_WORD_SIZE]);

// Builds the 68-byte chat packet of a line: byte 0 is 1, bytes 1 to 3 are 0,
// then the line (at most 63 characters) zero-filled to the end.
void BuildChatPacket(uint8_t packet[CHAT_PACKET_SIZE], const char* line);
