// The message box shown on a screen: a text, a blank and a name.
#pragma once

struct Screen;

// Opens the modal message box on the screen with "<text> <name>".
void ShowMessageWithName(Screen* screen, const char* text, const char* name);

// Opens the modal message box on the screen with the text.
void ShowMessage(Screen* screen, const char* text);

// The text of the last message box opened, for tests.
const char* LastDialogMessage();
