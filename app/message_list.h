// The on-screen message lines: 16 visible, 16 more held as history.
//
// The common way every part of the program reports events and non-fatal
// errors. A line expires 6000 ms after it was added.
#pragma once
#include <cstdint>

#include "gfx/colour.h"

constexpr int MESSAGE_LINES = 16;
constexpr int MESSAGE_TEXT_SIZE = 128;

struct MessageLine {
  uint32_t time;                 // wall-clock milliseconds when added
  char text[MESSAGE_TEXT_SIZE];  // at most 127 characters; empty = free slot
  const Colour* colour;          // read at every drawing
  uint8_t serial;                // low byte of the running counter, for recall
  uint8_t prefix;                // leading characters that are a chat sender prefix
  uint8_t recallOnly;            // 1: held for recall only, never drawn
};

struct MessageList {
  MessageLine visible[MESSAGE_LINES];
  MessageLine history[MESSAGE_LINES];  // oldest first
  int count;                           // occupied visible slots
  uint32_t counter;                    // running serial counter
  bool consoleRedraw;                  // set by every add and remove
};

extern MessageList Messages;

// Adds a line. Connection -1: a local message, -2: a hidden line (held for
// recall only), 0 or more: a chat line of that player.
void AddMessage(const char* text, const Colour* colour, int connection);
// "first second", connection -1.
void AddMessagePair(const char* first, const char* second, const Colour* colour);
// A system message in light grey.
void AddSystemMessage(const char* text);
// An error in light red.
void AddErrorMessage(const char* text);
// An alert in the first blinking colour.
void AddAlertMessage(const char* text);
// Moves visible line k into the history.
void RemoveMessageLine(int k);
// Moves every visible line into the history.
void ClearMessages();
// Removes visible lines older than 6000 ms.
void ExpireMessages();

// Recall of earlier lines by the text entry's Up and Down keys. The lines
// are walked in age order, the history (oldest first) and then the visible
// slots; a line's text is copied without its chat sender prefix, at most
// size - 1 characters, zero-filled to size. Serials are the lines' serial
// bytes; -1 means nothing recalled.
//
// GetOlderMessage: with serial -1 takes the newest line; otherwise the line
// just older than the one carrying the serial (the newest line when none
// carries it). Returns the taken line's serial; -1 (buffer untouched) when
// there is no line; the serial unchanged (buffer untouched) when it
// belongs to the oldest line.
int GetOlderMessage(char* buffer, int serial, int size);
// GetNewerMessage: the line just newer than the one carrying the serial;
// returns its serial. Serial -1 returns -1 at once (buffer untouched); when
// the serial belongs to the newest line or to none, the buffer is filled
// with size zeros and -1 is returned.
int GetNewerMessage(char* buffer, int serial, int size);
