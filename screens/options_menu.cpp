/*
 * Shows a column of page buttons and keeps one option page open as the menu's child. A click does
 * not open a page itself: SelectOptionsPage closes the present child and notes the wanted number
 * in `pageToOpen`, and UpdateOptionsMenu calls OpenOptionPage once the child is gone. As opening
 * resets that number to 0, a page that closes by itself takes the menu with it. The number of the
 * last page lives in the settings, so it also decides where the menu starts next time.
 */
#include "screens/options_menu.h"

#include <new>

#include "ui/button_list.h"
#include "base/config.h"
#include "ui/control_rows.h"
#include "app/frame_loop.h"
#include "base/language_texts.h"
#include "gfx/palette.h"
#include "race/game_state.h"
#include "screens/option_pages.h"

// A reference to the setting itself, so an assignment here changes CfgOptions directly.
int32_t& LastOptionsPage = CfgOptions;
int32_t OpenOptionsPage = 0;

namespace {

constexpr int LIGHT_YELLOW = 11, LIGHT_BLUE = 21;

struct PageButton {
  int page;
  const char* const* text;
  bool inReplay;  // offered while a replay plays
};

// The page buttons from the top.
const PageButton kPageButtons[] = {
    {OPTIONS_AUDIO, &TXT_3a_sel_audi, true},     {OPTIONS_SCREEN, &TXT_3a_sel_scrn, true},
    {OPTIONS_GRAPHICS, &TXT_3a_sel_grfx, true},  {OPTIONS_VIEW, &TXT_3a_sel_view, true},
    {OPTIONS_DISPLAY, &TXT_3a_sel_disp, true},   {OPTIONS_PLAYER, &TXT_3a_sel_plyr, false},
    {OPTIONS_CONTROLS, &TXT_3a_sel_cont, false}, {OPTIONS_HELP, &TXT_3a_sel_help, false},
    {OPTIONS_GAME, &TXT_3a_sel_game, true},      {OPTIONS_MISC, &TXT_3a_sel_misc, true},
};

constexpr float kButtonX0 = -0.95f, kButtonX1 = -0.75f;
constexpr float kFirstButtonY = -0.65f, kButtonHeight = 0.1f, kButtonGap = 0.02f;

bool ReplayPlays() { return GameState == GAME_REPLAY; }

// States the same rule as the `inReplay` column of kPageButtons; change both together.
bool OfferedInReplay(int page) { return page != OPTIONS_PLAYER && page != OPTIONS_CONTROLS && page != OPTIONS_HELP; }

Screen* CreatePage(OptionsMenu* menu, int page) {
  Screen* s = &menu->head;
  switch (page) {
    case OPTIONS_AUDIO: return CreateAudioOptions(s);
    case OPTIONS_GRAPHICS: return CreateGraphicsOptions(s);
    case OPTIONS_VIEW: return CreateViewOptions(s);
    case OPTIONS_PLAYER: return CreatePlayerOptions(s, 0);
    case OPTIONS_CONTROLS: return CreateControlsScreen(s, menu->nested);
    case OPTIONS_GAME: return CreateGameOptions(s);
    case OPTIONS_MISC: return CreateMiscOptions(s);
    case OPTIONS_HELP: return CreateDrivingHelpOptions(s);
    case OPTIONS_DISPLAY: return CreateDisplayOptions(s);
    case OPTIONS_SCREEN: return CreateScreenModeOptions(s);
    // A number outside 1 to 10, which a stored setting may hold, gives null, and OpenOptionPage
    // then sets `pageMissing`.
    default: return nullptr;
  }
}

void AddPageButtons(OptionsMenu* menu) {
  float y = kFirstButtonY;
  for (const PageButton& b : kPageButtons) {
    // A skipped button does not advance y, so the column has no holes. In a replay the Game button
    // is sixth, at -0.65 + 5 * 0.12 = -0.05, instead of ninth at 0.31.
    if (ReplayPlays() && !b.inReplay) continue;
    const Colour* colour = &Palette[b.page == LastOptionsPage ? LIGHT_YELLOW : LIGHT_BLUE];
    AddButton(&menu->head, kButtonX0, y, kButtonX1, y + kButtonHeight, b.page, *b.text, 0, 0, BUTTON_CLICK, colour,
              SelectOptionsPage);
    y += kButtonHeight + kButtonGap;
  }
  AddOkButton(&menu->head, 0, SelectOptionsPage);
}

}  // namespace

Screen* CreateOptionsMenu(Screen* parent, int nested) {
  OptionsMenu* menu = new (std::nothrow) OptionsMenu{};
  if (!menu) return nullptr;
  InitScreen(&menu->head, parent, UpdateOptionsMenu, HandleDefaultKeys);
  menu->nested = nested;
  int page = LastOptionsPage;
  if (ReplayPlays() && !OfferedInReplay(page)) {
    page = OPTIONS_AUDIO;
    LastOptionsPage = page;
  }
  OpenOptionsPage = page;
  menu->pageToOpen = page;
  return SetActiveScreen(&menu->head);
}

Screen* UpdateOptionsMenu(Screen* screen) {
  OptionsMenu* menu = reinterpret_cast<OptionsMenu*>(screen);
  UpdateChildScreen(screen);
  // A failed creation must stop further attempts here, since `pageToOpen` is already 0 and another
  // call would close the menu.
  if (!screen->child && !menu->pageMissing && screen->alive) {
    OpenOptionPage(screen);
    // Runs the new page at once, so it already appears in the frame that opened it.
    UpdateChildScreen(screen);
  }
  if (!screen->alive) {
    // A page still open when the menu itself is closed saves and goes too.
    if (Screen* page = screen->child) {
      // Clearing `alive` and running the page once sends it through its own closing path. This
      // must happen before the menu is deleted, because the page has the menu as its parent.
      page->alive = 0;
      UpdateChildScreen(screen);
    }
    OpenOptionsPage = 0;
    delete menu;
    return nullptr;
  }
  if (NoRender || (screen->child && screen->child->child)) return screen;
  AddPageButtons(menu);
  return screen;
}

void SelectOptionsPage(Screen* screen, int32_t, intptr_t page) {
  // LastOptionsPage is set before creation is tried, so the button of a page that failed to open
  // also does nothing.
  if (page == LastOptionsPage) return;
  OptionsMenu* menu = reinterpret_cast<OptionsMenu*>(screen);
  if (screen->child) CloseScreen(screen->child);
  menu->pageToOpen = static_cast<int32_t>(page);
  // Without this reset, the update would not try the new page after an earlier failure.
  menu->pageMissing = 0;
}

void OpenOptionPage(Screen* screen) {
  OptionsMenu* menu = reinterpret_cast<OptionsMenu*>(screen);
  int page = menu->pageToOpen;
  menu->pageToOpen = 0;
  if (page == 0) {
    CloseScreen(screen);
    return;
  }
  LastOptionsPage = page;
  OpenOptionsPage = page;
  if (!OpenChildScreen(screen, CreatePage(menu, page))) {
    // The page cannot be opened: the menu stays, active, with its buttons.
    menu->pageMissing = 1;
    SetActiveScreen(screen);
  }
}
