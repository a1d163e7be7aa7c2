// The car information panel: the selected car's data and the editing of
// its setup on ten pages chosen by a column of tab buttons (information,
// colours, brakes, suspension, steering, wheels, final drive, tyres,
// downforce and passengers).
//
// The garage embeds it: the panel builds the tab column and the buttons of
// the current page every frame, while the garage owns the page index, the
// setup and colour set being edited and the callbacks that apply or refuse
// each change. Values are shown with their units, several with a second
// unit. Every button's owner is the garage screen.
#pragma once
#include <cstdint>

#include "ui/button_list.h"

class Car;
struct CarSetup;
struct ColourConfig;
struct Screen;

constexpr int CAR_INFO_PAGES = 10;
constexpr float CAR_INFO_TABS_HEIGHT = 1.63f;  // shared by the visible tabs
constexpr float CAR_INFO_TABS_TOP = -0.68f;

enum CarInfoPage : int32_t {
  CI_INFO = 0, CI_COLOURS, CI_BRAKES, CI_SUSPENSION, CI_STEERING,
  CI_WHEELS, CI_FINAL_DRIVE, CI_TYRES, CI_DOWNFORCE, CI_PASSENGERS,
};

// What the panel works on and whom it tells about a change.
struct CarInfoScreen {
  Screen* owner;               // receives every callback (the garage)
  int32_t* page;               // the page shown, 0 to 9
  CarSetup* setup;             // the setup being edited
  ColourConfig* colours;       // the colour set being edited
  Car* car;                    // the car whose data is shown (never null while building)
  ButtonCallback setPage;      // (owner, 0, page)
  ButtonCallback setupEdited;  // a value of *setup changed
  ButtonCallback coloursEdited;       // a body colour changed
  ButtonCallback wheelColoursEdited;  // a wheel colour changed
  ButtonCallback stepTyreType;        // (owner, 0, which): 0 / 1 front down / up, 2 / 3 rear
  ButtonCallback setPassenger;        // (owner, 0, seat x 4 + code)
  ButtonCallback selectSkin;          // the skin button
  int32_t model = -1;                 // the car's model 0 to 7 (its description lines), -1 none
};

// True when the page has a tab for the car: the downforce page only with
// aerodynamic values, the passengers page only with a passenger seat (car
// flags 0x100 or 0x400); every other page always.
bool CarInfoPageShown(const Car* car, int page);

// Builds the tab column (the visible tabs share 1.63 of height from
// y = -0.68, the current one highlighted) and the buttons of the current
// page; a page whose tab is not shown builds as the information page.
void BuildCarInfoScreen(const CarInfoScreen& panel);

// The two value controls: the label (a printf format of one float) at x
// with its row 0.06 high and the button 0.45 to the right of x, `width`
// wide. AddSetupValue edits a float between minimum and maximum; mode 0
// shows it as it is, 1 in thousandths (N/m as kN/m), 2 from radians in
// degrees. AddSetupFraction edits a 16-bit fraction u of [a, b] and shows
// a + (b - a) x u / 65534.
void AddSetupValue(const CarInfoScreen& panel, const char* label, float x, float width, float y, float* value,
                   float minimum, float maximum, ButtonCallback callback, int mode);
void AddSetupFraction(const CarInfoScreen& panel, const char* label, float x, float width, float y,
                      uint16_t* value, float a, float b, ButtonCallback callback);

// The shown pressure units of a tyre pressure (N/m^2): psi, and bar = psi / 14.7.
float PressurePsi(float pascals);
float PressureBar(float pascals);
