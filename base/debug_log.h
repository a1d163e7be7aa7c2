// "deb.log": the one log of the program.
//
// Deleted at each start, so it only ever describes the present run. Each
// line is appended with its own open-append-close, so it is on disk as soon
// as the call returns; colour codes ("^0" to "^8") are left out, and no time
// stamp, level or prefix is added.
#pragma once

// Deletes "deb.log"; a missing file is not an error.
void DeleteDebugLog();

// Appends the text without its colour codes and a newline. Nothing happens
// when the log cannot be opened.
void WriteDebugLog(const char* text);

// printf-style; the line is cut to 255 characters.
void WriteDebugLogf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Appends the text unchanged (colour codes kept), then shows it in a modal
// error box owned by the main window. The caller ends the program.
void FatalError(const char* text);
