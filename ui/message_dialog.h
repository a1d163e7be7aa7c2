// The message box: a modal dialog with one text and an OK button, opened
// on a screen as its child (see app/modal_dialogs.h for how the dialogs
// open and close).
#pragma once

struct Screen;

constexpr int MESSAGE_BOX_SIZE = 148;  // texts are cut to 147 characters

// Opens the message box on the screen with the text (cut to 147
// characters), makes it the screen's child and the active screen and sets
// ModalDialogOpen; returns the dialog. Enter, Esc, Space and its OK button
// close it. Without a screen the text is only logged and remembered; the
// result is then null.
Screen* ShowMessage(Screen* screen, const char* text);

// ShowMessage with "<text> <name>", the joined text cut to 127 characters.
Screen* ShowMessageWithName(Screen* screen, const char* text, const char* name);

// The text of the last message box opened, for tests.
const char* LastDialogMessage();
