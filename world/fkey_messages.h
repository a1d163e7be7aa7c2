// The twelve function-key messages (F1 to F12), 64 characters each.
#pragma once

constexpr int FKEY_MESSAGE_COUNT = 12;
constexpr int FKEY_MESSAGE_SIZE = 64;

// Entry n - 1 holds the zero-terminated message of function key n.
extern char FKeyMessages[FKEY_MESSAGE_COUNT][FKEY_MESSAGE_SIZE];

// Reads the messages from a "KVAINM" file of version at most 246 (path
// "data\misc\fkeys.msg"); a missing or refused file leaves the built-in
// defaults (empty messages). Never fatal.
void LoadFKeyMessages(const char* path);
