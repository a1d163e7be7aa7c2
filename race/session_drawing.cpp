// DrawSessionFrame: the frame of the running session after its steps: the
// load factors, the mirror and the cockpit clocks, the camera, the scene
// and the heads-up display over it, then the car sounds.
#include <cstdio>

#include "base/language_texts.h"
#include "base/program_mode.h"
#include "base/config.h"
#include "race/race_menus.h"
#include "base/game_clock.h"
#include "ui/interface_drawing.h"
#include "ui/screen.h"
#include "sound/sound_output.h"
#include "gfx/camera.h"
#include "gfx/clear_background.h"
#include "gfx/display_mode_stack.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/engine/engine_device.h"
#include "gfx/engine/fog_blend.h"
#include "gfx/engine/render_state_cache.h"
#include "gfx/scene_choices.h"
#include "gfx/special_textures.h"
// The glyph font's width measure (gfx/glyph_font.h, whose point list clashes
// with the car's coloured shapes in one translation unit).
float GetTextWidth(const char* text, float size);
#include "gfx/text_drawing.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/session_hud.h"
#include "race/session_drawing.h"
#include "race/dashboard_dial.h"
#include "race/input_indicators.h"
#include "race/lap_data_file.h"
#include "ui/modal_dialogs.h"
#include "race/race_texts.h"
#include "race/race_texts_state.h"
#include "race/timing_panel.h"
#include "gfx/scene/camera_cockpit.h"
#include "gfx/scene/scene_drawing.h"
#include "gfx/sky_drawing.h"
#include "world/world_sky_drawing.h"
#include "gfx/scene/view_mode_camera.h"
#include "race/viewed_car.h"
#include "race/votes.h"
#include "vehicle/car.h"
#include "world/tree_sway.h"
#include "world/wind.h"
#include "world/world.h"

namespace {

constexpr DWORD RS_ZFUNC = 23;
constexpr DWORD CMP_ALWAYS = 8;
constexpr DWORD RS_FOGENABLE = 28;
constexpr DWORD CMP_LESS_EQUAL = 4;

uint32_t FogColour() {
  if (!CurrentWorld || CurrentWorld->IsLoading() || !CurrentWorld->GetLightScheme()) return 0xFF000000u;
  const Colour c = CurrentWorld->GetLightScheme()->fogColour;
  return 0xFF000000u | uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
}

// The mirror drawn one level simpler: the five options doubled, then halved.
void ScaleMirrorOptions(int up) {
  int32_t* options[5] = {&CfgNoTrees, &CfgLowResWheels, &CfgNoFlags, &CfgNoRubber, &CfgSimpleCars};
  for (int32_t* o : options) *o = up ? *o * 2 : *o / 2;
}

void RenderMirror(GameSession* s) {
  const float lod = LodScale;
  LodScale = LodScale / CfgMirrorLOD < 10.0f ? LodScale / CfgMirrorLOD : 10.0f;
  ScaleMirrorOptions(1);
  SetRenderTargetTexture(MirrorTexture, 1);
  ClearTarget(FogColour(), 1, 1);
  BeginScene();
  UpdateCockpitCamera(s, 1, 1);
  const float fov = FovScale;
  FovScale = 1.0f;
  SetViewport(0, 0, SPECIAL_TARGET_SIZE, SPECIAL_TARGET_SIZE, SPECIAL_TARGET_SIZE / 2, SPECIAL_TARGET_SIZE / 2);
  DrawScene(s, 1);
  FlushBatches();
  FovScale = fov;
  EndScene();
  RestoreRenderTarget();
  BeginScene();
  ScaleMirrorOptions(0);
  LodScale = lod;
}

void DrawFrameRate(float top) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", SessionFrameRate());
  const int grey = top == 1.0f ? 255 : 160;
  const uint32_t colour = 0xFF000000u | static_cast<uint32_t>(grey) * 0x010101u;
  float x = -0.98f;
  if (CfgShowFps != 1) x = 0.98f - GetTextWidth(text, 0.03f);
  // Plain text: only the dedicated host's figure has a drop shadow.
  DrawText(text, x, -0.98f, 0.03f, 0.06f, colour, TEXT_NO_CODES, -1);
}

// No options page over the race, or the display page, which shows what it sets.
bool HudPageOpen() { return OptionsPageShowsRace(); }

void LapDataNameEntered(Screen*, const char* name, int) { SetLapDataFileName(CurrentSession, name); }

}  // namespace

void DrawSessionFrame(GameSession* session) {
  GameSession* s = session;
  if (!s) return;
  // The trees sway with the frame's time, also while the frame is not drawn.
  if (ProgramMode == MODE_NORMAL && !GamePaused && CfgNoTrees != 2) AnimateTreeSway();
  const int top = DisplayModeStack[DisplayModeDepth];
  int drawing = (top == 2 || top == 3) && !NoRender;
  ListenerVelocity[0] = ListenerVelocity[1] = ListenerVelocity[2] = 0.0f;
  if (!IsCameraDetached() && !(CfgScreenOptions & 0x4000)) CarLodFactor = SmoothLoadFactor(CarLodFactor, CarDrawLoad, 4.0f, 60.0f);
  else CarLodFactor = 1.0f;
  CarDrawLoad = 0;
  MenuPacing = s->viewedCar ? 0 : 1;
  SessionNoViewedCar = MenuPacing;
  const int inCar = ViewMode >= 3;
  int mirrorDrawn = 0;
  // Drawing is graphics only: whatever it draws from the wind's random
  // state is given back, so the race steps the same without graphics.
  uint16_t kept = WindSeed;
  if (drawing && ProgramMode == MODE_NORMAL && !s->freeView && s->viewedCar) {
    if (ViewMode != 2) {
      ListenerVelocity[0] = s->viewedCar->velocity.x;
      ListenerVelocity[1] = s->viewedCar->velocity.y;
      ListenerVelocity[2] = s->viewedCar->velocity.z;
    }
    const int wantMirror = (inCar && CfgMirrorMode == 2 && s->lookDir == LOOK_AHEAD) || (ViewMode == 3 && CfgMirrorMode == 1);
    if (wantMirror && MirrorMaterial && MirrorTexture) {
      RenderMirror(s);
      mirrorDrawn = 1;
    }
    if (ViewMode == 3 && CfgClocksMode == 1 && s->lookDir == LOOK_AHEAD) RenderClocksTexture(s);
  }
  Screen* owner = s->owner;
  // The entry asked for by the in-race menu opens once no other screen is
  // over the race; it is drawn from the next frame on.
  const bool hadChild = owner && owner->child;
  if (!s->freeView && owner && s->askLapDataName && !owner->child) {
    AskText(owner, LapDataNameEntered, TXT_3a_nextlapd, LAP_DATA_NAME_SIZE, 0, nullptr, 0, 1);
    s->askLapDataName = 0;
  }
  if (drawing && ProgramMode == MODE_NORMAL) {
    if (hadChild && owner->child) {
      // A screen over the race is not drawing: its choices (the in-race
      // menu's "Replay") may start the race again, and that start's wind
      // seed must stay.
      WindSeed = kept;
      UpdateChildScreen(owner);
      kept = WindSeed;
      if (DisplayModeStack[DisplayModeDepth] == 1) drawing = 0;
    }
    if (drawing && !s->freeView) {
      UpdateViewCamera(s);
      if (ViewMode >= 3) SetFullViewport();
      else UpdateCameraMatrix();
    } else if (drawing) {
      // The free view moves the camera itself; the matrices follow it.
      SetFullViewport();
      UpdateCameraMatrix();
    }
  }
  if (drawing && ProgramMode == MODE_NORMAL) {
    ClearBackground();
    DrawWorldSky();
    if (FrameHook) FrameHook(FrameHookArgument);
  }
  if (RacePhase == RP_QUALIFY && CurrentRace &&
      CurrentRace->qualifyMinutes * 6000 - CurrentRace->raceClock + 600 < 0)
    AutoKickArmed = 0;
  const RaceTextState state = GatherRaceTextState(s);
  if (ProgramMode != MODE_NORMAL) {
    if (!NoRender && CfgShowFps) {
      char text[16];
      std::snprintf(text, sizeof text, "%.1f", SessionFrameRate());
      DrawTextShadowed(text, -0.98f, -0.98f, 0.03f, 0.06f, 0xFFFFFFFFu);
      DrawSessionTexts(state, 1.0f);
    }
    WindSeed = kept;
    return;
  }
  if (drawing) {
    DrawScene(s, 0);
    FlushBatches();
    if (!(VoteOutcome && VoteCountdown < 200)) DrawNamesOverCars(s);
    float edge = 1.0f;
    const int bars = (s->introMode || (CfgScreenOptions & 0x4)) && !WideScreen;
    if (bars) {
      DrawFlatRect(-1.01f, -1.01f, 1.01f, -0.75f, 0xFF000000u);
      DrawFlatRect(-1.01f, 0.75f, 1.01f, 1.01f, 0xFF000000u);
      edge = 0.75f;
    }
    if (!s->introMode) {
      if (CfgMirrorMode == 2 && mirrorDrawn) DrawMirrorQuad(bars);
      FlushBatches();
      SetRenderStateCached(RS_ZFUNC, CMP_ALWAYS);
      // The display over the scene is not fogged; the scene's fog comes
      // back with the depth test below.
      SetRenderStateCached(RS_FOGENABLE, 0);
      DrawSessionTexts(state, edge);
      DrawTimingPanel(state, edge);
      if (s->viewedCar && HudVisible && HudPageOpen()) {
        if (CfgSmallMap) DrawTrackMap(s, edge);
        if (CfgClocksMode == 2 || (CfgClocksMode == 1 && ViewMode != 3)) DrawDialsOnScreen(s, edge);
      }
      Race* race = CurrentRace;
      if (HudVisible && (CfgEditorOptions & 0x10) && race && race->laps && RacePhase == RP_RACE && race->raceClock < 800)
        DrawStartLightPanel();
      if (HudVisible && HudPageOpen() && race) {
        if ((CfgScreenOptions & 0x800) && race->resultCount > 0) AddResultsTable(s, bars);
        else if ((CfgScreenOptions & 0x1000) && race->raceOrderCount > 1) DrawRunningOrder(s, edge, 0);
      }
      Car* car = s->viewedCar;
      if (car && HudVisible && CfgShowPedals) {
        DrawControlBars(static_cast<float>(car->controls.item[CC_HANDBRAKE]) / 65535.0f,
                        1.0f - car->engine.clutchEngagement,
                        static_cast<float>(car->controls.item[CC_BRAKE]) / 65535.0f,
                        static_cast<float>(car->controls.item[CC_THROTTLE]) / 65535.0f, 1.0f, edge);
      }
      if (car && CfgShowNames != 1 && (ViewMode == 0 || ViewMode == 4)) {
        s->steerIndicator[0] = car->steerFilter;
        s->steerIndicator[1] = car->SteerAngleFromControl(car->controls.item[CC_STEER]);
        if (CfgShowPedals) DrawSteerIndicator(s->steerIndicator, edge);
      }
      if (HudVisible && CfgShowFps) DrawFrameRate(edge);
      FlushBatches();
      SetRenderStateCached(RS_ZFUNC, CMP_LESS_EQUAL);
      SetFogColourMode(FogColourMode);
    }
  }
  WindSeed = kept;
  VoiceLoadFactor = SmoothLoadFactor(VoiceLoadFactor, VoiceLoad, 8.0f, 56.0f);
  VoiceLoad = 0;
  if (!GamePaused && !s->replayHalted && !SoundOff) UpdateCarSounds(s, inCar);
}
