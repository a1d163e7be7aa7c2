/*
 * Draws the heads-up display over the race scene, reading the session's viewed car, CurrentRace
 * and CurrentWorld afresh on each call. For the instruments, FillDials turns the car's state into
 * the session's three dial records, which are then drawn either into the cockpit texture or
 * straight onto the screen, with the warning lamps beside them. The results table is different: it
 * adds labels to the owner screen instead of drawing. Heights are passed in as the edge of the
 * usable picture, 1 normally and 0.75 between black bars.
 */
#include "race/session_hud.h"

#include <cstdio>
#include <cstring>

#include "ui/button_list.h"
#include "base/config.h"
#include "ui/interface_drawing.h"
#include "base/language.h"
#include "ui/key_state.h"
#include "gfx/camera.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/scene_choices.h"
#include "gfx/engine/engine_device.h"
#include "gfx/engine/render_state_cache.h"
#include "gfx/engine/texture_stages.h"
// The glyph font's width measure (gfx/glyph_font.h, whose point list clashes
// with the car's coloured shapes in one translation unit).
float GetTextWidth(const char* text, float size);
#include "gfx/special_textures.h"
#include "gfx/text_drawing.h"
#include "race/network_calls.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/dashboard_dial.h"
#include "race/dashboard_scales.h"
#include "race/race_texts_name_label.h"
#include "race/race_texts_state.h"
#include "race/session_keys.h"
#include "race/session_update.h"
#include "base/race_time_format.h"
#include "world/track_path.h"
#include "base/sim_math.h"
#include "race/viewed_car.h"
#include "vehicle/car.h"
#include "world/world.h"

// Eased once a frame from CarDrawLoad, but set straight to 1 while the camera is detached or
// CfgScreenOptions has bit 0x4000.
float CarLodFactor = 1.0f;
// Cleared as soon as the frame's factor is taken, so load added after that counts towards the next
// frame.
int32_t CarDrawLoad = 0;
float VoiceLoadFactor = 1.0f;
int32_t VoiceLoad = 0;
// 1 while the session has no viewed car, otherwise 0; set anew in each DrawSessionFrame.
int32_t MenuPacing = 0;
// Zeroed each frame, then copied from the viewed car when the frame is drawn, except in view mode
// 2 and in the free view.
float ListenerVelocity[3] = {0.0f, 0.0f, 0.0f};

namespace {

// Channels are not clamped: a value outside 0 to 255 would spill into its neighbours.
uint32_t Pack(int r, int g, int b, int a = 255) {
  return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 |
         static_cast<uint32_t>(b);
}

const Colour kWhite{255, 255, 255, 0};
const Colour kLightGrey{200, 200, 200, 0};
const Colour kLightYellow{255, 255, 160, 0};

// The wide mode counts a third of the width: 5760 x 1080 gives 5.33 / 3 = 1.78, the same as a
// plain 1920 x 1080. A height of 0 gives 1 instead of a division by zero.
float Aspect() {
  const float a = ScreenHeight > 0 ? static_cast<float>(ScreenWidth) / static_cast<float>(ScreenHeight) : 1.0f;
  return WideScreen ? a / 3.0f : a;
}

// The name of a slot as shown: the connection's user name while Ctrl and
// Shift are both held.
const char* ShownName(const PlayerSlot& slot) {
  const int c = slot.info.connection;
  // A connection past the count, or one without a user name, falls through to the slot's own name.
  if (CtrlHeld && ShiftHeld && c < ConnectionCount)
    if (const char* user = ConnectionUserName(c)) return user;
  return slot.info.name;
}

// Bit i lights the lamp at x[i], y[i] in colours[i]; a clear bit draws nothing, not even a dark
// lamp.
void WarningLights(int bits, float x[3], float y[3], float radius, int aspect) {
  const uint32_t colours[3] = {Pack(255, 80, 80), Pack(255, 200, 80), Pack(180, 50, 50)};
  BeginBatch2D(WhitePixelMaterial);
  for (int i = 0; i < 3; ++i)
    if (bits & (1 << i)) DrawFilledCircle(12, x[i], y[i], radius, colours[i], aspect);
  FlushBatch2D();
}

}  // namespace

// Turns a load into a detail factor between 0.1 and 1. With offset 4 and span 60, a load up to 4
// gives 1, 34 gives 0.5, and 58 or more gives 0.1.
float SmoothLoadFactor(float factor, int32_t load, float offset, float span) {
  float x = 1.0f - (static_cast<float>(load) - offset) / span;
  x = x < 0.1f ? 0.1f : (x > 1.0f ? 1.0f : x);
  // A third of the new value and two thirds of the old, so one heavy frame does not make the
  // detail jump: from 1, a load worth 0.5 gives 0.8325. The weights add up to 0.999, so a steady 1
  // settles near 0.997.
  return 0.333f * x + 0.666f * factor;
}

int GetDashboardLights(const GameSession* s) {
  const Car* car = s ? s->viewedCar : nullptr;
  if (!car) return 0;
  int bits = 0;
  // Only the local car gets the shift light, and only while it is not shifting automatically.
  if (CfgShiftIndicator && car == s->localCar && !(car->drivingOptions & DRIVE_AUTO_SHIFT)) {
    const int change = car->DecideGearChange();
    // A result of 2 lights the lamp at either setting, a result of 1 only when CfgShiftIndicator
    // is 2.
    if (change == 2 || (change == 1 && CfgShiftIndicator == 2)) bits |= 1;
  }
  if (car->lightOn[3] || car->lightOn[4]) bits |= 2;
  if (car->controls.item[CC_HANDBRAKE] > 0) bits |= 4;
  return bits;
}

// Fills the values and the places of all three dials. The records are shared by the texture and
// the screen, so each drawing function must call this just before it draws, or it would use the
// other's layout.
void FillDials(GameSession* s, int inTexture, float top) {
  Car* car = s->viewedCar;
  if (!car) return;
  const float a = Aspect();
  const int list = CfgShowNames == 1;
  std::snprintf(s->gearText, sizeof s->gearText, "%s", GearText(car->gear));
  Dial& rev = s->revDial;
  car->engine.GetRevDialRange(&rev.range);
  rev.value = RevDialValue(car->engine.speed);
  rev.label = s->gearText;
  rev.style = 3;
  Dial& speed = s->speedDial;
  const float unit = CfgMilesKM ? SPEED_UNIT_KMH : SPEED_UNIT_MPH;
  // The digital style takes the car's speed unconverted; the needle style needs it in the chosen
  // unit, because its range is built in that unit.
  if (CfgDigitalSpeedo) {
    speed.style = 1;
    speed.value = car->speed;
  } else {
    speed.style = 2;
    speed.range = SpeedDialRange(car->topSpeed, unit);
    speed.step = 10;
    speed.value = car->speed * unit;
  }
  Dial& turbo = s->turboDial;
  turbo.range = TurboDialRange(car->engine.maximumBoost, CfgPSIBar);
  turbo.step = 1;
  turbo.value = TurboDialValue(car->engine.boost, CfgPSIBar);
  turbo.style = CfgPSIBar ? 4 : 2;
  // In the texture the round dials have equal radii in x and y, with no correction for the
  // screen's shape.
  if (inTexture) {
    rev.centreX = -0.52f, rev.centreY = 0.0f, rev.radiusX = rev.radiusY = 0.34f;
    if (CfgDigitalSpeedo) speed.centreX = 0.52f, speed.centreY = -0.4f, speed.radiusX = 0.2f, speed.radiusY = 0.32f;
    else speed.centreX = 0.5f, speed.centreY = 0.0f, speed.radiusX = speed.radiusY = 0.34f;
    turbo.centreX = 0.72f, turbo.centreY = 0.22f, turbo.radiusX = turbo.radiusY = 0.14f;
    return;
  }
  // On the screen the vertical radius is multiplied by the aspect to keep the dials round: at 1920
  // x 1080 a radius of 0.12 is 115 pixels across, and 0.12 * 1.78 is 115 pixels down. With
  // CfgShowNames 1 the dials move in towards the middle.
  const float sx = list ? 0.28f : 0.8f;
  if (CfgDigitalSpeedo) speed.centreX = sx, speed.centreY = top - 0.2f, speed.radiusX = 0.1f, speed.radiusY = 0.16f * a;
  else speed.centreX = sx, speed.centreY = top - 0.25f, speed.radiusX = 0.12f, speed.radiusY = 0.12f * a;
  rev.centreX = list ? -0.28f : -0.8f, rev.centreY = top - 0.25f, rev.radiusX = 0.12f, rev.radiusY = 0.12f * a;
  turbo.centreX = list ? 0.0f : 0.52f, turbo.centreY = top - 0.25f, turbo.radiusX = 0.06f, turbo.radiusY = 0.06f * a;
}

// Draws the clocks into their own texture. It ends with a scene begun on the restored target,
// because the caller goes on drawing the frame there.
void RenderClocksTexture(GameSession* s) {
  if (!ClocksMaterial || !ClocksTexture || !s->viewedCar) return;
  // WideScreen is off while the texture is drawn, since the texture is not three screens wide. The
  // early returns come before this, so the value is put back on every path.
  const int wide = WideScreen;
  WideScreen = 0;
  SetRenderTargetTexture(ClocksTexture, 0);
  ClearTarget(0, 0, 1);
  BeginScene();
  FillDials(s, 1, 1.0f);
  DrawDial(s->revDial, 2.4f, 1.0f);
  DrawDial(s->speedDial, CfgDigitalSpeedo ? 1.0f : (CfgMilesKM ? 1.6f : 2.2f), 1.0f);
  // FillDials fills the turbo dial for every car; this flag alone decides whether it is shown.
  if (s->viewedCar->engine.flags & 1) DrawDial(s->turboDial, 1.8f, 2.0f);
  float x[3] = {-0.1f, 0.0f, 0.1f}, y[3] = {-0.4f, -0.4f, -0.4f};
  WarningLights(GetDashboardLights(s), x, y, 0.04f, 0);
  // Batched shapes must go out before the target changes, or they would land on the screen instead
  // of in the texture.
  FlushBatches();
  EndScene();
  RestoreRenderTarget();
  BeginScene();
  WideScreen = wide;
}

void DrawDialsOnScreen(GameSession* s, float top) {
  if (!s->viewedCar) return;
  FillDials(s, 0, top);
  DrawDial(s->speedDial, CfgMilesKM ? 0.6f : 0.8f, 1.0f);
  DrawDial(s->revDial, 0.8f, 1.0f);
  // The lamps stand 0.02 to the right of the rev dial's edge: -0.8 + 0.12 = -0.68 gives -0.66, and
  // -0.28 + 0.12 = -0.16 gives -0.14.
  const float lx = CfgShowNames == 1 ? -0.14f : -0.66f;
  float x[3] = {lx, lx, lx}, y[3] = {top - 0.18f, top - 0.14f, top - 0.1f};
  WarningLights(GetDashboardLights(s), x, y, 0.016f, 1);
  if (s->viewedCar->engine.flags & 1) DrawDial(s->turboDial, 0.6f, 2.0f);
}

// Needs a current race and a valid slot index; neither is checked here. A stale car's lag text
// wins over a finish text, which wins over the packet age shown for network debugging.
void FormatNameLabel(int i, char* out, int size) {
  const PlayerSlot& slot = CurrentRace->slots[i];
  const Car* car = slot.car;
  const char* name = ShownName(slot);
  // The language text is itself the format, so it must hold exactly one floating-point conversion
  // to match the single argument.
  if (car && car->stale) std::snprintf(out, static_cast<size_t>(size), TXT_3a_lagnamel, car->secondsSincePacket);
  else if (car && car->finishText[0]) std::snprintf(out, static_cast<size_t>(size), "%s^8 (%s)", name, car->finishText);
  else if (car && IsLockStepSession() && IsNetworkDebugShown())
    std::snprintf(out, static_cast<size_t>(size), "%s^8 (%.2f)", name, car->secondsSincePacket);
  else std::snprintf(out, static_cast<size_t>(size), "%s", name);
}

void DrawNamesOverCars(GameSession* s) {
  Race* race = CurrentRace;
  if (!race || !HudVisible || !CurrentView) return;
  for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i) {
    Car* car = race->slots[i].car;
    if (!car) continue;
    // A stale car is labelled even when names are switched off.
    const bool shown =
        car->stale || CfgShowNames != 0 || (CfgCheckpointText == 2 && car->lapDisplayCountdown > 0);
    if (!shown) continue;
    if (car == s->viewedCar && !IsCameraDetached()) continue;
    // The point 1.5 m above the car in camera space (m).
    const float d[3] = {static_cast<float>(car->position.x - CurrentView->position.x) / 65536.0f,
                        static_cast<float>(car->position.y - CurrentView->position.y) / 65536.0f,
                        static_cast<float>(car->position.z + 98304 - CurrentView->position.z) / 65536.0f};
    float v[3];
    // Each row of CameraAxes is a camera axis scaled by 65536, so the division leaves metres; v[2]
    // is the depth in front of the camera.
    for (int r = 0; r < 3; ++r)
      v[r] = (static_cast<float>(CameraAxes.m[3 * r]) * d[0] + static_cast<float>(CameraAxes.m[3 * r + 1]) * d[1] +
              static_cast<float>(CameraAxes.m[3 * r + 2]) * d[2]) /
             65536.0f;
    // Drops cars behind the camera or almost at it.
    if (v[2] <= 0.25f) continue;
    // The depth is weighted by the field of view, so zooming in keeps labels further out: the
    // limit of 60 is reached at 120 m with FovScale 1, but at 240 m with 0.5.
    const float apparent = v[2] * FovScale * 0.5f;
    if (apparent >= 60.0f) continue;
    char label[96];
    FormatNameLabel(i, label, sizeof label);
    const float half = GetTextWidth(label, 0.3f) * 0.5f;
    const FixedVec centre = {SimRound(v[0] * 65536.0f), SimRound(v[1] * 65536.0f), SimRound(v[2] * 65536.0f)};
    // The sphere covers half the label's width plus half its height of 0.45: a label 2 m wide is
    // tested with 1.225 m. A result of 256 skips the label.
    if (FrustumTestSphere(centre, SimRound((half + 0.225f) * 65536.0f)) == 256) continue;
    DrawText3D(label, v[0] - half, v[1], v[2], 0.3f, 0.45f, Pack(160, 240, 80, NameLabelAlpha(apparent)), 0);
  }
  FlushBatches();
}

void DrawMirrorQuad(int bars) {
  if (!MirrorMaterial) return;
  // With bars the mirror sits lower and is flatter, so that its frame starts at -0.731, clear of
  // the bar ending at -0.75.
  float c = -0.65f, h = 0.075f;
  if (!bars) {
    c = -0.8333f;
    h = 0.08333f;
  }
  const float k = WideScreen ? 1.5f : 0.5f;
  const float sw = ScreenWidth > 0 ? static_cast<float>(ScreenWidth) : 1.0f;
  // Half the height of the texture strip shown, chosen so that the picture is not stretched. At
  // 1920 x 1080 without bars the quad is 576 x 90 pixels, so dv is 45 / 576 = 0.078 and v runs
  // from 0.422 to 0.578. In the wide mode the quad is a third as wide in pixels, hence the
  // threefold k.
  const float dv = k * static_cast<float>(ScreenHeight) * h / (sw * 0.3f);
  DrawFlatRect(-0.306f, c - h - 0.006f, 0.306f, c + h + 0.006f, 0xFF000000u);
  // Mirrored left to right: u runs from 1 to 0.
  DrawQuad2D(MirrorMaterial, -0.3f, c - h, 0.3f, c + h, 1.0f, 0.5f - dv, 0.0f, 0.5f + dv, 0xFFFFFFFFu);
}

// Packs the lamps that have a target to the front of lit and returns their number; entries beyond
// it are left untouched.
int StartLightPanelLamps(const World* world, int lit[4]) {
  int n = 0;
  if (!world) return 0;
  for (const LampColour& lamp : world->lamps) {
    if (!lamp.target) continue;
    // A lamp counts as lit only when its current colour equals the lit colour exactly in all three
    // channels.
    lit[n++] = lamp.target->r == lamp.lit.r && lamp.target->g == lamp.lit.g && lamp.target->b == lamp.lit.b;
  }
  return n;
}

void DrawStartLightPanel() {
  int lit[4] = {};
  const int n = StartLightPanelLamps(CurrentWorld, lit);
  if (!CurrentWorld) return;
  ResetTextureStages();
  SetRenderStateCached(D3DRS_ALPHABLENDENABLE, 1);
  // The lamps found, top to bottom; the last is green when the world has
  // its green lamp, red otherwise.
  int kinds[4] = {};
  // Skips the same lamps as StartLightPanelLamps, so kinds[row] and lit[row] describe the same
  // lamp. With lamps 0, 1 and 3 present, kinds starts 0, 1, 3 and the third row is green.
  for (int i = 0, k = 0; i < 4; ++i)
    if (CurrentWorld->lamps[i].target) kinds[k++] = i;
  // Three identical columns, each showing the same lamps.
  for (int col = 0; col < 3; ++col) {
    const float x0 = -0.5f + 0.06f * static_cast<float>(col), x1 = x0 + 0.05f, cx = (x0 + x1) * 0.5f;
    DrawFlatRect(x0, -0.9f, x1, -0.874f + 0.062f * static_cast<float>(n), 0x60000000u);
    BeginBatch2D(WhitePixelMaterial);
    for (int row = 0; row < n; ++row) {
      const int v = lit[row] ? 240 : 60;
      const uint32_t colour = kinds[row] < 3 ? Pack(v, 0, 0) : Pack(0, v, 0);
      DrawFilledCircle(12, cx, -0.856f + 0.062f * static_cast<float>(row), 0.018f, colour, 1);
    }
    FlushBatch2D();
  }
  SetRenderStateCached(D3DRS_ALPHABLENDENABLE, 0);
}

void AddResultsTable(GameSession* s, int bars) {
  Race* race = CurrentRace;
  if (!race || race->resultCount == 0) return;
  const bool qualifying = RacePhase == RP_QUALIFY;
  // Qualifying has no total column, so the table moves right by that column's width and still ends
  // at 1.0.
  const float b = qualifying ? 0.1f : 0.0f;
  const int count = race->resultCount;
  float r = CfgTextSize * 0.07f;
  // Beyond 12 results the rows shrink to keep the height of 12: at text size 1, 24 rows of 0.035
  // take 0.84, as 12 rows of 0.07 do.
  if (count > 12) r = r * 12.0f / static_cast<float>(count);
  float y = bars ? -0.45f : -0.7f;
  Screen* owner = s->owner;
  AddButton(owner, b + 0.35f, y, b + 0.4f, y + r, 0, "", 0, 0, BUTTON_LABEL, &kWhite, nullptr);
  AddButton(owner, b + 0.4f, y, b + 0.65f, y + r, 0, TXT_3a_capsdrvr, 0, 0, BUTTON_LABEL, &kWhite, nullptr);
  AddButton(owner, b + 0.65f, y, b + 0.8f, y + r, 0, s->carLabel, 0, 0, BUTTON_LABEL, &kWhite, nullptr);
  AddButton(owner, b + 0.8f, y, b + 0.9f, y + r, 0, TXT_3a_bestlapc, 0, 0, BUTTON_LABEL, &kWhite, nullptr);
  if (!qualifying) AddButton(owner, b + 0.9f, y, b + 1.0f, y + r, 0, TXT_3a_totalcap, 0, 0, BUTTON_LABEL, &kWhite, nullptr);
  // Qualifying takes the first result's lap as the fastest. A race searches all results and passes
  // over laps of 0 or less, which stand for no time: 0, 91000 and 90500 give 90500.
  int fastest = race->results[0].bestLap;
  if (!qualifying)
    for (int i = 0; i < count; ++i)
      if (race->results[i].bestLap > 0 && (fastest <= 0 || race->results[i].bestLap < fastest)) fastest = race->results[i].bestLap;
  const int viewed = FindViewedPlayerSlot(s);
  for (int i = 0; i < count; ++i) {
    const RaceResult& e = race->results[i];
    y += r;
    AddButton(owner, b + 0.35f, y, b + 0.4f, y + r, i + 1, "%d", 0, 0, BUTTON_INT_LABEL, &kLightGrey, nullptr);
    // Results are matched to the viewed player by name, over at most 24 characters, not by slot.
    const bool mine = viewed >= 0 && std::strncmp(e.playerName, race->slots[viewed].info.name, 24) == 0;
    const Colour* nameColour = mine ? &kWhite : &kLightGrey;
    AddButton(owner, b + 0.4f, y, b + 0.65f, y + r, 0, e.playerName, 0, 0, BUTTON_LABEL, nameColour, nullptr);
    AddButton(owner, b + 0.65f, y, b + 0.8f, y + r, 0, e.carName, 0, 0, BUTTON_LABEL, nameColour, nullptr);
    AddButton(owner, b + 0.8f, y, b + 0.9f, y + r, e.bestLap, "", 0, 0, BUTTON_TIME_LABEL,
              e.bestLap == fastest ? &kLightYellow : &kLightGrey, nullptr);
    if (qualifying) continue;
    // The winner's total is shown in full; the others show their gap to it with a plus sign,
    // unless bit 0x2000 asks for full totals.
    if (i == 0 || (CfgScreenOptions & 0x2000))
      AddButton(owner, b + 0.9f, y, b + 1.0f, y + r, e.totalTime, "", 0, 0, BUTTON_TIME_LABEL,
                i == 0 ? &kLightYellow : &kLightGrey, nullptr);
    else
      AddButton(owner, b + 0.9f, y, b + 1.0f, y + r, e.totalTime - race->results[0].totalTime, "+", 0, 0,
                BUTTON_TIME_LABEL, &kLightGrey, nullptr);
  }
}

namespace {
// A car has a checkpoint time once it has crossed a timed line of the
// race: its race time is then the time at that line.
bool HasCheckpointTime(const Car* car) { return !car->firstCrossing && car->raceTime > 0; }
}  // namespace

// Gives the other car's time minus the viewed car's: 90450 against 90000 gives 450, so a positive
// gap means the other car is behind. The gap is written only when true is returned.
bool RunningOrderGap(const Car* viewed, const Car* other, int32_t* gap) {
  if (!viewed || !other || viewed == other) return false;
  if (!HasCheckpointTime(viewed) || !HasCheckpointTime(other)) return false;
  // The two race times compare only when both were taken at the same line, which needs the same
  // lap and the same next checkpoint.
  if (viewed->lapsDone != other->lapsDone || viewed->nextCheckpoint != other->nextCheckpoint) return false;
  if (!viewed->IsInTimingWindow() && !other->IsInTimingWindow()) return false;
  *gap = other->raceTime - viewed->raceTime;
  return true;
}

void DrawTrackMap(const GameSession* s, float top) {
  const World* world = CurrentWorld;
  const Car* car = s->viewedCar;
  if (!world || !car || !world->currentPath) return;
  // The map turns with the car: its forward axis (second column of the
  // orientation) points up the screen.
  const float fx = car->orientation.m[1], fy = car->orientation.m[4];
  const float len = SimSqrt(fx * fx + fy * fy);
  // A car pointing straight up or down has no heading on the map; these defaults then leave the
  // map unturned and avoid dividing by zero.
  float axesR = 1.0f, axesS = 0.0f;
  if (len > 1e-6f) axesR = fy / len, axesS = fx / len;
  const uint32_t colour = ViewMode == 3 ? 0x80FFFFFFu : 0x80000000u;
  // Calls the overload that takes a path, not this function again.
  DrawTrackMap(world->currentPath, axesR, axesS, -0.97f, 0.03f - top, 0.16f, colour, 4);
}

// The list is anchored at its lower end and grows upwards, so its last row stays in place as cars
// are added.
void DrawRunningOrder(GameSession* s, float top, int panelRows) {
  Race* race = CurrentRace;
  if (!race) return;
  const int count = race->raceOrderCount;
  float end = 0.95f;
  // Ends the list higher when dials are drawn on the screen, as they take the corner below it.
  if (CfgClocksMode == 2 || (CfgClocksMode == 1 && ViewMode != 3)) end = CfgDigitalSpeedo ? 0.75f : 0.5f;
  if (top < 1.0f) end -= 0.25f;
  if (panelRows > 0) {
    // Keeps the list above a panel of rows: 5 rows end it at 0.84 - 0.3 = 0.54 at the latest, and
    // from 12 rows on the limit stays at 0.12.
    const float rows = 0.84f - static_cast<float>(panelRows) * (panelRows > 12 ? 0.72f / static_cast<float>(panelRows) : 0.06f);
    if (rows < end) end = rows;
  }
  float r = CfgTextSize * 0.07f;
  if (count > 12) r = r * 12.0f / static_cast<float>(count);
  const float x0 = 0.95f - CfgTextSize * 0.25f;
  float y = end - static_cast<float>(count) * r;
  for (int k = 0; k < count; ++k, y += r) {
    const int i = race->raceOrder[k];
    // The order is rebuilt only now and then, so it may name a slot past the present player count.
    // Such a row is left blank, as y still advances.
    if (i >= RACE_MAX_PLAYERS || i >= race->playerCount) continue;
    const PlayerSlot& slot = race->slots[i];
    const bool viewed = slot.car && slot.car == s->viewedCar;
    DrawTextShadowed(ShownName(slot), x0, y, r * 0.5f, r * 0.75f, viewed ? 0xFFFFFFFFu : Pack(200, 200, 200));
    if (viewed) {
      const char marker[2] = {static_cast<char>(157), 0};
      DrawTextShadowed(marker, x0 - 0.025f, y, r * 0.5f, r * 0.75f, 0xFFFFFFFFu);
    }
    int32_t gap = 0;
    if (!viewed && slot.car && RunningOrderGap(s->viewedCar, slot.car, &gap)) {
      char text[32];
      // The time is shown without its sign; the colour tells whether the car is behind (blue) or
      // ahead (yellow).
      FormatRaceTime(text, "", 0, gap < 0 ? -gap : gap, sizeof text);
      const uint32_t colour = gap > 0 ? Pack(120, 150, 220) : Pack(255, 200, 80);
      // Right-aligned: the text's width is subtracted so that it ends 0.01 before the names.
      DrawTextShadowed(text, x0 - 0.01f - GetTextWidth(text, r * 0.5f), y, r * 0.5f, r * 0.75f, colour);
    }
  }
}

// Averages over all kept frame times, in milliseconds, rather than using the last one: 20 ms each
// gives 50. While they are all still zero the result is 0.
float SessionFrameRate() {
  int32_t total = 0;
  for (int32_t t : FrameTimes) total += t;
  return total > 0 ? 1000.0f * static_cast<float>(FRAME_TIME_COUNT) / static_cast<float>(total) : 0.0f;
}
