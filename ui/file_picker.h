// The file picker: the one screen through which the user chooses an
// existing file (a replay, a setup, a layout, a language, a music track).
//
// It lists the names that match a pattern as one page of up to 30 rows
// with a scroll bar, sorted by name or by date (newest first, the start),
// highlights a preselected name and hands the chosen name to the callback
// of the screen that opened it. Enter, Esc, Q, X and its back button close
// it without a choice.
#pragma once
#include <cstdint>

#include "base/file_list.h"
#include "ui/screen.h"

// The result: callback(parent, chosen name, index in the list).
typedef void (*FilePickedCallback)(Screen* parent, const char* name, int index);

constexpr int FILE_PICKER_ROWS = 30;

struct FilePicker {
  Screen head;
  int32_t firstRow;        // first visible entry
  FileList list;           // the names found, with the highlighted entry
  char title[64];
  int32_t maxNameLength;   // names of this length or longer cannot be chosen
  int32_t sortMode;        // 0 by name, 1 by date (newest first)
  char pattern[64];        // a folder and a wildcard name, "data\spr\*.spr"
  const char* preselected; // the name to highlight, may be null
  FilePickedCallback callback;
};

// Creates the picker over the pattern, scans the folder (by date), makes it
// the active screen and returns it; the caller makes it its child
// (OpenChildScreen). The preselected name is kept by pointer.
Screen* CreateFilePicker(Screen* parent, FilePickedCallback callback, const char* pattern, const char* title,
                         int maxNameLength, const char* preselected);

// The sort buttons and back: value 0 closes, 1 sorts by name, 2 by date.
void SortOrClose(Screen* picker, int32_t press, intptr_t value);

// A name row: refuses a name as long as the maximum or longer ("Name is
// too long"); otherwise hands it to the callback and closes the picker.
void PickFile(Screen* picker, int32_t press, intptr_t index);
