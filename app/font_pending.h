// Calls the font, buttons and message list make into neighbours that are
// being built at the same time: the dialogs, the row layout, the race time
// format and the InSim link. Minimal stand-ins until then.
#pragma once
#include <cstdint>

struct Screen;

// The result callback of the text entry: callback(parent, text, value).
typedef void (*TextEntryCallback)(Screen* parent, const char* text, int value);

// Opens the text entry on the parent: title, at most maxLength characters,
// the user value handed back to the callback, the initial text, a protected
// prefix length and the mode (0 plain, 1 file name, 2 password). The
// stand-in only remembers the call (LastTextEntry) and returns null.
Screen* AskText(Screen* parent, TextEntryCallback callback, const char* title, int maxLength, int value,
                const char* initialText, int prefix, int mode);

// Typed entry of a text field: the text entry with the buffer's text, whose
// result is copied back into the buffer (maxLength bytes).
void AskValue(Screen* owner, int maxLength, char* buffer, const char* title, int mode);

// Width in screen units of the value column of the current row layout.
float CurrentValueColumnWidth();

// What the last AskText call asked for (for tests).
struct TextEntryRequest {
  Screen* parent;
  TextEntryCallback callback;
  char title[128];
  int maxLength;
  int value;
  int mode;
  char* buffer;  // the AskValue buffer, null for other entries
};
extern TextEntryRequest LastTextEntry;

// The race time of a kind 31 label: the prefix, a blank when space is set,
// then minutes, two-digit seconds and two-digit hundredths ("1:05.09"); a
// negative time prints as 0:00.00. At most size - 1 characters.
void FormatRaceTime(char* buffer, const char* prefix, int space, int hundredths, int size = 128);


// The option flags the InSim program asked for; bit 4 (16): separate
// player messages.
extern int32_t InSimOptionFlags;

// The user name of the player at that index of the connection table
// (empty in the stand-in).
const char* ClientUserName(int index);
