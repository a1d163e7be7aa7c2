/*
 * Leads a new player through a fixed chain of child screens by keeping a step number and a pending
 * move. A button click reaches FirstStartMove, which records the move and closes the child; the
 * next FirstStartStep applies it and opens the following screen. Stepping past either end deletes
 * the sequence and returns the main menu or the credits in its place.
 */
#include "screens/first_start.h"

#include <new>

#include "base/game_clock.h"
#include "base/language_texts.h"
#include "input/game_controllers.h"
#include "screens/credits_screen.h"
#include "screens/garage.h"
#include "screens/help_screen.h"
#include "screens/main_menu.h"
#include "screens/option_pages.h"
#include "screens/settings_saver.h"
#include "sound/radio_channels.h"
#include "ui/control_rows.h"
#include "world/world.h"

namespace {

Screen* OpenStep(FirstStartSequence* sequence) {
  Screen* screen = &sequence->head;
  switch (sequence->step) {
    case 0:
      return CreatePlayerOptions(screen, 1);
    case 1:
      return CreateGarage(screen, 1);
    case 2:
      return CreateControlsScreen(screen, 1);
    default:
      return CreateHelpScreen(screen, TXT_3a_fivetips, FIRST_START_TIPS_SECTION, 1);
  }
}

Screen* FirstStartStep(Screen* screen) {
  FirstStartSequence* sequence = reinterpret_cast<FirstStartSequence*>(screen);
  // The move is cleared once applied, so one click changes the step once.
  if (sequence->move) {
    sequence->step += sequence->move;
    sequence->move = 0;
    if (sequence->step >= FIRST_START_STEPS) {
      // The new screen gets the sequence's own parent, because the sequence is deleted before the
      // return.
      Screen* menu = CreateMainMenu(screen->parent);
      SavePlayerSettings();
      SaveCalibration();
      delete sequence;
      return menu;
    }
    if (sequence->step < 0) {
      delete CurrentWorld;
      CurrentWorld = nullptr;
      Screen* credits = CreateCreditsScreen(screen->parent);
      delete sequence;
      return credits;
    }
    OpenChildScreen(screen, OpenStep(sequence));
  }
  if (!screen->alive) {
    delete sequence;
    return nullptr;
  }
  UpdateChildScreen(screen);
  // The buttons are left out while the step screen has a child of its own; FirstStartMove refuses
  // clicks then as well.
  if (screen->child && !screen->child->child && !NoRender) {
    AddBackButton(screen, 0, FirstStartMove, sequence->step == 0 ? TXT_3a_exit_btn : nullptr);
    AddGoButton(screen, 1, FirstStartMove, sequence->step == FIRST_START_STEPS - 1 ? nullptr : TXT_3a_next_btn);
  }
  PickRadioTrack();
  return screen;
}

}  // namespace

void FirstStartMove(Screen* screen, int32_t, intptr_t id) {
  FirstStartSequence* sequence = reinterpret_cast<FirstStartSequence*>(screen);
  if (!screen->child || screen->child->child) return;
  sequence->move = id == 1 ? 1 : -1;
  CloseScreen(screen->child);
  UpdateChildScreen(screen);
}

Screen* CreateFirstStart(Screen* parent) {
  // The braces zero step and move, so OpenStep below starts with the player page.
  FirstStartSequence* sequence = new (std::nothrow) FirstStartSequence{};
  if (!sequence) return nullptr;
  InitScreen(&sequence->head, parent, FirstStartStep, HandleCloseKeys);
  SetActiveScreen(&sequence->head);
  OpenChildScreen(&sequence->head, OpenStep(sequence));
  return &sequence->head;
}
