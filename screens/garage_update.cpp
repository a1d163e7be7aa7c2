// The garage's frame: loading a newly chosen car, the colour column, the
// driver, force and turning controls, the car information panel, the setup
// column, and the turning car; and its closing.
#include <strings.h>

#include <cstring>

#include "ui/button_list.h"
#include "base/config.h"
#include "ui/control_rows.h"
#include "base/game_clock.h"
#include "base/language_texts.h"
#include "race/player_choice.h"
#include "screens/settings_saver.h"
#include "gfx/camera.h"
#include "gfx/display_mode_push.h"
#include "gfx/engine/display_setup.h"
#include "gfx/lit_colour.h"
#include "gfx/palette.h"
#include "gfx/special_textures.h"
#include "screens/car_info.h"
#include "screens/garage.h"
#include "vehicle/car_models.h"
#include "vehicle/car.h"
#include "vehicle/car_drawing.h"

namespace {

constexpr float kRowH = 0.06f;
constexpr float kColX0 = -0.95f, kColX1 = -0.75f;    // the colour column
constexpr float kSetX0 = 0.75f, kSetX1 = 0.95f;      // the setup column
// Built-in swatches take their rows first and the personal list gets what is left, so 7 built-in
// sets (3 rows) leave 9 rows for names.
constexpr int kColourRows = 12;                      // swatch rows and personal colour rows together

const Colour* Chosen(bool chosen) { return chosen ? &Palette[11] : &Palette[18]; }

// A label has neither an owner screen nor a callback, so it cannot be clicked.
void Label(const char* text, float x0, float y, float x1) {
  AddButton(nullptr, x0, y, x1, y + kRowH, 0, text, 0, 0, BUTTON_LABEL, &Palette[18], nullptr);
}

// The value becomes the button's id, which the callback receives as an index, a row or an action
// number. The button is 0.9 of a row high, which leaves a gap between neighbouring rows.
void Click(GarageScreen* g, float x0, float y, float x1, const char* text, intptr_t value, const Colour* colour,
           ButtonCallback callback) {
  AddButton(&g->head, x0, y, x1, y + kRowH * 0.9f, static_cast<int>(value), text, 0, 0, BUTTON_CLICK, colour,
            callback);
}

// "New ..." (or "New" when it shares the row), "Delete" and "Undo" in one row.
void AddSetButtons(GarageScreen* g, float x0, float x1, float y, const char* newText, bool personal, bool dirty,
                   ButtonCallback create, ButtonCallback remove, ButtonCallback undo) {
  // "New" is there in every case, "Delete" needs a chosen personal set and "Undo" unsaved changes.
  // With both, the 0.2 wide column splits into three parts of about 0.067, each button filling 95%
  // of its part.
  const int count = 1 + (personal ? 1 : 0) + (dirty ? 1 : 0);
  const float w = (x1 - x0) / static_cast<float>(count);
  float x = x0;
  Click(g, x, y, x + w * 0.95f, count == 1 ? newText : TXT_3a_grgnewbt, 0, &Palette[12], create);
  x += w;
  if (personal) {
    Click(g, x, y, x + w * 0.95f, TXT_3a_grgdelbt, 0, &Palette[12], remove);
    x += w;
  }
  if (dirty) Click(g, x, y, x + w * 0.95f, TXT_3a_grgundob, 0, &Palette[12], undo);
}

// The colour column; returns the y below it.
float AddColourColumn(GarageScreen* g) {
  Car* car = g->car;
  const int personal = g->colourFiles.count;
  // A longer personal list starts the column higher, which makes room for the driver, force and
  // turning controls placed below it.
  float y = personal >= 8 ? -0.74f : personal >= 7 ? -0.71f : -0.68f;
  Label(TXT_3a_cols_hdr, kColX0, y, kColX1);
  y += kRowH;
  const float cell = (kColX1 - kColX0) / 3.0f;
  // Three swatches to a row, filled from left to right: set 4 lands in column 1 of row 1, both
  // counted from 0.
  for (int i = 0; i < car->colourCount; ++i) {
    const float x = kColX0 + cell * static_cast<float>(i % 3);
    const float top = y + kRowH * static_cast<float>(i / 3);
    const bool chosen = PlayerChoice.coloursIndex == i;
    // Each set is two buttons with the same index and callback: a strip 0.02 wide that shows
    // whether the set is chosen, and beside it a swatch in the set's own first colour.
    AddButton(&g->head, x, top, x + 0.02f, top + kRowH * 0.9f, i, "", 0, 0, BUTTON_CLICK, Chosen(chosen),
              PickBuiltinColours);
    AddButton(&g->head, x + 0.02f, top, x + cell * 0.95f, top + kRowH * 0.9f, i, "", 0, 0, BUTTON_CLICK,
              &car->colourSets[i].first[0], PickBuiltinColours);
  }
  // Rounds up so that a partly filled last row still takes its height: 7 sets give 3 rows.
  const int swatchRows = (car->colourCount + 2) / 3;
  y += kRowH * static_cast<float>(swatchRows);
  int visible = kColourRows - swatchRows;
  // Keeps one personal row reachable even when the swatches use up all 12 rows.
  if (visible < 1) visible = 1;
  // The upper limit comes first because it is negative when the list fits: 2 names in 9 rows give
  // -7, which the next line lifts to 0. In the other order a negative scroll would remain and the
  // loop would read before the first entry.
  if (g->coloursScroll > personal - visible) g->coloursScroll = personal - visible;
  if (g->coloursScroll < 0) g->coloursScroll = 0;
  const float listTop = y;
  for (int r = 0; r < visible && g->coloursScroll + r < personal; ++r) {
    const int row = g->coloursScroll + r;
    // A personal set is known by its name, not by its row, so the mark stays on the right entry
    // when the list order changes. The index must be -1 as well, since a built-in choice may leave
    // a name behind.
    const bool chosen = PlayerChoice.coloursIndex == -1 &&
                        strcasecmp(g->colourFiles.entries[row].name, PlayerChoice.coloursName) == 0;
    Click(g, kColX0, y, kColX1, g->colourFiles.entries[row].name, row, Chosen(chosen), PickPersonalColours);
    y += kRowH;
  }
  if (personal > visible) {
    // The bar works directly on the scroll field, so a new position shows when the column is next
    // built, after the limits above are applied again. It spans from listTop because y has already
    // moved past the rows.
    AddScrollBar(&g->head, kColX0, kColX1, listTop, kColX1 + 0.03f, listTop + kRowH * visible, &g->coloursScroll,
                 visible, personal);
  }
  if (!g->firstStartMode) {
    AddSetButtons(g, kColX0, kColX1, y, TXT_3a_new_colb, PlayerChoice.coloursIndex == -1, g->coloursDirty != 0,
                  NewColours, DeleteColours, UndoColours);
    y += kRowH;
  }
  return y + kRowH * 0.5f;
}

// Driver, force and the turning controls.
void AddViewControls(GarageScreen* g, float y) {
  const float half = (kColX1 - kColX0) * 0.5f;
  Label(TXT_3a_grgdrivr, kColX0, y, kColX1);
  y += kRowH;
  Click(g, kColX0, y, kColX0 + half * 0.95f, TXT_3a_grg_out_, 0, Chosen(!g->driverShown), SetDriverShown);
  Click(g, kColX0 + half, y, kColX1, TXT_3a_grg_in__, 1, Chosen(g->driverShown), SetDriverShown);
  y += kRowH;
  Label(TXT_3a_grgforce, kColX0, y, kColX1);
  y += kRowH;
  Click(g, kColX0, y, kColX0 + half * 0.95f, TXT_3a_capitlof, 0, Chosen(!ForceDrawFlag), SetForceDraw);
  Click(g, kColX0 + half, y, kColX1, TXT_3a_capitlon, 1, Chosen(ForceDrawFlag), SetForceDraw);
  y += kRowH * 1.5f;
  // The ids are those GarageAction expects: 2 stops, 3 turns forwards and 4 backwards. While the
  // car turns, a single stop button takes the place of the two direction buttons.
  if (g->rotation) {
    Click(g, kColX0, y, kColX1, TXT_3a_grg_stop, 2, &Palette[12], GarageAction);
  } else {
    Click(g, kColX0, y, kColX0 + half * 0.95f, "\x9c", 3, &Palette[12], GarageAction);
    Click(g, kColX0 + half, y, kColX1, "\x9d", 4, &Palette[12], GarageAction);
  }
  y += kRowH;
  Click(g, kColX0, y, kColX1, TXT_3a_grg_drop, 0, &Palette[12], DropGarageCar);
}

// The names of the built-in setups, terminated (a full name has no terminator in the car).
char BuiltinSetupNames[64][SETUP_NAME_SIZE + 1];

// Built-in and personal setups form one scrolling list, built-in first. With 5 built-in and 20
// personal setups there are 25 entries, the scroll ends at 9, and entry 7 is personal row 2.
void AddSetupColumn(GarageScreen* g) {
  Car* car = g->car;
  Label(TXT_3a_sets_hdr, kSetX0, -0.95f, kSetX1);
  // The limit matches the size of BuiltinSetupNames; raising one without the other would write
  // past the array or hide setups.
  const int builtin = car->setupCount < 64 ? car->setupCount : 64;
  const int total = builtin + g->setupFiles.count;
  if (g->setupScroll > total - GARAGE_SETUP_ROWS) g->setupScroll = total - GARAGE_SETUP_ROWS;
  if (g->setupScroll < 0) g->setupScroll = 0;
  const float top = -0.95f + kRowH;
  float y = top;
  for (int r = 0; r < GARAGE_SETUP_ROWS && g->setupScroll + r < total; ++r) {
    const int entry = g->setupScroll + r;
    if (entry < builtin) {
      // The names go into a static array, so the text pointer given to the button stays valid
      // after this function returns.
      std::memcpy(BuiltinSetupNames[entry], car->setups[entry].name, SETUP_NAME_SIZE);
      BuiltinSetupNames[entry][SETUP_NAME_SIZE] = 0;
      Click(g, kSetX0, y, kSetX1, BuiltinSetupNames[entry], entry, Chosen(PlayerChoice.setupIndex == entry),
            PickBuiltinSetup);
    } else {
      const int row = entry - builtin;
      const char* name = g->setupFiles.entries[row].name;
      const bool chosen = PlayerChoice.setupIndex == -1 && strcasecmp(name, PlayerChoice.setupName) == 0;
      // PickPersonalSetup takes the row within the personal files, so the number of built-in
      // setups is already subtracted.
      Click(g, kSetX0, y, kSetX1, name, row, Chosen(chosen), PickPersonalSetup);
    }
    y += kRowH;
  }
  if (total > GARAGE_SETUP_ROWS)
    AddScrollBar(&g->head, kSetX0, kSetX1, top, kSetX1 + 0.03f, top + kRowH * GARAGE_SETUP_ROWS, &g->setupScroll,
                 GARAGE_SETUP_ROWS, total);
  if (!g->firstStartMode)
    AddSetButtons(g, kSetX0, kSetX1, y, TXT_3a_new_setb, PlayerChoice.setupIndex == -1, g->setupDirty != 0,
                  NewSetup, DeleteSetup, UndoSetup);
}

void AddInfoPanel(GarageScreen* g) {
  // The panel gets pointers to the garage's own page, setup and colour set, not copies, and the
  // callbacks are where the garage learns of an edit. A new panel action needs its callback added
  // here in the order of CarInfoScreen's fields.
  Label(TXT_3a_settings, -0.65f, 0.13f, -0.25f);
  CarInfoScreen panel{&g->head,           &g->infoPage,   &g->setup,       &g->colours,
                      g->car,             SetInfoPage,    OnSetupEdited,   OnColoursEdited,
                      OnWheelColoursEdited, StepTyreType, SetPassenger,    SelectSkin,
                      FindCarCode(g->loadedCar)};
  BuildCarInfoScreen(panel);
}

// The camera: 6 degrees down at the car with a view-plane scale of 1,
// from far enough for the longest built-in car, turned across, to stay
// within its frame.
constexpr float kCarDistance = 10.0f;      // m
constexpr float kCarDistanceWide = 30.0f;  // m: the interface holds a third of a wide screen
constexpr float kCarFovScale = 1.0f;

// The car lit by the settings' sky and ground; the light globals, the
// preview camera and the view are put back afterwards.
void DrawGarageCar(GarageScreen* g) {
  // Drawing the preview overwrites globals that other views share, so each one changed here is
  // saved first. Anything further that is changed in this function must be saved and put back in
  // the same way, and no early return may skip the restoring.
  Camera* savedView = CurrentView;
  const Camera savedPreview = PreviewCamera;
  const uint8_t ambient[3] = {AmbientRed, AmbientGreen, AmbientBlue};
  const int32_t hemisphere[3] = {HemisphereDiffRed, HemisphereDiffGreen, HemisphereDiffBlue};
  CurrentView = &PreviewCamera;
  PreviewCamera.groundColour = CfgGround;
  PreviewCamera.skyHighColour = CfgSkyHigh;
  UpdateLightColours();
  const bool wide = IsWideScreen();
  const float lodScale = LodScale;
  const int32_t lowResWheels = CfgLowResWheels;
  // On a wide screen the car is drawn from three times the distance, and the detail scale drops to
  // a third to match. The player's detail and simple wheel options are set aside for this one
  // drawing.
  LodScale = wide ? 0.333f : 1.0f;
  CfgLowResWheels = 0;
  const float distance = wide ? kCarDistanceWide : kCarDistance;
  // The target is worked out for this distance and view scale, so DrawCarPreview must get the same
  // two values or the car leaves its frame. The distance is passed on in 16.16 fixed point: 10 m
  // is 655360.
  const FixedVec target = PreviewTargetInFrame(*g->car, g->viewAngle, distance, kCarFovScale, GarageCarFrame);
  DrawCarPreview(g->car, g->viewAngle, g->viewAngle2, target.x, target.y, target.z,
                 static_cast<Fixed>(distance * 65536.0f), kCarFovScale);
  LodScale = lodScale;
  CfgLowResWheels = lowResWheels;
  PreviewCamera = savedPreview;
  AmbientRed = ambient[0], AmbientGreen = ambient[1], AmbientBlue = ambient[2];
  HemisphereDiffRed = hemisphere[0], HemisphereDiffGreen = hemisphere[1], HemisphereDiffBlue = hemisphere[2];
  CurrentView = savedView;
}

// Zero means nothing is pending. A countdown of 3 rebuilds in the third frame, and setting it
// again before then postpones the work, so a run of quick changes costs one rebuild. The car must
// not be null here.
void CountDownRebuilds(GarageScreen* g) {
  if (g->rebuildCountdown > 0 && --g->rebuildCountdown == 0) {
    g->car->FreeModel();
    g->car->BuildModel();
  }
  if (g->wheelCountdown > 0 && --g->wheelCountdown == 0) g->car->ApplyWheelGeometry();
}

// Deleting the garage comes last because firstStartMode is still read just before it. The caller
// must not touch the screen afterwards; the null result tells it that the screen is gone.
Screen* CloseGarage(GarageScreen* g) {
  if (CurrentGarage == g) CurrentGarage = nullptr;
  delete g->car;
  g->car = nullptr;
  ForceDrawFlag = 0;
  PopDisplayMode();
  if (!g->firstStartMode) SavePlayerSettings();
  delete g;
  return nullptr;
}

}  // namespace

// The left edge, -0.72, is where the colour column's scroll bar ends (-0.75 + 0.03), and the lower
// edge, 0.08, stays above the settings label at 0.13. Moving either column or the panel means
// checking these numbers.
const ScreenFrame GarageCarFrame = {-0.72f, -0.9f, 0.52f, 0.08f};

Screen* UpdateGarage(Screen* screen) {
  // The cast relies on head being the first member of GarageScreen.
  GarageScreen* g = reinterpret_cast<GarageScreen*>(screen);
  if (!screen->alive) return CloseGarage(g);
  UpdateChildScreen(screen);
  // While a child is open nothing below runs, so a car picked in the car selection is loaded in
  // the first frame after that child has gone, and the rebuild countdowns stand still meanwhile.
  if (screen->child || NoRender) return screen;
  BeginRows(PlayerChoice.selectedCar[0] ? PlayerChoice.selectedCar : TXT_3a_car_caps, 6, -0.4f);
  if (!g->firstStartMode) {
    // These buttons come before the check for a car, so a garage without one can still open the
    // car selection or be left.
    AddButton(screen, kSetX0, 0.2f, kSetX1, 0.35f, 1, TXT_3a_car_caps, 0, 0, BUTTON_CLICK, &Palette[12],
              GarageAction);
    AddOkButton(screen, 0, GarageAction);
  }
  if (strcasecmp(g->loadedCar, PlayerChoice.selectedCar) != 0) {
    // An index or name belongs to the previous car and could mean another set or none for the new
    // one, so the choice goes back to built-in set 0 before loading.
    PlayerChoice.setupIndex = 0;
    PlayerChoice.setupName[0] = 0;
    PlayerChoice.coloursIndex = 0;
    PlayerChoice.coloursName[0] = 0;
    LoadGarageCar(g, PlayerChoice.selectedCar);
  }
  // Everything below uses the car without checking it again.
  if (!g->car || g->waitingForJoin) return screen;
  CountDownRebuilds(g);
  const float below = AddColourColumn(g);
  AddViewControls(g, below);
  if (!g->firstStartMode) AddInfoPanel(g);
  AddSetupColumn(g);
  // With 5 built-in setups an index of 7 becomes 4; with none it becomes -1, the personal setup.
  if (PlayerChoice.setupIndex > g->car->setupCount - 1) PlayerChoice.setupIndex = g->car->setupCount - 1;
  if (PlayerChoice.setupIndex < -1) PlayerChoice.setupIndex = -1;
  g->car->SetReflectionTexture();
  // At 4 units per millisecond a full turn of 65536 takes about 16 seconds, whatever the frame
  // rate. The 16-bit angle wraps by itself: 65530 plus 80 gives 74.
  if (g->rotation == 1) g->viewAngle = static_cast<uint16_t>(g->viewAngle + 4 * FrameMs);
  if (g->rotation == 2) g->viewAngle = static_cast<uint16_t>(g->viewAngle - 4 * FrameMs);
  UpdatePlateTextures();
  DrawGarageCar(g);
  return screen;
}
