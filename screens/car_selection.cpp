/*
 * Offers the allowed car models as a grid of pictures and passes the picked one to the garage.
 * Creation fills two parallel lists, a name and a model index per row, and loads one picture per
 * model. The update callback rebuilds the buttons while no child is open and frees the record once
 * the screen is closed. A click carries a cell number, which PickCarCell turns into a row by the
 * scroll offset and then into a model for its price.
 */
#include "screens/car_selection.h"

#include <strings.h>

#include <cstdio>
#include <new>

#include "ui/button_list.h"
#include "ui/control_rows.h"
#include "base/credits_text.h"
#include "base/game_clock.h"
#include "base/language_texts.h"
#include "ui/message_dialog.h"
#include "race/player_choice.h"
#include "base/string_helpers.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/object_globals.h"
#include "gfx/palette.h"
#include "gfx/special_textures.h"
#include "net/host_settings.h"
#include "platform/window.h"
#include "race/credits.h"
#include "screens/garage.h"

// Indexed by model, not by list row, so a row must go through models[] first.
const int32_t CarModelPrices[CAR_MODEL_COUNT] = {0, 0, 200, 150, 100, 300, 600, 450};

const char* const CarModelPictures[CAR_MODEL_COUNT] = {"car_arc.jpg",  "car_bolt.jpg", "car_crest.jpg",
                                                       "car_dune.jpg", "car_edge.jpg", "car_flux.jpg",
                                                       "car_gale.jpg", "car_halo.jpg"};

namespace {

const Colour kNameGrey = {200, 200, 200, 0};

// The bottom of the first row's pictures for a grid of that many rows.
float FirstRowBottom(int rows) {
  // Rows stand 0.5 apart and the grid stays centred on 0.14: two rows end at -0.11 and 0.39, three
  // at -0.36, 0.14 and 0.64.
  if (rows <= 1) return 0.14f;
  return rows == 2 ? -0.11f : -0.36f;
}

// The centre x of cell i of a row holding n cells.
float CellCentre(int i, int n) {
  // A short last row is centred too; neighbours are 0.55 apart, which leaves 0.03 between pictures
  // 0.52 wide.
  if (n <= 1) return 0.0f;
  if (n == 2) return i == 0 ? -0.275f : 0.275f;
  return -0.55f + 0.55f * static_cast<float>(i);
}

// The picture's height in screen units: a 0.52-wide quad of the screen's shape.
float PictureHeight() {
  // The fallback avoids dividing by zero. At 800 by 600 the result is 800 x 0.26 / 600 = 0.347; a
  // wide screen counts only a third of its width.
  if (ScreenHeight <= 0) return 0.26f;
  float width = static_cast<float>(ScreenWidth);
  if (IsWideScreen()) width /= 3.0f;
  return width * 0.26f / static_cast<float>(ScreenHeight);
}

// A picture that failed to load is skipped, and its name box below can still be clicked.
void DrawCarPicture(Material* picture, float x, float bottom, float height) {
  if (picture) DrawQuad2D(picture, x - 0.26f, bottom - height, x + 0.26f, bottom, 0.0f, 0.2f, 1.0f, 0.7f, 0xFFFFFFFFu);
}

void CloseClicked(Screen* screen, int32_t, intptr_t) { CloseScreen(screen); }

void AddGrid(CarSelectScreen* cs) {
  int shown = cs->cars.count - cs->scroll;
  if (shown > CAR_SELECT_GRID_CELLS) shown = CAR_SELECT_GRID_CELLS;
  if (shown <= 0) return;
  // Rounds up: 7 cells give 6 / 3 + 1 = 3 rows.
  const int rows = (shown - 1) / 3 + 1;
  const float height = PictureHeight();
  for (int cell = 0; cell < shown; ++cell) {
    const int row = cell / 3;
    // The last row may be short: with 8 cells, row 2 holds 8 - 6 = 2.
    const int inRow = shown - row * 3 < 3 ? shown - row * 3 : 3;
    const float x = CellCentre(cell % 3, inRow);
    const float bottom = FirstRowBottom(rows) + 0.5f * static_cast<float>(row);
    const int listed = cs->scroll + cell;
    // Pictures are stored by model while names are stored by row, hence the step through models[].
    if (!NoRender) DrawCarPicture(cs->pictures[cs->models[listed]], x, bottom, height);
    const Colour* colour = listed == cs->cars.foundIndex ? &Palette[11] : &Palette[18];
    AddButton(&cs->head, x - 0.2f, bottom, x + 0.2f, bottom + 0.06f, cell, cs->cars.entries[listed].name, 0, 0,
              BUTTON_CLICK, colour, PickCarCell);
  }
}

}  // namespace

Screen* CreateCarSelection(Screen* parent) {
  CarSelectScreen* cs = new (std::nothrow) CarSelectScreen{};
  if (!cs) return nullptr;
  InitScreen(&cs->head, parent, UpdateCarSelection, CarSelectionInput);
  int count = 0;
  // A first pass only counts, because the entries are allocated at their exact number.
  for (int n = 0; n < CAR_MODEL_COUNT; ++n)
    if (AllowedCars & (1 << n)) ++count;
  if (count > 0) {
    cs->cars.entries = new FileEntry[count]{};
    for (int n = 0; n < CAR_MODEL_COUNT; ++n) {
      if (!(AllowedCars & (1 << n))) continue;
      CopyBounded(cs->cars.entries[cs->cars.count].name, CarModelNames[n], FILE_ENTRY_NAME_SIZE);
      // With only bits 0 and 2 set, rows 0 and 1 get models 0 and 2.
      cs->models[cs->cars.count++] = n;
    }
  }
  // Stays set until the closing branch of UpdateCarSelection clears it.
  CarSelectionQuiet = 1;
  // Needs the filled list, as it searches the names just copied.
  cs->cars.Find(PlayerChoice.selectedCar);
  for (int n = 0; n < CAR_MODEL_COUNT; ++n) cs->pictures[n] = GetNamedMaterial(CarModelPictures[n]);
  SetActiveScreen(&cs->head);
  return &cs->head;
}

Screen* UpdateCarSelection(Screen* screen) {
  CarSelectScreen* cs = reinterpret_cast<CarSelectScreen*>(screen);
  // The null result tells the caller that the record is gone, so it must drop its pointer.
  if (!screen->alive) {
    CarSelectionQuiet = 0;
    for (Material*& m : cs->pictures) DeleteMaterial(&m);
    delete cs;
    return nullptr;
  }
  UpdateChildScreen(screen);
  if (screen->child || NoRender) return screen;
  BeginRows(TXT_3a_car_caps, 0, 0.2f);
  FormatCredits(cs->creditsText, Credits, sizeof cs->creditsText);
  AddButton(nullptr, -0.65f, 0.8f, -0.25f, 0.95f, 0, cs->creditsText, 0, 0, BUTTON_LABEL, &kNameGrey, nullptr);
  AddOkButton(screen, 0, CloseClicked);
  AddGrid(cs);
  UpdatePlateTextures();
  return screen;
}

void CarSelectionInput(Screen* screen, int32_t kind, void* data) {
  if (kind == INPUT_KEY) {
    const int32_t key = *static_cast<int32_t*>(data);
    if (key == VK_PRIOR || key == VK_NEXT) return;
  }
  HandleDefaultKeys(screen, kind, data);
}

void PickCarCell(Screen* screen, int32_t, intptr_t cell) {
  CarSelectScreen* cs = reinterpret_cast<CarSelectScreen*>(screen);
  const int listed = cs->scroll + static_cast<int>(cell);
  if (cell < 0 || listed >= cs->cars.count) return;
  const char* name = cs->cars.entries[listed].name;
  // The car already chosen skips the price check and is not handed to the garage again.
  if (strcasecmp(name, PlayerChoice.selectedCar) == 0) {
    CloseScreen(screen);
    return;
  }
  const int32_t price = CarModelPrices[cs->models[listed]];
  // Credits equal to the price are enough: 200 credits unlock a car priced 200.
  if (Credits < price) {
    char text[MESSAGE_BOX_SIZE];
    std::snprintf(text, sizeof text, TXT_3a_nd_xdrvx, static_cast<int>(price), name);
    ShowMessage(screen, text);
    return;
  }
  // The name points into this screen's own list, so it is handed over before the screen closes.
  SelectGarageCar(screen->parent, name);
  CloseScreen(screen);
}
