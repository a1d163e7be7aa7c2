/*
 * Lists the files matching a pattern and hands the clicked name to a callback. CreateFilePicker
 * scans once and makes the picker active; UpdatePicker then rebuilds its buttons, whose clicks
 * arrive in PickFile or SortOrClose. Both of these leave through CloseScreen, and the memory is
 * freed by the update that finds the screen no longer alive.
 */
#include "ui/file_picker.h"

#include <cstring>

#include "ui/button_list.h"
#include "ui/control_rows.h"
#include "app/frame_loop.h"
#include "base/language_texts.h"
#include "ui/message_list.h"
#include "base/string_helpers.h"
#include "gfx/palette.h"

namespace {

constexpr float kTop = -0.85f;
constexpr float kRowHeight = 0.06f;

void Scan(FilePicker* p) {
  p->list.Scan(p->pattern, p->sortMode, p->maxNameLength);
  // Sorting moves entries, so the highlighted index is looked up again after each scan.
  if (p->preselected) p->list.Find(p->preselected);
}

const Colour* Highlight(bool on) { return &Palette[on ? 11 : 18]; }

Screen* UpdatePicker(Screen* screen) {
  // The cast relies on head being the first member of FilePicker.
  FilePicker* p = reinterpret_cast<FilePicker*>(screen);
  if (!screen->alive) {
    delete p;
    return nullptr;
  }
  if (screen->child) UpdateChildScreen(screen);
  if (screen->child || NoRender) return screen;

  BeginRows(p->title, 4, 0.15f);
  float dateEnd = 0.95f;
  int count = p->list.count;
  if (count > FILE_PICKER_ROWS) {
    // Clamping has to come before AddScrollBar, which copies the index. With ten entries more than
    // fit, firstRow is at most 10.
    if (p->firstRow > count - FILE_PICKER_ROWS) p->firstRow = count - FILE_PICKER_ROWS;
    if (p->firstRow < 0) p->firstRow = 0;
    AddScrollBar(screen, 0.2f, 0.92f, kTop, 0.95f, 0.95f - 0.001f, &p->firstRow, FILE_PICKER_ROWS, count);
    // Narrows the date column to make room for the bar.
    dateEnd = 0.92f;
  } else {
    p->firstRow = 0;
  }
  for (int row = 0; row < FILE_PICKER_ROWS; row++) {
    int i = p->firstRow + row;
    if (i >= count) break;
    const FileEntry& e = p->list.entries[i];
    float y = kTop + kRowHeight * row;
    // Passes the list index i, not the row, so a click still picks the right file after scrolling.
    AddButton(screen, 0.2f, y, 0.75f, y + kRowHeight, i, e.name, 0, 0, BUTTON_PLAIN,
              Highlight(i == p->list.foundIndex), PickFile);
    AddButton(nullptr, 0.75f, y, dateEnd, y + kRowHeight, 0, e.dateText, 0, 0, BUTTON_PLAIN, &Palette[8], nullptr);
  }
  AddButton(screen, 0.2f, -0.95f, 0.75f, -0.89f, 1, TXT_3a_namesort, 0, 0, BUTTON_PLAIN,
            Highlight(p->sortMode == 0), SortOrClose);
  AddButton(screen, 0.75f, -0.95f, 0.95f, -0.89f, 2, TXT_3a_datesort, 0, 0, BUTTON_PLAIN,
            Highlight(p->sortMode == 1), SortOrClose);
  AddBackButton(screen, 0, SortOrClose);
  return screen;
}

}  // namespace

Screen* CreateFilePicker(Screen* parent, FilePickedCallback callback, const char* pattern, const char* title,
                         int maxNameLength, const char* preselected) {
  FilePicker* p = new FilePicker();
  InitScreen(&p->head, parent, UpdatePicker, HandleDefaultKeys);
  p->sortMode = 1;
  p->firstRow = 0;
  CopyBounded(p->pattern, pattern ? pattern : "", sizeof p->pattern);
  CopyBounded(p->title, title ? title : "", sizeof p->title);
  p->maxNameLength = maxNameLength;
  // Only the pointer is kept and every re-sort reads it, so the string must outlive the picker.
  p->preselected = preselected;
  p->callback = callback;
  Scan(p);
  return SetActiveScreen(&p->head);
}

void SortOrClose(Screen* picker, int32_t, intptr_t value) {
  FilePicker* p = reinterpret_cast<FilePicker*>(picker);
  if (value == 0) {
    CloseScreen(picker);
  } else if (value == 1 || value == 2) {
    p->sortMode = value == 1 ? 0 : 1;
    Scan(p);
  }
}

void PickFile(Screen* picker, int32_t, intptr_t index) {
  FilePicker* p = reinterpret_cast<FilePicker*>(picker);
  if (index < 0 || index >= p->list.count) return;
  const char* name = p->list.entries[index].name;
  // The terminator needs a byte too: a limit of 16 accepts 15 characters. A longer name leaves the
  // picker open.
  if (static_cast<int>(std::strlen(name)) >= p->maxNameLength) {
    AddErrorMessage(TXT_3a_namelong);
    return;
  }
  char chosen[FILE_ENTRY_NAME_SIZE];
  // The name lies in the picker's own list, so the callback gets a copy that does not depend on
  // the closing picker.
  CopyBounded(chosen, name, sizeof chosen);
  CloseScreen(picker);
  if (p->callback) p->callback(p->head.parent, chosen, static_cast<int>(index));
}
