// The error message box of fatal errors.
#pragma once

// Writes the text to standard error, then shows it in a modal error box
// owned by the given window (null for none) and returns when the user
// closes it; without a display there is no box. Text is Windows-1252.
void ShowErrorMessageBox(void* ownerWindow, const char* text);

// Test hook: when set, message boxes only count and keep their last text.
void SetMessageBoxSilent(bool silent);
int MessageBoxCount();
const char* LastMessageBoxText();
