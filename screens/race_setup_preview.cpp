// The race setup screen's preview: the shown player's car turning in front
// of the track map, and the credits check of the local player's car.
#include <cstdio>
#include <cstring>

#include "app/frame_loop.h"
#include "app/startup.h"
#include "base/string_helpers.h"
#include "gfx/engine/display_setup.h"
#include "net/frame_bundle.h"
#include "race/car_choice.h"
#include "race/credits.h"
#include "race/race.h"
#include "screens/race_setup.h"
#include "screens/race_setup_local.h"
#include "vehicle/car.h"
#include "vehicle/car_drawing.h"
#include "vehicle/car_models.h"
#include "world/model_object_record.h"
#include "world/world.h"
#include "base/sim_math.h"

Car* PreviewCar = nullptr;

namespace {

// The player the preview shows: a slot's record and choice, or the local
// options.
struct ShownPlayer {
  PlayerInfo info{};
  CarChoice choice{};
  bool local = false;  // the local options or a PK_LOCAL slot
};

ShownPlayer PickShownPlayer() {
  ShownPlayer p;
  Race* race = CurrentRace;
  const int s = race ? race->selectedPlayer : -1;
  if (race && s >= 0 && s < race->playerCount) {
    p.info = race->slots[s].info;
    p.choice = race->slots[s].carChoice;
    p.local = p.info.kind == PK_LOCAL;
  } else {
    p.info.FillLocal();
    p.choice.LoadLocal();
    p.local = true;
  }
  return p;
}

// A new preview car from the car's definition, loaded with no world.
void ReloadPreviewCar(RaceSetupScreen* rs, ShownPlayer& p) {
  FreePreviewCar();
  if (p.choice.carCode[0] == 0) {
    rs->previewCarCode[0] = 0;
    return;
  }
  char path[64];
  std::snprintf(path, sizeof path, "data\\veh\\%.31s.veh", p.choice.carCode);
  char plate[CAR_PLATE_SIZE + 1] = {};
  std::memcpy(plate, p.info.name + PLAYER_NAME_FIELD, CAR_PLATE_SIZE);
  const uint32_t helmet = static_cast<uint32_t>(p.info.helmetColour.r) |
                          static_cast<uint32_t>(p.info.helmetColour.g) << 8 |
                          static_cast<uint32_t>(p.info.helmetColour.b) << 16 |
                          static_cast<uint32_t>(p.info.helmetColour.flags) << 24;
  Car* car = new Car();
  World* world = CurrentWorld;
  CurrentWorld = nullptr;  // the car loads without a world
  const int loaded = car->Load(path, p.choice.carCode, p.info.flags & PIF_SWAP_SIDE, p.info.model, -1,
                               &p.choice.setup, -1, &p.choice.colours, plate, 0, helmet, p.info.helmetSkin);
  CurrentWorld = world;
  // What was asked for is kept even when the car cannot be loaded, so that
  // a missing car is not tried again every frame.
  if (loaded)
    PreviewCar = car;
  else
    delete car;
  CopyBounded(rs->previewCarCode, p.choice.carCode, sizeof rs->previewCarCode);
  rs->previewFlags = p.info.flags;
  rs->previewSetup = p.choice.setup;
  rs->previewColours = p.choice.colours;
}

// The local player cannot afford the shown car: the default car is chosen
// and every local human leaves the grid.
void EnforceCredits(RaceSetupScreen* rs) {
  CopyBounded(PlayerChoice.selectedCar, CarModelNames[1], sizeof PlayerChoice.selectedCar);
  if (Race* race = CurrentRace)
    for (int i = 0; i < race->playerCount; ++i)
      if (race->slots[i].info.kind == PK_LOCAL) {
        const uint8_t packet[4] = {11, 0, race->slots[i].info.id, 0};
        AddFramePacket(packet, sizeof packet);
      }
  rs->previewDirty = 1;
}

}  // namespace

void FreePreviewCar() {
  delete PreviewCar;
  PreviewCar = nullptr;
}

void UpdateRacePreview(RaceSetupScreen* rs) {
  Race* race = CurrentRace;
  bool pastEnd = race && race->selectedPlayer >= race->playerCount;
  if (rs->previewDirty || pastEnd) {
    if (pastEnd) race->selectedPlayer = -1;
    FreePreviewCar();
    rs->previewCarCode[0] = 0;
    rs->previewDirty = 0;
    if (race) race->ResetLocalIndex();
  }
  ShownPlayer p = PickShownPlayer();
  if (std::strcmp(p.choice.carCode, rs->previewCarCode) != 0 || p.info.flags != rs->previewFlags)
    ReloadPreviewCar(rs, p);
  if (p.local && PreviewCar && PreviewCar->creditPrice > Credits) EnforceCredits(rs);
}

void DrawRacePreview(RaceSetupScreen* rs) {
  World* world = CurrentWorld;
  if (PreviewCar && world && !world->IsLoading())
    rs->previewAngle = static_cast<uint16_t>(rs->previewAngle + 4 * ElapsedMs);
  if (NoRender) return;
  const bool wide = IsWideScreen();
  if (world && !world->IsLoading() && world->phase == 0 && world->currentPath) {
    float axesR = 1.0f, axesS = 0.0f;
    if (const ModelObject* place = world->startPlaces[0]) {
      axesR = SimCos(place->heading);
      axesS = SimSin(place->heading);
    }
    world->currentPath->DrawMap(axesR, axesS, 0.45f, 0.1f, 0.45f, 0x60FFFFFFu, 2);
  }
  if (!PreviewCar) return;
  const Fixed distance = static_cast<Fixed>((wide ? 6.0f : 2.7f) * 65536.0f);
  DrawCarPreview(PreviewCar, rs->previewAngle, 0, 0, 0, 0, distance,
                 wide ? 0.333f : 1.0f);
}
