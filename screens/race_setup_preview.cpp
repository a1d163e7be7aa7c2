// The race setup screen's preview: the shown player's car turning in front
// of the track map, and the credits check of the local player's car.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/game_clock.h"
#include "race/player_choice.h"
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
#include "world/track_path.h"
#include "world/world.h"
#include "base/sim_math.h"
#include "gfx/engine/engine_device.h"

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

// A new preview car from the car's definition, loaded with no world. The
// car keeps pointers to the setup and colours it is loaded with, so it is
// loaded with the screen's own copies, which live as long as the car.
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
  rs->previewSetup = p.choice.setup;
  rs->previewColours = p.choice.colours;
  Car* car = new Car();
  const int loaded = car->Load(path, p.choice.carCode, p.info.flags & PIF_SWAP_SIDE, p.info.model, -1,
                               &rs->previewSetup, -1, &rs->previewColours, plate, 0, helmet, p.info.helmetSkin);
  // What was asked for is kept even when the car cannot be loaded, so that
  // a missing car is not tried again every frame.
  if (loaded)
    PreviewCar = car;
  else
    delete car;
  CopyBounded(rs->previewCarCode, p.choice.carCode, sizeof rs->previewCarCode);
  rs->previewFlags = p.info.flags;
  if (loaded) rs->previewSetup = PreviewCar->setup;  // what the car made of it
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

// The preview's camera: the eye looks 6 degrees down at the car from a
// fixed distance with a view-plane scale of 1, the map and the car each in
// a frame of its own (screen units).
constexpr float kCarDistance = 12.0f;      // m
constexpr float kCarDistanceWide = 36.0f;  // m: the interface holds a third of a wide screen
constexpr float kCarFovScale = 1.0f;
constexpr float kMapSize = 0.2f;  // the map's half width, where the frame has room
constexpr uint32_t kMapColour = 0x80FFFFFFu;
constexpr int kMapStride = 2;

// The map square at the middle of its frame, its half width 0.2 unless the
// frame's height (the square's height grows with the screen's shape) or the
// outline's reach beyond the square calls for less.
void DrawMapInFrame(TrackPath& path, float axesR, float axesS) {
  const ScreenFrame& f = LobbyMapFrame;
  float aspect = EngineHeight > 0 ? static_cast<float>(EngineWidth) / static_cast<float>(EngineHeight) : 4.0f / 3.0f;
  if (WideScreen) aspect /= 3.0f;
  float half = std::min({kMapSize, (f.x1 - f.x0) * 0.5f, (f.y1 - f.y0) * 0.5f / aspect});
  const float reach = TrackMapReach(&path, axesR, axesS, kMapStride);
  if (reach > 1.0f) half /= reach;
  const float cx = (f.x0 + f.x1) * 0.5f, cy = (f.y0 + f.y1) * 0.5f;
  DrawTrackMap(&path, axesR, axesS, cx - half, cy - aspect * half, half, kMapColour, kMapStride);
}

}  // namespace

const ScreenFrame LobbyCarFrame = {-0.15f, -0.6f, 0.95f, -0.04f};
const ScreenFrame LobbyMapFrame = {0.6f, 0.0f, 1.0f, 0.48f};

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
  if (world && !world->IsLoading() && world->phase == 0 && world->currentPath) {
    float axesR = 1.0f, axesS = 0.0f;
    if (const ModelObject* place = world->startPlaces[0]) {
      axesR = SimCos(place->heading);
      axesS = SimSin(place->heading);
    }
    DrawMapInFrame(*world->currentPath, axesR, axesS);
  }
  if (!PreviewCar) return;
  const bool wide = IsWideScreen();
  const float distance = wide ? kCarDistanceWide : kCarDistance;
  const FixedVec target = PreviewTargetInFrame(*PreviewCar, rs->previewAngle, distance, kCarFovScale, LobbyCarFrame);
  const float lodScale = LodScale;
  LodScale = wide ? 0.333f : 1.0f;
  DrawCarPreview(PreviewCar, rs->previewAngle, 0, target.x, target.y, target.z,
                 static_cast<Fixed>(distance * 65536.0f), kCarFovScale);
  LodScale = lodScale;
}
