/*
 * Offers the tracks, and the weathers and configurations of the loaded world, building the buttons
 * anew at each update. A click does not switch anything itself: the Pick functions send a change
 * request, and the highlight moves once SelectedTrack or CurrentWorld holds the new choice. While
 * a change is running, the world's progress text stands in place of its lists. The screen holds
 * the track pictures from creation to closing, and ReloadTrackThumbnails fetches them again
 * through TrackSelectScreenPtr.
 */
#include "screens/track_selection.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "ui/button_list.h"
#include "base/config.h"
#include "ui/control_rows.h"
#include "base/language_texts.h"
#include "base/game_clock.h"
#include "base/sim_math.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/palette.h"
#include "gfx/special_textures.h"
#include "world/model_object_record.h"
#include "net/busy_refusal.h"
#include "race/game_state.h"
#include "race/race_results.h"
#include "race/race_settings.h"
#include "net/track_change_request.h"
#include "world/world.h"

// Does not own the screen: set at creation and cleared when that same screen is freed.
TrackSelectScreen* TrackSelectScreenPtr = nullptr;

namespace {

constexpr float kRowH = 0.06f;
constexpr float kTopY = -0.57f;

const Colour* LightYellow() { return &Palette[11]; }
const Colour* LightGrey() { return &Palette[18]; }

// Builds and sends the 36-byte change request.
void RequestTrackChange(const char* track, int config, int reversed, int weather) {
  // Bytes 1 to 3 carry the choice and the name starts at byte 4. At most 31 characters are copied
  // into the zeroed 32 bytes there, so the name always ends in a zero.
  uint8_t packet[36] = {10, static_cast<uint8_t>(config), static_cast<uint8_t>(reversed ? 1 : 0),
                        static_cast<uint8_t>(weather)};
  size_t length = std::strlen(track);
  std::memcpy(packet + 4, track, length < 31 ? length : 31);
  SendTrackChangeRequest(packet);
}

const char* ConfigKind(const TrackPath& path) {
  // Tested first, so a path without nodes is called undefined whatever its flags say.
  if (path.nodeCount <= 0) return TXT_3a_undefind;
  if (!(path.flags & PATH_DRIVING)) return TXT_3a_arenatxt;
  return (path.flags & PATH_CLOSED) ? TXT_3a_standard : TXT_3a_singlstg;
}

void AddWeatherButtons(TrackSelectScreen* ts, World* world) {
  // A single scheme leaves nothing to choose, so even the heading is left out.
  if (world->schemeCount <= 1) return;
  AddButton(nullptr, -0.8f, kTopY - kRowH, -0.4f, kTopY, 0, TXT_3a_weth_hdr, 0, 0, BUTTON_LABEL, LightGrey(),
            nullptr);
  for (int i = 0; i < world->schemeCount; ++i) {
    float y = kTopY + kRowH * i;
    const Colour* colour = i == world->scheme ? LightYellow() : LightGrey();
    AddButton(&ts->head, -0.8f, y, -0.4f, y + kRowH * 0.9f, i, world->schemes[i].name, 0, 0, BUTTON_CLICK, colour,
              PickWeather);
  }
}

void AddConfigButtons(TrackSelectScreen* ts, World* world) {
  AddButton(nullptr, -0.2f, kTopY - kRowH, 0.2f, kTopY, 0, TXT_3a_cnfg_hdr, 0, 0, BUTTON_LABEL, LightGrey(),
            nullptr);
  // The same coding as the button values below, with configurations counted from 1. Configuration
  // 2 reversed is 2 * 2 + 1 = 5, which PickConfiguration splits into 5 / 2 = 2 and 5 % 2 = 1.
  int current = 2 * world->config + world->reversed;
  int row = 0;
  for (int n = 1; n <= world->configCount && n <= WORLD_MAX_CONFIGS; ++n) {
    const TrackConfig& config = world->configs[n - 1];
    for (int reversed = 0; reversed < 2; ++reversed) {
      if (reversed && !(config.path.flags & PATH_REVERSIBLE)) break;
      // Each direction has its own slot in the screen, so the text outlives this call;
      // configuration 2 reversed uses slot 3.
      char* text = ts->configTexts[2 * (n - 1) + reversed];
      std::snprintf(text, sizeof ts->configTexts[0], "%s [%s]", config.name,
                    reversed ? TXT_3a_reversed : ConfigKind(config.path));
      int value = 2 * n + reversed;
      // Counts the buttons added, not the configurations, so one without a reverse direction
      // leaves no gap.
      float y = kTopY + kRowH * row++;
      AddButton(&ts->head, -0.2f, y, 0.2f, y + kRowH * 0.9f, value, text, 0, 0, BUTTON_CLICK,
                value == current ? LightYellow() : LightGrey(), PickConfiguration);
    }
  }
}

void AddPathLength(TrackSelectScreen* ts, World* world) {
  const TrackPath* path = world->currentPath;
  if (!path || path->nodeCount <= 0) return;
  float metres;
  const char* what;
  if (path->flags & PATH_CLOSED) {
    // A circuit is measured at its finish node, an open path at its last node. Without a valid
    // finish node no length is shown.
    if (path->finishNode < 0 || path->finishNode >= path->nodeCount) return;
    metres = path->nodes[path->finishNode].distance;
    what = TXT_3a_info_cir;
  } else {
    metres = path->nodes[path->nodeCount - 1].distance;
    what = TXT_3a_info_tot;
  }
  // Nonzero means kilometres: 5000 metres give 5.0, otherwise about 3.107 miles.
  if (CfgMilesKM)
    std::snprintf(ts->label, sizeof ts->label, TXT_3a_kmlength, metres * 0.001f, what);
  else
    std::snprintf(ts->label, sizeof ts->label, TXT_3a_milength, metres * 0.00062138814f, what);
  AddButton(nullptr, -0.8f, 0.3f, 0.2f, 0.36f, 0, ts->label, 0, 0, BUTTON_LABEL, LightGrey(), nullptr);
}

void LoadPictures(TrackSelectScreen* ts) {
  for (int i = 0; i < TRACK_PICTURE_COUNT; ++i) {
    char name[32];
    // File names count from 1 and the slots from 0, so slot 0 holds track_1.jpg.
    std::snprintf(name, sizeof name, "track_%d.jpg", i + 1);
    ts->pictures[i] = GetNamedMaterial(name);
  }
}

void FreePictures(TrackSelectScreen* ts) {
  for (Material*& m : ts->pictures) DeleteMaterial(&m);
}

// The picture's height in screen units: at most 0.4, and no taller than
// the 0.65-wide quad's width keeps a 2:1 picture on this screen's shape.
float PictureHeight() {
  float h = 0.4f;
  if (ScreenHeight > 0) {
    // At 1024 by 768, not wide, this is 0.275 * 1.333, about 0.367, and wins over 0.4. At 16:9 it
    // is about 0.489 and the 0.4 stays.
    float byShape = 0.275f * static_cast<float>(ScreenWidth) / static_cast<float>(ScreenHeight);
    if (IsWideScreen()) byShape /= 3.0f;
    if (byShape < h) h = byShape;
  }
  return h;
}

void DrawPicture(Material* picture, float left, float top, float right, float bottom) {
  if (picture) DrawQuad2D(picture, left, top, right, bottom, 0.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFFFFu);
}

// The map of the selected configuration, turned by start place 0.
void DrawConfigMap(World* world) {
  if (!world->currentPath) return;
  // Cosine 1 and sine 0 leave the map unturned when there is no start place.
  float axesR = 1.0f, axesS = 0.0f;
  if (const ModelObject* place = world->startPlaces[0]) {
    axesR = SimCos(place->heading);
    axesS = SimSin(place->heading);
  }
  DrawTrackMap(world->currentPath, axesR, axesS, -0.9f, -0.2f, 0.3f, 0x80FFFFFFu, 1);
}

void AddTrackButtons(TrackSelectScreen* ts) {
  bool changing = TrackChanging != 0;
  const float height = PictureHeight();
  for (int i = 0; i < BUILT_IN_TRACK_COUNT; ++i) {
    const TrackResultsEntry* track = GetTrackResultsEntry(i);
    // The picture ends where the name button begins. Of the 0.48 between tracks the button takes
    // 0.06, which leaves 0.42 for a picture of at most 0.4, so neighbours do not overlap.
    float bottom = -0.55f + 0.48f * i;
    if (!NoRender && i < TRACK_PICTURE_COUNT) DrawPicture(ts->pictures[i], 0.35f, bottom - height, 1.0f, bottom);
    const Colour* colour = strcasecmp(track->name, SelectedTrack) == 0 ? LightYellow() : LightGrey();
    // During a change the buttons are built without an owner, as the labels are.
    AddButton(changing ? nullptr : &ts->head, 0.35f, bottom, 1.0f, bottom + kRowH, i, track->name, 0, 0,
              BUTTON_CLICK, colour, PickTrack);
  }
}

void CloseClicked(Screen* screen, int32_t, intptr_t) { CloseScreen(screen); }

}  // namespace

Screen* CreateTrackSelectScreen(Screen* parent) {
  TrackSelectScreen* ts = new (std::nothrow) TrackSelectScreen{};
  if (!ts) return nullptr;
  InitScreen(&ts->head, parent, UpdateTrackSelect, HandleDefaultKeys);
  SetActiveScreen(&ts->head);
  TrackSelectScreenPtr = ts;
  LoadPictures(ts);
  return &ts->head;
}

Screen* UpdateTrackSelect(Screen* screen) {
  TrackSelectScreen* ts = reinterpret_cast<TrackSelectScreen*>(screen);
  // An open child holds this back, so the screen closes only after the child has gone.
  if (GameState == GAME_RACE && !screen->child) CloseScreen(screen);
  if (!screen->alive) {
    // Cleared before the delete, so ReloadTrackThumbnails cannot reach a freed screen. The
    // pictures go first because their pointers are stored in it.
    if (TrackSelectScreenPtr == ts) TrackSelectScreenPtr = nullptr;
    FreePictures(ts);
    delete ts;
    return nullptr;
  }
  UpdateChildScreen(screen);
  if (screen->child) return screen;
  World* world = CurrentWorld;
  const char* title = world ? world->trackName : TXT_3a_tit_trak;
  AddButton(nullptr, -0.95f, -0.95f, -0.2f, -0.8f, 0, title, 0, 0, BUTTON_TITLE, LightGrey(), nullptr);
  if (world) {
    if (TrackChanging || world->phase != 0) {
      AddButton(nullptr, -0.8f, kTopY, 0.2f, kTopY + kRowH, 0, world->progressText, 0, 0, BUTTON_LABEL, LightGrey(),
                nullptr);
    } else {
      AddWeatherButtons(ts, world);
      AddConfigButtons(ts, world);
      AddPathLength(ts, world);
      if (!NoRender) DrawConfigMap(world);
    }
  }
  // Added even without a loaded world, so a track can still be picked.
  AddTrackButtons(ts);
  AddBackButton(screen, 0, CloseClicked);
  return screen;
}

void PickTrack(Screen*, int32_t, intptr_t index) {
  const TrackResultsEntry* track = GetTrackResultsEntry(static_cast<int>(index));
  if (!track || strcasecmp(track->name, SelectedTrack) == 0) return;
  // A new track starts with configuration 1, forward, and weather 0, since the present numbers
  // belong to the old track.
  RequestTrackChange(track->name, 1, 0, 0);
  if (CurrentWorld) CurrentWorld->SetProgressText(TXT_3a_info_chg);
}

void PickConfiguration(Screen*, int32_t, intptr_t value) {
  // A request carries the complete choice, so the parts not clicked are filled in from
  // TrackChoice, here and in PickWeather.
  RequestTrackChange(SelectedTrack, static_cast<int>(value / 2), static_cast<int>(value % 2), TrackChoice.weather);
}

void PickWeather(Screen*, int32_t, intptr_t index) {
  RequestTrackChange(SelectedTrack, TrackChoice.config, TrackChoice.reversed, static_cast<int>(index));
}

void ReloadTrackThumbnails() {
  // Called once the graphics are rebuilt: after a full release the old
  // materials are gone with every other, after a device reset they are
  // still the library's. Either way the pictures are fetched by name again
  // (the same materials when they survived), never deleted here.
  if (TrackSelectScreenPtr) LoadPictures(TrackSelectScreenPtr);
}
