// The garage: where the player chooses the car to drive and prepares it.
//
// It shows the chosen car turning in the middle of the screen, its colour
// schemes at the left (built-in colour sets or personal colour files with a
// skin picture), its setups at the right (built-in setups or personal setup
// files), whether the driver sits in the car, and the car information panel
// with the detailed settings. It is opened as a child of the race setup
// screen and by the first-start sequence in a reduced form. Leaving it with
// OK saves what was changed and, when the race has a local player, sends
// the car to the host and waits for the answer.
//
// Personal files: setups "data\settings\<car>_<name>.set", colour sets
// "data\settings\<car>_<name>.col"; skins "data\skins\<first two characters
// of the car code>*.jpg".
//
// The choice itself lives in PlayerChoice (saved in "cfg.txt"):
// selectedCar, setupIndex (-1 the personal setup setupName, else a built-in
// setup), setupName, coloursIndex and coloursName in the same way.
#pragma once
#include <cstdint>

#include "base/file_list.h"
#include "ui/screen.h"
#include "gfx/colour_config.h"
#include "screens/car_preview_frame.h"
#include "vehicle/car_setup.h"

class Car;

constexpr int GARAGE_MAX_PERSONAL_SETS = 256;  // personal setups (or colour sets) per car
constexpr int GARAGE_SETUP_ROWS = 16;          // rows of the setup column
constexpr uint16_t GARAGE_START_ANGLE = 0xC000;
constexpr int16_t GARAGE_SECOND_ANGLE = static_cast<int16_t>(0xC38E);

struct GarageScreen {
  Screen head;               // UpdateGarage, GarageInput
  uint16_t viewAngle;        // turn of the car, 65536 per turn
  int16_t viewAngle2;        // the second view angle of the preview (fixed)
  char loadedCar[32];        // code of the car shown; a different selectedCar is loaded
  int32_t rotation;          // 0 still, 1 turning forwards, 2 backwards
  int32_t infoPage;          // page of the car information panel, 0 to 9
  int32_t setupDirty;        // the personal setup was changed and not saved
  int32_t setupChanged;      // the setup choice or content changed while open
  int32_t coloursDirty;      // the personal colour set was changed and not saved
  int32_t coloursChanged;    // the colour choice or content changed
  int32_t firstStartMode;    // the reduced form of the first-start sequence
  int32_t driverShown;       // 1 the driver sits in the car ("In")
  int32_t rebuildCountdown;  // frames until the model is rebuilt after a colour or skin change
  int32_t wheelCountdown;    // frames until the wheel geometry follows a wheel colour change
  int32_t waitingForJoin;    // OK sent the car to the host; waiting for the answer
  int32_t setupScroll;       // first row of the setup list shown
  int32_t coloursScroll;     // first row of the personal colour sets shown
  FileList setupFiles;       // the car's personal setups, newest first, names without "<car>_"
  FileList colourFiles;      // the car's personal colour sets, the same way
  CarSetup setup;            // the setup being edited
  ColourConfig colours;      // the colour set being edited
  Car* car;                  // the preview car, null when none is loaded
};

// The garage while it is open, else null.
extern GarageScreen* CurrentGarage;

// The garage's "Force" choice, read by the car drawing; 0 once the garage closes.
extern int32_t ForceDrawFlag;

// Where the turning car shows whole, at every angle: between the colour
// column and the information panel's tabs, above the panel's text.
extern const ScreenFrame GarageCarFrame;

// Creates the garage as the parent's child (firstStartMode non-zero for the
// first-start sequence), pushes display mode 1, reads the chosen setup and
// colour set, loads the chosen car and makes the garage active. Without a
// car the choice falls back to built-in setup 0 and the car selection
// opens at once. Returns the garage (null when it cannot be allocated).
Screen* CreateGarage(Screen* parent, int firstStartMode);

// The update callback. Once closed: the preview car freed, ForceDrawFlag
// 0, the display mode popped, the choice saved to "cfg.txt" (not in the
// first-start form), null returned. Otherwise runs the child; without one
// it loads a newly chosen car, counts down the model rebuilds, builds the
// colour column, the driver / force / turning controls, the car
// information panel and the setup column, turns and draws the car.
Screen* UpdateGarage(Screen* screen);

// The input callback: nothing while waiting for the host; mouse events go
// to the buttons; in the first-start form keys are ignored; otherwise
// Enter, Esc, "Q" and "X" are OK and "/", "T", "H" act as on every screen.
void GarageInput(Screen* screen, int32_t kind, void* data);

// Id 0 OK (saves what is dirty; with a local player in the race sends the
// car and waits, else closes), id 1 opens the car selection as child, ids 2
// to 4 stop / turn forwards / turn backwards (with Shift and Ctrl held: a
// fixed view of 0, 0x2000 or 0xE000 and no turning).
void GarageAction(Screen* screen, int32_t ignored, intptr_t id);

// When the screen is the open garage: saves a dirty setup and colour set,
// then copies the code into the chosen car (the next update loads it).
void SelectGarageCar(Screen* screen, const char* carCode);

// After a display device reset: rebuilds the model of the open garage's car.
void ReloadGarageCar();

// True when the garage is open and waiting for the host to take the car.
bool IsGarageAwaitingJoin();
// The host took the car: a waiting garage closes.
void CloseGarageAfterJoin();
// The host refused the car: a waiting garage is usable again.
void ClearGarageJoinWait();

// The setup and colour choices (click callbacks, id = built-in index or
// the row in the personal list).
void PickBuiltinSetup(Screen* screen, int32_t ignored, intptr_t index);
void PickPersonalSetup(Screen* screen, int32_t ignored, intptr_t row);
void PickBuiltinColours(Screen* screen, int32_t ignored, intptr_t index);
void PickPersonalColours(Screen* screen, int32_t ignored, intptr_t row);
// "New setup" / "New colours": refused at 256 personal sets, else the name
// entry; its result writes the edited set under the new name and chooses it
// (an empty name is refused, an existing file of that name overwritten).
void NewSetup(Screen* screen, int32_t ignored, intptr_t unused);
void NewColours(Screen* screen, int32_t ignored, intptr_t unused);
void CreateSetupNamed(Screen* screen, const char* name, int unused);
void CreateColoursNamed(Screen* screen, const char* name, int unused);
// "Delete": asks, then removes the chosen personal file and falls back to
// built-in set 0; a file that cannot be removed is reported and kept.
void DeleteSetup(Screen* screen, int32_t ignored, intptr_t unused);
void DeleteColours(Screen* screen, int32_t ignored, intptr_t unused);
// "Undo": reads the chosen personal file again.
void UndoSetup(Screen* screen, int32_t ignored, intptr_t unused);
void UndoColours(Screen* screen, int32_t ignored, intptr_t unused);
// Driver "Out" (0) / "In" (1); Force "Off" (0) / "On" (1); "Drop" puts the
// car back at the origin on the ground.
void SetDriverShown(Screen* screen, int32_t ignored, intptr_t shown);
void SetForceDraw(Screen* screen, int32_t ignored, intptr_t on);
void DropGarageCar(Screen* screen, int32_t ignored, intptr_t unused);

// Writes the edited setup (colour set) to its personal file when a personal
// set is chosen and it is dirty, with the message "Saved settings" ("Saved
// colours"); the dirty flag is cleared.
void SaveSetupIfDirty(GarageScreen* garage);
void SaveColoursIfDirty(GarageScreen* garage);

// Lists the chosen car's personal setup and colour files, newest first.
void ScanGarageFiles(GarageScreen* garage);
// Reads the chosen setup (colour set) into the garage and gives it to the car.
void ApplyGarageSetup(GarageScreen* garage);
void ApplyGarageColours(GarageScreen* garage);
// Loads the car of the code as the preview car (none when it cannot be loaded).
void LoadGarageCar(GarageScreen* garage, const char* carCode);

// The panel's callbacks (see screens/car_info.h).
void SetInfoPage(Screen* screen, int32_t ignored, intptr_t page);
void OnSetupEdited(Screen* screen, int32_t ignored, intptr_t unused);
void OnColoursEdited(Screen* screen, int32_t ignored, intptr_t unused);
void OnWheelColoursEdited(Screen* screen, int32_t ignored, intptr_t unused);
void StepTyreType(Screen* screen, int32_t ignored, intptr_t which);
void SetPassenger(Screen* screen, int32_t ignored, intptr_t code);
void SelectSkin(Screen* screen, int32_t ignored, intptr_t unused);
void OnSkinPicked(Screen* screen, const char* name, int index);
