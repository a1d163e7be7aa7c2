// Single-line text editing: the edit record behind every place where the
// user types a line (the text entry dialog, the chat and command line, the
// host console, the meeting-room chat).
//
// The owner feeds it the key codes its screen receives (the key codes of
// app/window_messages.h: characters 0 to 255, KEY_UP ... KEY_PASTE). The
// edit keeps a cursor, refuses characters that cannot be typed (and, in
// file-name mode, those forbidden in file names), protects a fixed prefix
// such as the "/" of a command line, recalls earlier message lines with Up
// and Down, moves and deletes by words while CTRL is held, and copies to
// and pastes from the clipboard. Main thread only.
#pragma once
#include <cstdint>

constexpr int TEXT_EDIT_SIZE = 96;  // the largest maximum, terminator included

// Modes.
constexpr int32_t TEXT_EDIT_PLAIN = 0;
constexpr int32_t TEXT_EDIT_FILE_NAME = 1;  // forbidden file-name characters refused, no recall
constexpr int32_t TEXT_EDIT_PASSWORD = 2;   // shown as "*" by its dialog; never copied

struct TextEdit {
  int32_t cursor;               // insertion index in text, from prefix to the text length
  int32_t maximum;              // usable size of text with its terminator, at most 96
  int32_t prefix;               // leading characters that cannot be deleted or moved into
  int32_t mode;                 // TEXT_EDIT_PLAIN, TEXT_EDIT_FILE_NAME, TEXT_EDIT_PASSWORD
  int32_t recall;               // serial of the message line recalled last, -1 for none
  char text[TEXT_EDIT_SIZE];    // the text, zero-filled after its end
};

// maximum = min(maximum, 96); the text is zero-filled. With an initial text:
// it is copied (at most maximum - 1 characters), the cursor goes to its end
// and the prefix is the given one (held within the copied text). Without
// (null): cursor and prefix 0. Mode as given; recall -1.
void InitTextEdit(TextEdit* edit, int maximum, const char* initialText, int prefix, int mode);

// True for the codes 32 to 255 except 127.
bool IsPrintableChar(int code);

// Inserts the character at the cursor and moves the cursor past it.
// Returns 1 when it was inserted or ignored (not printable; forbidden in a
// file name in mode 1), 0 when the text is full: then the "InvalidKey"
// sound plays at half level on both sides.
int InsertTextEditChar(TextEdit* edit, int code);

// Handles one key code: 8 Backspace, 127 word-delete (CTRL + Backspace),
// 32 space (refused at the prefix), KEY_UP / KEY_DOWN recall (modes 0 and 2
// without a prefix), KEY_LEFT / KEY_RIGHT (by words while CTRL is held),
// KEY_DELETE (the rest of the word and the blank after it while CTRL is
// held), KEY_COPY (the whole text to the clipboard; nothing in password
// mode), KEY_HOME, KEY_END, KEY_PASTE (characters from the clipboard until
// it ends or the text is full); 0 does nothing; every other code is a
// character to insert. Returns the text length for most keys, 0 or -1
// after a recall, 1 or 0 for an inserted character; callers may ignore it.
int HandleTextEditKey(TextEdit* edit, int key);

// When a function key was pressed while a dialog is open (PendingFunctionKey
// 1 to 12): clears the request and types that function-key message into the
// edit. Returns 1 when a non-empty message went in completely, else 0.
int TypeFunctionKeyText(TextEdit* edit);

// Removes trailing blanks (never the first character) and puts the cursor
// back at the prefix.
void FinishTextEdit(TextEdit* edit);
