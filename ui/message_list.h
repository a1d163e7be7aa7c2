// The on-screen message lines: 16 visible, 16 more held as history.
//
// The common channel for telling the user what happened: every part of the
// program reports events and non-fatal errors with AddMessage or one of its
// variants, and multiplayer chat arrives the same way. Lines are drawn at the
// top left over everything else, expire 6000 ms after they were added and
// then go into the history of the 16 lines removed last (shown with the H
// key, recalled by the text entry). A host without graphics paints the same
// lines into its console window. While an InSim program is connected every
// added line (except hidden ones) is sent to it.
#pragma once
#include <cstdint>

#include "gfx/colour.h"
#include "platform/win_types.h"

constexpr int MESSAGE_LINES = 16;
constexpr int MESSAGE_TEXT_SIZE = 128;
constexpr uint32_t MESSAGE_LIFE_MS = 6000;

// Connection indices of AddMessage besides the players' own (0 or more).
constexpr int MESSAGE_LOCAL = -1;   // an ordinary local message
constexpr int MESSAGE_HIDDEN = -2;  // a typed command: kept for recall only

struct MessageLine {
  uint32_t time;                 // wall-clock milliseconds when added
  char text[MESSAGE_TEXT_SIZE];  // at most 127 characters; empty = free slot
  const Colour* colour;          // read at every drawing
  uint8_t serial;                // low byte of the running counter, for recall
  uint8_t prefix;                // leading characters that are a chat sender prefix
  uint8_t recallOnly;            // 1: held for recall only, never drawn, logged or relayed
};

struct MessageList {
  MessageLine visible[MESSAGE_LINES];
  MessageLine history[MESSAGE_LINES];  // oldest first
  int count;                           // occupied visible slots
  uint32_t counter;                    // running serial counter
  bool consoleRedraw;                  // set by every add and remove
};

extern MessageList Messages;

// Adds a line. A chat line (connection 0 or more, below the connections in
// use) becomes "^7<name> : ^8<text>", or for "/me " "<name> ^8<text>" in
// yellow; any other line starting with "/" from a player is dropped. Lines
// are cut at 127 characters. While HideChat is set chat lines are ignored.
void AddMessage(const char* text, const Colour* colour, int connection);
// "first second", connection -1.
void AddMessagePair(const char* first, const char* second, const Colour* colour);
// The printf format with one int or one float, connection -1.
void AddMessageInt(const char* format, int value, const Colour* colour);
void AddMessageFloat(const char* format, float value, const Colour* colour);
// A system message in light grey (sample 12).
void AddSystemMessage(const char* text);
// An error in light red (sample 14).
void AddErrorMessage(const char* text);
// An alert in the first blinking colour (sample 14).
void AddAlertMessage(const char* text);
// Moves visible line k (0..15) into the history.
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
// Draws the lines from the top-left corner of the screen: the history
// first while ShowHistory is set, then the visible lines; hidden lines are
// skipped. A dark box behind each line, or with "Allow Drop" 2 a shadow.
void DrawMessageLines();

// Paints the newest eight visible lines (slots 9 to 16) into the host
// console window from y down while y + the font height stays below bottom.
void DrawConsoleMessages(HWND window, int y, int bottom);

// Height in pixels of a line painted by the console painter.
constexpr int CONSOLE_FONT_HEIGHT = 11;

// The relay packets for InSim, filled field by field; every text field is
// zero-terminated within its width and has its colour codes removed.
constexpr int MSO_PACKET_SIZE = 132;  // "MSO\0", the line as shown (128)
constexpr int MSS_PACKET_SIZE = 116;  // "MSS\0", user name (24), name (24), text (64)
void FillMsoPacket(uint8_t packet[MSO_PACKET_SIZE], const char* line);
void FillMssPacket(uint8_t packet[MSS_PACKET_SIZE], const char* userName, const char* name, const char* text);
