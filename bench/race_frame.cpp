// Main-thread CPU of one drawn race frame: 12 cars (the local driver and 11
// computer drivers) on the sample track at 640 x 480, the race well under
// way, drawn as the frame loop draws it (the session's frame, the buttons
// over it, the end of the frame and the present), with "Mirror Mode" 2.
// Two views: the chase view (view 0) and the driver's view (view 3), in
// which the mirror is drawn as well.
//
// BM_RaceFrameOwnCode draws on a device without a drawing backend, so its
// CPU time is our own code alone; goal_ratio is 2 ms over it (1 or more
// meets the goal). BM_RaceFrameGl draws the same frames through OpenGL
// under SDL's offscreen driver: its CPU time adds the driver's work on
// the main thread, and it counts the draw calls and the copies of vertex
// and index bytes into the driver per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/startup.h"
#include "base/config.h"
#include "base/game_clock.h"
#include "gfx/camera.h"
#include "gfx/display_mode_push.h"
#include "gfx/display_mode_stack.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/engine_device.h"
#include "gfx/font_atlas.h"
#include "gfx/glyph_font.h"
#include "gfx/palette.h"
#include "gfx/special_textures.h"
#include "gfx/scene/view_mode_apply.h"
#include "platform/d3d_backend.h"
#include "platform/d3d_object.h"
#include "race/game_session.h"
#include "race/session_update.h"
#include "support/fixed_math_ready.h"
#include "support/gl_test_device.h"
#include "support/session_rig.h"
#include "support/temp_folder.h"
#include "ui/button_list.h"
#include "ui/interface_drawing.h"
#include "world/world.h"

namespace {

constexpr int kW = 640, kH = 480;
constexpr int kCars = 12;
constexpr double kGoalMs = 2.0;

// The race: the device opened (OpenGL, or a device without a backend), the
// settings' defaults, the font, the special textures, 12 cars racing for
// 20 s of race time after the start hold.
struct DrawnRace {
  GlTestDevice gl;
  std::unique_ptr<SessionRig> rig;
  GameSession* session = nullptr;
  std::string failure;

  explicit DrawnRace(bool useGl) {
    PrepareFixedMath();
    {
      TempFolder empty;  // the settings' defaults, no cfg.txt read
      ReadConfig();
    }
    rig = std::make_unique<SessionRig>();
    InitDefaultCameras();
    if (useGl) {
      if (!gl.Open(kW, kH, "race frame", &failure)) return;
    } else {
      SetD3DBackend(D3D_BACKEND_RECORDING);
      SetRecordingAdapters({});
      EngineWidth = kW;
      EngineHeight = kH;
      if (EngineInit(1, -1, 0, 0) != 0 ||
          CreateEngineDevice(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10)), 1, 0) != 0) {
        failure = "no device without a backend";
        return;
      }
      EngineDevice->logCalls = false;
    }
    ScreenWidth = kW;
    ScreenHeight = kH;
    CfgMaxTexRes = 4096;
    CfgAllowDrop = 1;
    SetupPalette();
    if (LoadGlyphs("data\\abc\\abc.abc", nullptr) != 1) {
      failure = "no glyph font";
      return;
    }
    BuildFontAtlas();
    if (CreateSpecialTextures() != 1) {
      failure = "no special textures";
      return;
    }
    UpdateFovScale();
    rig->MakeRace(3);
    for (int i = 1; i < kCars; ++i) rig->AddAiPlayer();
    if (!rig->LoadWorld(1)) {
      failure = "the sample track did not load";
      return;
    }
    CurrentWorld->ApplyLightScheme(1);
    session = rig->Start();
    if (session == nullptr) {
      failure = "no session";
      return;
    }
    rig->DriveAlongPath();
    GameSession* s = session;
    if (!rig->RunUntil([s] { return !s->startHold; }, 1000)) {
      failure = "the start hold did not end";
      return;
    }
    for (int i = 0; i < 1000; ++i) rig->Frame();
    CfgMirrorMode = 2;
  }

  void View(int mode) {
    ApplyViewMode(session, mode);
    if (DisplayModeStack[DisplayModeDepth] != 2) PushDisplayMode(2);
  }

  // One frame drawn as the frame loop draws it, the race not stepped.
  void Draw() {
    ClearButtons();
    NoRender = BeginGraphicsFrame() ? 1 : 0;
    DrawSessionFrame(session);
    DrawInterface();
    EndGraphicsFrame();
    PresentGraphicsFrame();
    NoRender = 1;
  }

  ~DrawnRace() {
    rig.reset();
    CurrentView = nullptr;
    ClearFontAtlases();
    FreeGlyphs();
    gl.Close();
    ShutdownDevice();
    SetD3DBackend(D3D_BACKEND_GL);
    NoRender = 0;
  }
};

void RunFrames(benchmark::State& state, bool useGl) {
  DrawnRace race(useGl);
  if (!race.failure.empty()) {
    state.SkipWithError(race.failure.c_str());
    return;
  }
  race.View(static_cast<int>(state.range(0)));
  for (int i = 0; i < 10; ++i) race.Draw();  // textures and meshes reach the device
  IDirect3DDevice8* device = EngineDevice;
  const int drawsBefore = device->drawCalls;
  const long uploadsBefore = device->Backend() ? device->Backend()->BufferUploads() : 0;
  for (auto _ : state) race.Draw();
  const double frames = static_cast<double>(state.iterations());
  state.counters["draws_per_frame"] = (device->drawCalls - drawsBefore) / frames;
  if (useGl) {
    state.counters["uploads_per_frame"] =
        static_cast<double>(device->Backend()->BufferUploads() - uploadsBefore) / frames;
  } else {
    // Frames per CPU second times the goal's seconds: the goal's time over
    // the frame's.
    state.counters["goal_ratio"] = benchmark::Counter(frames * kGoalMs / 1000.0, benchmark::Counter::kIsRate);
  }
}

void BM_RaceFrameOwnCode(benchmark::State& state) { RunFrames(state, false); }
void BM_RaceFrameGl(benchmark::State& state) { RunFrames(state, true); }

BENCHMARK(BM_RaceFrameOwnCode)->ArgName("view")->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RaceFrameGl)->ArgName("view")->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
