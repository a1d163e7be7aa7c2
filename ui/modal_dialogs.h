// The text entry and the yes / no question: two of the three modal dialogs
// (the message box is in app/message_dialog.h).
//
// Each dialog is one static screen drawn with buttons in the middle of the
// display. Opening it makes it the child of the calling screen and the
// active screen, and sets ModalDialogOpen (app/screen.h) so that the window's
// own key handling stays out of the way; the caller keeps running it through
// UpdateChildScreen every frame. Closing it clears ModalDialogOpen and the
// caller's child and makes the caller active again. Opening a dialog that is
// already open replaces its content and parent. Main thread only.
#pragma once
#include <cstdint>

struct Screen;
struct TextEdit;

// The result of the text entry: callback(parent, text, value), called with
// the finished text (trailing blanks removed) when the entry ends with OK.
typedef void (*TextEntryCallback)(Screen* parent, const char* text, int value);

// The answer yes of a question: callback(parent, first, second).
typedef void (*YesNoCallback)(Screen* parent, int first, int second);

constexpr int DIALOG_TITLE_SIZE = 128;  // title buffer of the text entry

// Opens the text entry on the parent: the title (one of 128 characters or
// more becomes empty), an edit of maxLength bytes with its terminator (at
// most 96), the initial text (null for none) of which the first prefix
// characters cannot be deleted, the mode (0 plain, 1 file name, 2 password)
// and the value handed back to the callback. Returns the dialog.
Screen* AskText(Screen* parent, TextEntryCallback callback, const char* title, int maxLength, int value,
                const char* initialText, int prefix, int mode);

// Opens the question on the parent: the text, a second line (null for
// none) and the two arguments handed to the callback on yes. Returns the
// dialog.
Screen* AskYesNo(Screen* parent, YesNoCallback callback, const char* text, const char* second, int first,
                 int secondArg);

// The text entry's edit record and title (for drawing checks and tests).
TextEdit* TextEntryEdit();
const char* TextEntryTitle();

// The button kind of every dialog button: 2 (translucent) while a race or
// replay runs behind (CurrentSession), else 1.
int32_t DialogButtonKind();

// What the last AskText call asked for (for tests).
struct TextEntryRequest {
  Screen* parent;
  TextEntryCallback callback;
  char title[DIALOG_TITLE_SIZE];
  int maxLength;
  int value;
  int mode;
  char* buffer;  // the AskValue buffer, null for other entries
};
extern TextEntryRequest LastTextEntry;
