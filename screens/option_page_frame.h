// The creation, the frame and the row places that the option pages share.
//
// A page record embeds its Screen as the first member named `head`. The
// page is created zeroed with its own update callback and HandleDefaultKeys
// (Enter, Esc, "Q" and "X" close it) and made the active screen. Every
// frame it runs its child (a dialog or file picker) and, with none open and
// the frame drawn, adds its rows; once closed it saves the settings and
// frees itself.
#pragma once
#include <new>

#include "ui/control_rows.h"
#include "base/game_clock.h"
#include "ui/screen.h"
#include "screens/settings_saver.h"

// Top of the first row of a page, screen units.
constexpr float OPTION_FIRST_ROW_Y = -0.65f;

// Top of row n of a page (1 the first), counted in row heights of the
// current layout.
inline float OptionRowY(int row) { return OPTION_FIRST_ROW_Y + (row - 1) * CurrentRowLayout->rowHeight; }

// Creates a zeroed page with the update callback under the parent, makes it
// the active screen and returns its Screen; null when memory runs out.
template <class Page>
Screen* CreateOptionPage(Screen* parent, ScreenUpdateFn update) {
  Page* page = new (std::nothrow) Page{};
  if (!page) return nullptr;
  InitScreen(&page->head, parent, update, HandleDefaultKeys);
  return SetActiveScreen(&page->head);
}

// One frame of a page. A closed page runs closing (when given), saves the
// settings ("cfg.txt" and "card_cfg.txt"), is freed, and null is returned.
// Otherwise its child runs; with a child open or nothing drawn this frame
// nothing more happens, else addRows adds the page's buttons. Returns the
// page while it lives.
template <class Page>
Screen* UpdateOptionPage(Screen* screen, void (*addRows)(Page*), void (*closing)(Page*) = nullptr) {
  Page* page = reinterpret_cast<Page*>(screen);
  if (!screen->alive) {
    if (closing) closing(page);
    SavePlayerSettings();
    delete page;
    return nullptr;
  }
  UpdateChildScreen(screen);
  if (screen->child || NoRender) return screen;
  addRows(page);
  return screen;
}
