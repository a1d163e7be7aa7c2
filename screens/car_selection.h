// The car selection screen: the cars that may be driven in this game as a
// grid of pictures with their names, from which the player takes one.
//
// The garage opens it as its child, from its "Car" button or at once when
// it has no car. A car costs credits: it can be taken only while the credits
// counter holds at least its price. Credits are never spent; they only
// unlock. Taking a car hands it to the garage (SelectGarageCar).
#pragma once
#include <cstdint>

#include "base/file_list.h"
#include "ui/screen.h"
#include "vehicle/car_models.h"

class Material;

constexpr int CAR_SELECT_GRID_CELLS = 9;  // cells shown at most, three to a row

struct CarSelectScreen {
  Screen head;
  int32_t scroll;                        // the first listed car shown (0; no control moves it)
  FileList cars;                         // one entry per allowed car, its name; foundIndex = the chosen car's row
  char creditsText[64];                  // the credits counter as shown
  Material* pictures[CAR_MODEL_COUNT];   // one per car model, null when it could not be loaded
  int32_t models[CAR_MODEL_COUNT];       // the model index (0 to 7) of each listed row
};

// The price in credits of each car model, by model index.
extern const int32_t CarModelPrices[CAR_MODEL_COUNT];

// The picture of each car model, loaded by name ("data\pic\car_<code>.jpg").
extern const char* const CarModelPictures[CAR_MODEL_COUNT];

// Creates the screen as the parent's child: one row per model whose bit is
// set in AllowedCars, in model order; the row of ChosenCar marked (found
// without regard to case); the car loader's warnings kept quiet while the
// screen exists; the pictures loaded. Makes it active and returns it (null
// when it cannot be allocated); the caller makes it its child.
Screen* CreateCarSelection(Screen* parent);

// The update callback: once closed, frees the pictures and the record and
// returns null. Otherwise runs the child; without one (and while drawing)
// builds the title, the credits counter, OK and the grid of up to nine
// cells, each the car's picture over a clickable name box (light yellow
// for the chosen car).
Screen* UpdateCarSelection(Screen* screen);

// The input callback: Page Up and Page Down do nothing; other keys go to
// HandleDefaultKeys (Enter, Esc, "Q", "X" close); mouse events to the
// buttons.
void CarSelectionInput(Screen* screen, int32_t kind, void* data);

// The click of grid cell `cell` (0 the first shown): the chosen car closes
// the screen; a car the credits cannot pay for is refused in a message box
// ("You need %d credits to drive the %s") and the screen stays; any other
// car goes to the garage (SelectGarageCar) and the screen closes.
void PickCarCell(Screen* screen, int32_t ignored, intptr_t cell);
