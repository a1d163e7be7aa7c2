// The system clipboard's plain-text format.
//
// The program's text fields copy a line to the clipboard and paste one from
// it. The clipboard is opened, used and closed again within one call on the
// main thread. Texts are Windows-1252 on this side; the system clipboard
// holds UTF-8, converted at this boundary (characters that Windows-1252
// lacks arrive as '?').
//
// Two backends: the system one (SDL's clipboard, usable while the video
// subsystem runs, that is once the main window exists) and an in-memory one
// for tests, which can also be made to refuse opening.
#pragma once
#include <string>

// Opens the clipboard for this caller. Returns 1, or 0 when it is already
// open or cannot be used (no video subsystem; the in-memory backend set
// unavailable).
int OpenClipboard();

// Closes the clipboard; nothing when it is not open.
void CloseClipboard();

// Removes any text from the clipboard (open or not). Returns 1, or 0 when
// the clipboard cannot be used.
int EmptyClipboard();

// While the clipboard is open: replaces its text with the Windows-1252
// text. Returns 1, or 0 when it is not open or the text was not taken.
int SetClipboardText(const char* text);

// While the clipboard is open and holds text: stores that text, as
// Windows-1252, in text and returns 1. Returns 0 (text emptied) when it is
// not open or holds no text.
int GetClipboardText(std::string& text);

// Test hooks. UseMemoryClipboard(true) switches to the in-memory backend,
// emptied and available; false goes back to the system clipboard.
// SetMemoryClipboardAvailable(false) makes OpenClipboard and EmptyClipboard
// fail, as when another program holds the clipboard.
void UseMemoryClipboard(bool on);
void SetMemoryClipboardAvailable(bool available);
// The in-memory clipboard's text and whether it holds one.
const std::string& MemoryClipboardText();
bool MemoryClipboardHasText();
