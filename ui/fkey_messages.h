// The twelve function-key messages (F1 to F12) sent as chat:
// "data\misc\fkeys.msg", the header "KVAINM", 0, version 246, then twelve
// fields of 64 bytes, each message zero-padded (a message of 64
// characters has no terminator in the file).
#pragma once

constexpr int FKEY_MESSAGE_COUNT = 12;
constexpr int FKEY_MESSAGE_SIZE = 64;
constexpr int FKEY_MESSAGES_VERSION = 246;

// Entry n - 1 holds the message of function key n, zero-terminated within
// its 64 bytes in memory.
extern char FKeyMessages[FKEY_MESSAGE_COUNT][FKEY_MESSAGE_SIZE];

// ":)", ":-)", "good pass", "good race" for F1 to F4, empty for the rest.
void SetDefaultFKeyMessages();

// Reads the twelve fields; a missing or refused file (version above 246)
// silently gives the defaults. A field of 64 characters keeps 63 of them in
// memory (the last byte is the terminator).
void LoadFKeyMessages(const char* path);

// Writes the twelve fields; a file that cannot be created is silently not
// written.
void SaveFKeyMessages(const char* path);
