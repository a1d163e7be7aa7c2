/*
 * Lets the player choose, edit, create and delete the setup and the colours of a car, and shows
 * the result on a loaded car. PlayerChoice says which set is chosen: an index from 0 up is a set
 * built into the car, -1 a personal file found by name. The garage holds a working copy of both
 * sets; the Apply functions load it and pass it to the car, and the edit callbacks change it and
 * mark it dirty. Dirty sets reach the disk only when the player leaves or chooses something else,
 * so they must be saved before PlayerChoice changes.
 */
#include "screens/garage.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "ui/button_list.h"
#include "base/config.h"
#include "base/debug_log.h"
#include "ui/file_picker.h"
#include "base/language_texts.h"
#include "ui/message_dialog.h"
#include "ui/message_list.h"
#include "ui/modal_dialogs.h"
#include "race/player_choice.h"
#include "base/string_helpers.h"
#include "ui/key_state.h"
#include "gfx/display_mode_push.h"
#include "platform/files.h"
#include "race/race.h"
#include "screens/car_selection.h"
#include "vehicle/car.h"
#include "world/world.h"

// Lets functions that are given no screen, such as the join and reload ones, find the garage; they
// test it for null first.
GarageScreen* CurrentGarage = nullptr;
int32_t ForceDrawFlag = 0;

namespace {

// The driver figure the car carries: the player's figure when shown, else none.
int DriverFigure(const GarageScreen* g) { return g->driverShown ? CfgHumanIndex : -1; }

// Car "abc", name "race" and extension "set" give data\settings\abc_race.set. The car code comes
// from PlayerChoice, so the path of a set can only be built while its own car is still selected.
void PersonalPath(char* out, int size, const char* name, const char* extension) {
  std::snprintf(out, size, "data\\settings\\%s_%s.%s", PlayerChoice.selectedCar, name, extension);
}

// The refusal of an edit of a built-in set: how to get a personal one.
void RefuseBuiltinSetupEdit(GarageScreen* g) {
  ShowMessage(&g->head, g->setupFiles.count == 0 ? TXT_3a_newbtset : TXT_3a_selplset);
}
void RefuseBuiltinColoursEdit(GarageScreen* g) {
  ShowMessage(&g->head, g->colourFiles.count == 0 ? TXT_3a_newbtcol : TXT_3a_selplcol);
}

// Refills the list with the chosen car's personal files and cuts the car code and underscore off
// each entry, leaving the bare name that PersonalPath takes. With car "abc" the prefix is 4 long,
// so "abc_race" becomes "race". An entry shorter than the prefix becomes an empty name.
void ScanPersonal(FileList* list, const char* extension) {
  char pattern[96];
  std::snprintf(pattern, sizeof pattern, "data\\settings\\%s_*.%s", PlayerChoice.selectedCar, extension);
  list->Clear();
  list->Scan(pattern, 1, FILE_ENTRY_NAME_SIZE);
  const size_t prefix = std::strlen(PlayerChoice.selectedCar) + 1;
  for (int i = 0; i < list->count; ++i) {
    char* name = list->entries[i].name;
    const size_t length = std::strlen(name);
    if (length >= prefix)
      std::memmove(name, name + prefix, length - prefix + 1);
    else
      name[0] = 0;
  }
}

// The car drives its own copy of the setup: while the player's own setup
// is chosen (index -1) the garage's edited copy goes into the car and comes
// back held to the car's limits; a built-in setup is applied as it is.
void ApplyOwnSetup(GarageScreen* g) {
  Car* car = g->car;
  const bool own = car->setupIndex == -1;
  if (own) car->setup = g->setup;
  car->ApplySetup();
  if (own) g->setup = car->setup;
}

void RebuildModel(Car* car) {
  car->FreeModel();
  car->BuildModel();
}

}  // namespace

void ScanGarageFiles(GarageScreen* g) {
  ScanPersonal(&g->setupFiles, "set");
  ScanPersonal(&g->colourFiles, "col");
}

// Loads the chosen setup into the garage's copy, then gives it to the car; without a car only the
// copy is filled. A built-in index is held to the sets the car has, so 5 with three sets becomes
// 2, and the corrected index goes back to PlayerChoice. Here the car's set is copied to the
// garage; for a personal setup the copy goes the other way, through ApplyOwnSetup.
void ApplyGarageSetup(GarageScreen* g) {
  LoadSelectedSetup(&g->setup, PlayerChoice.selectedCar, PlayerChoice.setupName, &PlayerChoice.setupIndex);
  Car* car = g->car;
  if (!car) return;
  car->driverFigure = DriverFigure(g);
  if (PlayerChoice.setupIndex >= 0 || car->setupCount <= 0) {
    int index = PlayerChoice.setupIndex;
    if (index > car->setupCount - 1) index = car->setupCount - 1;
    if (index < 0) index = 0;
    PlayerChoice.setupIndex = index;
    if (car->setupCount <= 0) return;
    car->setupIndex = index;
    car->setup = car->setups[index].setup;
    car->ApplySetup();
    g->setup = car->setup;
    return;
  }
  // Reached only with a negative index and at least one built-in setup, so setups[0] below exists.
  car->setupIndex = -1;
  // A personal setup may come without gear ratios. They are filled in from the first built-in
  // setup before the setup is applied, and the file is written again at once so that it holds them
  // from then on.
  const bool gearsUnset = g->setup.gears[0] == SETUP_GEARS_UNSET;
  if (gearsUnset) std::memcpy(g->setup.gears, car->setups[0].setup.gears, sizeof g->setup.gears);
  ApplyOwnSetup(g);
  if (gearsUnset) {
    char path[160];
    PersonalPath(path, sizeof path, PlayerChoice.setupName, "set");
    if (CarSetup::Save(&g->setup, path)) AddSystemMessage(TXT_3a_saveupdt);
    g->setupDirty = 0;
  }
}

// Loads the chosen colours and points the car at them. For a personal set the car points straight
// at the garage's copy, so edits reach it without copying, and the garage must outlive that use.
// For a built-in set it points into its own list and the garage receives a copy, which leaves the
// original intact for undoing a refused edit. A car with no built-in sets returns before the model
// is rebuilt.
void ApplyGarageColours(GarageScreen* g) {
  LoadSelectedColours(&g->colours, PlayerChoice.selectedCar, PlayerChoice.coloursName, &PlayerChoice.coloursIndex);
  Car* car = g->car;
  if (!car) return;
  if (PlayerChoice.coloursIndex < 0 && car->colourCount > 0) {
    car->colourIndex = -1;
    car->colours = &g->colours;
  } else {
    int index = PlayerChoice.coloursIndex;
    if (index > car->colourCount - 1) index = car->colourCount - 1;
    if (index < 0) index = 0;
    PlayerChoice.coloursIndex = index;
    if (car->colourCount <= 0) return;
    car->colourIndex = index;
    car->colours = &car->colourSets[index];
    g->colours = *car->colours;
  }
  RebuildModel(car);
}

// Replaces the garage's car. The setup and colours in the garage's copy are handed to Load, so
// they must be filled beforehand. If loading fails, or the car lacks a setup or colours, the
// garage is left with no car at all, which is why the callbacks test g->car before using it.
void LoadGarageCar(GarageScreen* g, const char* carCode) {
  char code[32];
  CopyBounded(code, carCode, sizeof code);
  char path[64];
  std::snprintf(path, sizeof path, "data\\veh\\%s.veh", code);
  WriteDebugLog(path);
  // The ninth byte stays zero and ends a plate that uses all eight characters.
  char plate[9] = {};
  std::memcpy(plate, CfgPlate, 8);
  // Red goes in the lowest byte: r 1, g 2, b 3 give 0x030201.
  const uint32_t helmet = static_cast<uint32_t>(CfgLidColour.r) | static_cast<uint32_t>(CfgLidColour.g) << 8 |
                          static_cast<uint32_t>(CfgLidColour.b) << 16;
  Car* car = new Car();
  const int loaded = car->Load(path, code, CfgSwapSide, DriverFigure(g), PlayerChoice.setupIndex, &g->setup,
                               PlayerChoice.coloursIndex, &g->colours, plate, 0, helmet, CfgLidTex);
  CopyBounded(g->loadedCar, code, sizeof g->loadedCar);
  delete g->car;
  g->car = nullptr;
  g->setupScroll = 0;
  g->coloursScroll = 0;
  if (!loaded || !car->hasSetup || !car->colours) {
    delete car;
    return;
  }
  g->car = car;
  // Load may have settled on another setup than the one asked for, so index and values are taken
  // back from the car.
  PlayerChoice.setupIndex = car->setupIndex;
  g->setup = car->setup;
  // The car may be using the garage's own colours, and then there is nothing to copy.
  if (car->colours != &g->colours) g->colours = *car->colours;
  ScanGarageFiles(g);
}

// Writes the edits of a personal setup to its file, found through PlayerChoice, so call it before
// the index, name or car there changes. A built-in choice is not written. The flag is cleared in
// either case.
void SaveSetupIfDirty(GarageScreen* g) {
  if (PlayerChoice.setupIndex == -1 && g->setupDirty) {
    char path[160];
    PersonalPath(path, sizeof path, PlayerChoice.setupName, "set");
    if (CarSetup::Save(&g->setup, path)) AddSystemMessage(TXT_3a_savedset);
  }
  g->setupDirty = 0;
}

// Works like SaveSetupIfDirty, with the same need to run before PlayerChoice changes.
void SaveColoursIfDirty(GarageScreen* g) {
  if (PlayerChoice.coloursIndex == -1 && g->coloursDirty) {
    char path[160];
    PersonalPath(path, sizeof path, PlayerChoice.coloursName, "col");
    if (g->colours.Save(path)) AddSystemMessage(TXT_3a_savedcol);
  }
  g->coloursDirty = 0;
}

Screen* CreateGarage(Screen* parent, int firstStartMode) {
  GarageScreen* g = new (std::nothrow) GarageScreen{};
  if (!g) return nullptr;
  CurrentGarage = g;
  InitScreen(&g->head, parent, UpdateGarage, GarageInput);
  g->firstStartMode = firstStartMode;
  g->viewAngle = GARAGE_START_ANGLE;
  g->viewAngle2 = GARAGE_SECOND_ANGLE;
  PushDisplayMode(1);
  g->rotation = 0;
  // The order matters: with no car yet, the two Apply calls only fill the garage's copies, and
  // LoadGarageCar then passes those to the new car.
  ScanGarageFiles(g);
  ApplyGarageSetup(g);
  ApplyGarageColours(g);
  LoadGarageCar(g, PlayerChoice.selectedCar);
  SetActiveScreen(&g->head);
  // Without a usable car the sets are zeroed and car selection opens at once, through the same
  // action as its button.
  if (!g->car) {
    PlayerChoice.setupIndex = 0;
    std::memset(&g->setup, 0, sizeof g->setup);
    std::memset(&g->colours, 0, sizeof g->colours);
    GarageAction(&g->head, 0, 1);
  }
  return &g->head;
}

// Both saves come before the new code is stored, since PersonalPath would otherwise write the old
// car's sets under the new car's name. The request is ignored unless the screen is the current
// garage.
void SelectGarageCar(Screen* screen, const char* carCode) {
  if (!screen || screen != &CurrentGarage->head) return;
  SaveSetupIfDirty(CurrentGarage);
  SaveColoursIfDirty(CurrentGarage);
  CopyBounded(PlayerChoice.selectedCar, carCode, sizeof PlayerChoice.selectedCar);
}

void ReloadGarageCar() {
  if (CurrentGarage && CurrentGarage->car) CurrentGarage->car->BuildModel();
}

// The wait starts in GarageAction when a local player leaves the garage during a race. It ends
// either with CloseGarageAfterJoin, which closes the screen, or with ClearGarageJoinWait, which
// keeps the garage open and lets input through again.
bool IsGarageAwaitingJoin() { return CurrentGarage && CurrentGarage->waitingForJoin; }

void CloseGarageAfterJoin() {
  if (IsGarageAwaitingJoin()) CloseScreen(&CurrentGarage->head);
}

void ClearGarageJoinWait() {
  if (IsGarageAwaitingJoin()) CurrentGarage->waitingForJoin = 0;
}

// Id 0 leaves, 1 opens car selection, and 2 to 4 set the rotation to 0, 1 or 2. With Shift and
// Ctrl held, 2 to 4 instead stop the rotation and pick a fixed view: id 3 gives angle 0x2000.
void GarageAction(Screen* screen, int32_t, intptr_t id) {
  GarageScreen* g = reinterpret_cast<GarageScreen*>(screen);
  if (id == 0) {
    SaveSetupIfDirty(g);
    SaveColoursIfDirty(g);
    Race* race = CurrentRace;
    PlayerSlot* local = race ? race->FindLocalPlayer() : nullptr;
    if (!local) {
      CloseScreen(screen);
      return;
    }
    // In a race the car is sent first and the screen stays open; GarageInput drops all input
    // meanwhile.
    g->waitingForJoin = 1;
    local->SendCar(0);
    return;
  }
  if (id == 1) {
    OpenChildScreen(screen, CreateCarSelection(screen));
    return;
  }
  if (id < 2 || id > 4) return;
  if (ShiftHeld && CtrlHeld) {
    static const uint16_t views[3] = {0, 0x2000, 0xE000};
    g->rotation = 0;
    g->viewAngle = views[id - 2];
    return;
  }
  g->rotation = static_cast<int32_t>(id - 2);
}

void GarageInput(Screen* screen, int32_t kind, void* data) {
  GarageScreen* g = reinterpret_cast<GarageScreen*>(screen);
  if (g->waitingForJoin) return;
  if (kind == INPUT_MOUSE) {
    HandleButtonMouse(screen, static_cast<MouseState*>(data));
    return;
  }
  // During the first start keys do nothing here, while the mouse branch above still serves the
  // buttons.
  if (kind != INPUT_KEY || g->firstStartMode) return;
  int32_t key = *static_cast<int32_t*>(data);
  if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
  // Enter, Escape, Q and X go through GarageAction rather than the default keys, so that dirty
  // sets are saved and a race gets the car.
  if (key == 13 || key == 27 || key == 'Q' || key == 'X') {
    GarageAction(screen, 0, 0);
    return;
  }
  HandleDefaultKeys(screen, kind, data);
}

// --- Choosing sets -----------------------------------------------------------

void PickBuiltinSetup(Screen* screen, int32_t, intptr_t index) {
  // Saving comes first because it needs the old index and name. The index need not be checked
  // here, as ApplyGarageSetup limits it.
  GarageScreen* g = reinterpret_cast<GarageScreen*>(screen);
  SaveSetupIfDirty(g);
  g->setupChanged = 1;
  PlayerChoice.setupIndex = static_cast<int32_t>(index);
  PlayerChoice.setupName[0] = 0;
  ApplyGarageSetup(g);
}

void PickPersonalSetup(Screen* screen, int32_t, intptr_t row) {
  GarageScreen* g = reinterpret_cast<GarageScreen*>(screen);
  if (row < 0 || row >= g->setupFiles.count) return;
  const char* name = g->setupFiles.entries[row].name;
  // A name that does not fit is refused, not shortened, since a shortened name would lead to a
  // different file.
  if (std::strlen(name) >= SETUP_NAME_SIZE) {
    ShowMessage(screen, TXT_3a_namelong);
    return;
  }
  SaveSetupIfDirty(g);
  g->setupChanged = 1;
  PlayerChoice.setupIndex = -1;
  CopyBounded(PlayerChoice.setupName, name, sizeof PlayerChoice.setupName);
  ApplyGarageSetup(g);
}

void PickBuiltinColours(Screen* screen, int32_t, intptr_t index) {
  GarageScreen* g = reinterpret_cast<GarageScreen*>(screen);
  SaveColoursIfDirty(g);
  g->coloursChanged = 1;
  PlayerChoice.coloursIndex = static_cast<int32_t>(index);
  PlayerChoice.coloursName[0] = 0;
  ApplyGarageColours(g);
}

void PickPersonalColours(Screen* screen, int32_t, intptr_t row) {
  GarageScreen* g = reinterpret_cast<GarageScreen*>(screen);
  if (row < 0 || row >= g->colourFiles.count) return;
  const char* name = g->colourFiles.entries[row].name;
  if (std::strlen(name) >= COLOUR_CONFIG_NAME_SIZE) {
    ShowMessage(screen, TXT_3a_namelong);
    return;
  }
  SaveColoursIfDirty(g);
  g->coloursChanged = 1;
  PlayerChoice.coloursIndex = -1;
  CopyBounded(PlayerChoice.coloursName, name, sizeof PlayerChoice.coloursName);
  ApplyGarageColours(g);
}

void NewSetup(Screen* screen, int32_t, intptr_t) {
  GarageScreen* g = reinterpret_cast<GarageScreen*>(screen);
  if (g->setupFiles.count >= GARAGE_MAX_PERSONAL_SETS) {
    ShowMessage(screen, TXT_3a_max_sets);
    return;
  }
  AskText(screen, CreateSetupNamed, TXT_3a_namenset, SETUP_NAME_SIZE, 0, nullptr, 0, 1);
}

void NewColours(Screen* screen, int32_t, intptr_t) {
  GarageScreen* g = reinterpret_cast<GarageScreen*>(screen);
  if (g->colourFiles.count >= GARAGE_MAX_PERSONAL_SETS) {
    ShowMessage(screen, TXT_3a_max_cols);
    return;
  }
  AskText(screen, CreateColoursNamed, TXT_3a_namencol, COLOUR_CONFIG_NAME_SIZE, 0, nullptr, 0, 1);
}

// Stores the setup now shown under the new name, so a new set starts as a copy of the current one.
// Pending edits go to the old file first, while PlayerChoice still names it. The new file must be
// written before ApplyGarageSetup, which loads the choice by name, and the rescan then brings it
// into the list.
void CreateSetupNamed(Screen* screen, const char* name, int) {
  GarageScreen* g = reinterpret_cast<GarageScreen*>(screen);
  if (!name || !name[0]) {
    ShowMessage(screen, TXT_3a_setnonam);
    return;
  }
  SaveSetupIfDirty(g);
  char path[160];
  PersonalPath(path, sizeof path, name, "set");
  CarSetup::Save(&g->setup, path);
  PlayerChoice.setupIndex = -1;
  CopyBounded(PlayerChoice.setupName, name, sizeof PlayerChoice.setupName);
  g->setupScroll = 0;
  if (g->infoPage < 2) g->infoPage = 2;
  ApplyGarageSetup(g);
  ScanGarageFiles(g);
}

// Follows the same order as CreateSetupNamed: old edits saved, new file written, then chosen,
// applied and listed.
void CreateColoursNamed(Screen* screen, const char* name, int) {
  GarageScreen* g = reinterpret_cast<GarageScreen*>(screen);
  if (!name || !name[0]) {
    ShowMessage(screen, TXT_3a_colnonam);
    return;
  }
  SaveColoursIfDirty(g);
  char path[160];
  PersonalPath(path, sizeof path, name, "col");
  g->colours.Save(path);
  PlayerChoice.coloursIndex = -1;
  CopyBounded(PlayerChoice.coloursName, name, sizeof PlayerChoice.coloursName);
  g->coloursScroll = 0;
  g->infoPage = 1;
  ApplyGarageColours(g);
  ScanGarageFiles(g);
}

namespace {

// Removes the chosen personal file and falls back to built-in setup 0. If the file cannot be
// deleted, the choice and any unsaved edits stay as they were. Otherwise the edits go with the
// file, so the dirty flag is cleared.
void SetupDeleteAnswered(Screen* screen, int, int) {
  GarageScreen* g = reinterpret_cast<GarageScreen*>(screen);
  char path[160];
  PersonalPath(path, sizeof path, PlayerChoice.setupName, "set");
  if (!DeleteFileA(path)) {
    ShowMessage(screen, TXT_3a_setnodel);
    return;
  }
  g->setupScroll = 0;
  g->setupChanged = 1;
  g->setupDirty = 0;
  PlayerChoice.setupIndex = 0;
  PlayerChoice.setupName[0] = 0;
  ApplyGarageSetup(g);
  ScanGarageFiles(g);
}

void ColoursDeleteAnswered(Screen* screen, int, int) {
  GarageScreen* g = reinterpret_cast<GarageScreen*>(screen);
  char path[160];
  PersonalPath(path, sizeof path, PlayerChoice.coloursName, "col");
  if (!DeleteFileA(path)) {
    ShowMessage(screen, TXT_3a_colnodel);
    return;
  }
  g->coloursScroll = 0;
  g->coloursChanged = 1;
  g->coloursDirty = 0;
  PlayerChoice.coloursIndex = 0;
  PlayerChoice.coloursName[0] = 0;
  ApplyGarageColours(g);
  ScanGarageFiles(g);
}

}  // namespace

void DeleteSetup(Screen* screen, int32_t, intptr_t) {
  if (PlayerChoice.setupIndex != -1) return;
  AskYesNo(screen, SetupDeleteAnswered, TXT_3a_deletset, PlayerChoice.setupName, 0, 0);
}

void DeleteColours(Screen* screen, int32_t, intptr_t) {
  if (PlayerChoice.coloursIndex != -1) return;
  AskYesNo(screen, ColoursDeleteAnswered, TXT_3a_deletcol, PlayerChoice.coloursName, 0, 0);
}

// Edits stay in memory until a save, so applying the choice again brings back the values last
// stored.
void UndoSetup(Screen* screen, int32_t, intptr_t) {
  GarageScreen* g = reinterpret_cast<GarageScreen*>(screen);
  if (!g->setupDirty) return;
  ApplyGarageSetup(g);
  g->setupDirty = 0;
}

void UndoColours(Screen* screen, int32_t, intptr_t) {
  GarageScreen* g = reinterpret_cast<GarageScreen*>(screen);
  if (!g->coloursDirty) return;
  ApplyGarageColours(g);
  g->coloursDirty = 0;
}

// --- Other controls ----------------------------------------------------------

void SetDriverShown(Screen* screen, int32_t, intptr_t shown) {
  GarageScreen* g = reinterpret_cast<GarageScreen*>(screen);
  const int32_t value = shown ? 1 : 0;
  if (value == g->driverShown) return;
  g->driverShown = value;
  if (!g->car) return;
  g->car->driverFigure = DriverFigure(g);
  ApplyOwnSetup(g);
}

void SetForceDraw(Screen*, int32_t, intptr_t on) { ForceDrawFlag = on ? 1 : 0; }

void DropGarageCar(Screen* screen, int32_t, intptr_t) {
  GarageScreen* g = reinterpret_cast<GarageScreen*>(screen);
  if (!g->car) return;
  g->car->SetPosition(&ZeroVector);
  g->car->PlaceOnNoGround(0.0f);
}

// --- The car information panel's callbacks ------------------------------------

void SetInfoPage(Screen* screen, int32_t, intptr_t page) {
  reinterpret_cast<GarageScreen*>(screen)->infoPage = static_cast<int32_t>(page);
}

// The control has already changed the garage's copy when this runs. For a built-in setup the
// change is therefore taken back from the car's copy; for a personal one it is marked and applied,
// and comes back within the car's limits.
void OnSetupEdited(Screen* screen, int32_t, intptr_t) {
  GarageScreen* g = reinterpret_cast<GarageScreen*>(screen);
  if (!g->car) return;
  if (PlayerChoice.setupIndex != -1) {
    RefuseBuiltinSetupEdit(g);
    g->setup = g->car->setup;
    return;
  }
  g->setupDirty = 1;
  g->setupChanged = 1;
  ApplyOwnSetup(g);
}

namespace {

// Refuses and restores like OnSetupEdited. A personal edit is already in the colours the car
// points at, so only the rebuild has to be arranged.
void ColoursEdited(GarageScreen* g, int32_t* countdown) {
  if (!g->car) return;
  if (PlayerChoice.coloursIndex != -1) {
    RefuseBuiltinColoursEdit(g);
    g->colours = *g->car->colours;
    return;
  }
  g->coloursDirty = 1;
  g->coloursChanged = 1;
  // A countdown already running is not started again, so a stream of edits cannot keep putting the
  // rebuild off.
  if (*countdown == 0) *countdown = 8;
}

}  // namespace

void OnColoursEdited(Screen* screen, int32_t, intptr_t) {
  GarageScreen* g = reinterpret_cast<GarageScreen*>(screen);
  ColoursEdited(g, &g->rebuildCountdown);
}

// Wheel colours have a countdown of their own, so editing them does not start the one used for the
// other colours.
void OnWheelColoursEdited(Screen* screen, int32_t, intptr_t) {
  GarageScreen* g = reinterpret_cast<GarageScreen*>(screen);
  ColoursEdited(g, &g->wheelCountdown);
}

// The low bit of which gives the direction and the next the axle: 0 and 1 step the front tyres
// down and up, 2 and 3 the rear. Stepping past an end wraps round, so with a range of 0 to 3,
// going up from 3 gives 0. The refusal comes before the setup is touched, so nothing needs
// restoring.
void StepTyreType(Screen* screen, int32_t, intptr_t which) {
  GarageScreen* g = reinterpret_cast<GarageScreen*>(screen);
  if (!g->car) return;
  if (PlayerChoice.setupIndex != -1) {
    RefuseBuiltinSetupEdit(g);
    return;
  }
  int low = 0, high = 0;
  g->car->GetTyreTypeRange(&low, &high);
  SetupAxle& axle = which < 2 ? g->setup.front : g->setup.rear;
  int type = axle.tyreType + ((which & 1) ? 1 : -1);
  if (type < low) type = high;
  if (type > high) type = low;
  axle.tyreType = type;
  g->setupDirty = 1;
  g->setupChanged = 1;
  ApplyOwnSetup(g);
}

// Passengers are packed two bits to a place. The low two bits of code are the new value and the
// next two the place: code 6 puts value 2 in place 1, so shift is 2 and passengers 1 becomes 9.
// The other places keep their bits.
void SetPassenger(Screen* screen, int32_t, intptr_t code) {
  GarageScreen* g = reinterpret_cast<GarageScreen*>(screen);
  if (!g->car) return;
  if (PlayerChoice.setupIndex != -1) {
    RefuseBuiltinSetupEdit(g);
    return;
  }
  const int shift = static_cast<int>((code >> 2) & 3) * 2;
  g->setup.passengers = static_cast<uint8_t>((g->setup.passengers & ~(3 << shift)) | ((code & 3) << shift));
  g->setupDirty = 1;
  g->setupChanged = 1;
  g->car->FreeOccupantAnims();
  ApplyOwnSetup(g);
}

void SelectSkin(Screen* screen, int32_t, intptr_t) {
  GarageScreen* g = reinterpret_cast<GarageScreen*>(screen);
  const char* code = PlayerChoice.selectedCar;
  // The file pattern uses the first two characters of the car code, so a shorter code is turned
  // away.
  if (std::strlen(code) < 2) {
    AddSystemMessage(TXT_3a_carninvl);
    return;
  }
  if (PlayerChoice.coloursIndex != -1) {
    RefuseBuiltinColoursEdit(g);
    return;
  }
  // Static, so the text is still there after this call returns and the picker is open.
  static char pattern[64];
  std::snprintf(pattern, sizeof pattern, "data\\skins\\%c%c*.jpg", code[0], code[1]);
  OpenChildScreen(screen, CreateFilePicker(screen, OnSkinPicked, pattern, TXT_3a_sel_skin, 16, nullptr));
}

// Writes the picked name into the colours the car points at. SelectSkin opens the picker only for
// a personal set, so these are the garage's own copy and not a built-in set.
void OnSkinPicked(Screen* screen, const char* name, int) {
  GarageScreen* g = reinterpret_cast<GarageScreen*>(screen);
  if (!g->car || !g->car->colours) return;
  ColourConfig* current = g->car->colours;
  std::memset(current->name, 0, sizeof current->name);
  const size_t length = std::strlen(name);
  // The field was zeroed first, so a short name is followed by zeros; one that fills the field has
  // no zero at its end.
  std::memcpy(current->name, name, length < sizeof current->name ? length : sizeof current->name);
  g->coloursDirty = 1;
  g->coloursChanged = 1;
  // Starts at 1, not the 8 used for colour edits, so the new skin has a shorter wait.
  if (g->rebuildCountdown == 0) g->rebuildCountdown = 1;
}
