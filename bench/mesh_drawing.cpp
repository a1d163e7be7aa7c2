// Triangles per second through the mesh drawing passes: a plain draw, a
// shadowed draw with one caster (folded into the base pass plus the
// ambient pass) and with three (base pass, multiply pass, ambient pass),
// into the recording device (the passes' own cost) and into OpenGL on the
// offscreen driver (Mesa's llvmpipe when run headless).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "base/config.h"
#include "gfx/engine/engine_device.h"
#include "gfx/engine/material.h"
#include "gfx/engine/mesh.h"
#include "gfx/light_map_atlas.h"
#include "gfx/projected_shadow.h"
#include "gfx/engine/texture.h"
#include "platform/d3d_object.h"

namespace {

// Measures how many triangles per second a grid mesh passes through plain and shadowed drawing, on
// either of two backends. Run starts the engine, builds the mesh, warms up with one untimed frame,
// then marks the groups and draws them in each iteration before tearing everything down. The
// device must exist before the texture, material and mesh are created. The caster count and the
// window are globals, so Run and StopEngine reset them for the next benchmark.
constexpr int kGroups = 16;
constexpr int kQuadsPerGroup = 250;  // 8000 triangles per part and draw

SDL_Window* g_window = nullptr;

bool StartEngine(D3DBackendKind kind) {
  // The backend is chosen first, before the engine starts and creates its device.
  SetD3DBackend(kind);
  if (EngineInit(1, -1, 0, 0) != 0) return false;
  EngineWidth = 640;
  EngineHeight = 480;
  // No window is opened for the recording backend, which gets an arbitrary non-null handle. The
  // OpenGL branch replaces it with the hidden SDL window.
  HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10));
  if (kind == D3D_BACKEND_GL) {
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    g_window = SDL_CreateWindow("bench", 0, 0, 640, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (g_window == nullptr) return false;
    window = g_window;
  }
  if (CreateEngineDevice(window, 1, -1) != 0) return false;
  EngineDevice->logCalls = false;
  return true;
}

void StopEngine() {
  // The device goes before the window it draws into. Run also calls this after a failed start,
  // when there may be no window, hence the null test.
  ShutdownDevice();
  if (g_window != nullptr) SDL_DestroyWindow(g_window);
  g_window = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A textured grid in front of the camera, one group per band.
Mesh* BuildGrid() {
  Texture* texture = nullptr;
  CreateTexture("bench", 8, 8, D3DFMT_R5G6B5, &texture, TEXTURE_PLAIN, 1, 0);
  Material* material = CreateMaterial(texture, 0, 0, 0, 0, nullptr);
  Mesh* m = GetMesh("bench grid");
  m->AllocateParts(1);
  const int types[4] = {VT_FROM_MATERIAL, VT_FROM_MATERIAL, VT_FROM_MATERIAL, VT_FROM_MATERIAL};
  m->SetPartMaterial(0, material, types);
  const float n[3] = {0, 0, -1};
  for (int g = 0; g < kGroups; g++) {
    m->BeginGroup();
    for (int q = 0; q < kQuadsPerGroup; q++) {
      // A group is 5 rows of 50 quads, and the groups stack upwards. Quad 57 of group 2 is in
      // column 7 of row 2 * 5 + 1 = 11, which gives x = -14.4 and y = -21.2.
      float x = static_cast<float>(q % 50) * 0.8f - 20.0f, y = static_cast<float>(g * 5 + q / 50) * 0.8f - 30.0f;
      int base = -1;
      for (int i = 0; i < 4; i++) {
        // The corners run around the square: (0, 0), (0.7, 0), (0.7, 0.7), (0, 0.7). Quads are 0.8
        // apart, so a gap of 0.1 stays between neighbours.
        const float p[3] = {x + (i == 1 || i == 2 ? 0.7f : 0.0f), y + (i >= 2 ? 0.7f : 0.0f), 60.0f};
        int index = m->AddVertex(material, p, n, 0, 0, 0xFFC0C0C0u, 0xFF404040u);
        // Only the first index is kept. The triangles below count on from it, so the four vertices
        // of a quad have to get consecutive indices.
        if (base < 0) base = index;
      }
      m->AddTriangle(material, base, base + 1, base + 2);
      m->AddTriangle(material, base, base + 2, base + 3);
    }
    m->EndGroup();
  }
  m->Finish();
  return m;
}

void Run(benchmark::State& state, D3DBackendKind kind, int casters) {
  // A start can fail halfway, with the window already open, so the failure path also goes through
  // StopEngine.
  if (!StartEngine(kind)) {
    state.SkipWithError("no device");
    StopEngine();
    return;
  }
  CfgUseMultiTex = 1;
  Mesh* mesh = BuildGrid();
  ActiveCasterCount = casters;
  for (int i = 0; i < casters; i++) SetIdentityMatrix(&ShadowCasters[i].textureMatrix);
  int64_t triangles = 0;
  bool warm = false;  // the first frame builds the shaders: not timed
  for (auto _ : state) {
    if (!warm) {
      state.PauseTiming();
      BeginScene();
      // The mask has one bit set for each caster: 3 casters give 7, 1 gives 1 and none gives 0.
      for (int g = 0; g < kGroups; g++) mesh->MarkShadowGroup(g, (1u << casters) - 1u);
      mesh->RenderWithShadows(32, nullptr, nullptr);
      // The warm-up frame draws the plain way as well, whatever the caster count, so both paths
      // have run before timing resumes.
      for (int g = 0; g < kGroups; g++) mesh->MarkRenderGroup(g);
      mesh->Render(nullptr, nullptr, 0);
      EndScene();
      warm = true;
      state.ResumeTiming();
    }
    BeginScene();
    for (int g = 0; g < kGroups; g++) {
      // The groups are marked anew for each frame, with the kind of mark that belongs to the draw
      // call below.
      if (casters == 0) mesh->MarkRenderGroup(g);
      else mesh->MarkShadowGroup(g, (1u << casters) - 1u);
    }
    if (casters == 0) mesh->Render(nullptr, nullptr, 0);
    else mesh->RenderWithShadows(32, nullptr, nullptr);
    EndScene();
    if (kind == D3D_BACKEND_GL) PresentFrame();
    // Two triangles per quad: 2 * 16 * 250 = 8000 a frame. The warm-up frame isn't counted.
    triangles += 2 * kGroups * kQuadsPerGroup;
  }
  state.counters["triangles/s"] =
      benchmark::Counter(static_cast<double>(triangles), benchmark::Counter::kIsRate);
  ActiveCasterCount = 0;
  StopEngine();
}

void PlainRecording(benchmark::State& s) { Run(s, D3D_BACKEND_RECORDING, 0); }
void OneShadowRecording(benchmark::State& s) { Run(s, D3D_BACKEND_RECORDING, 1); }
void ThreeShadowsRecording(benchmark::State& s) { Run(s, D3D_BACKEND_RECORDING, 3); }
void PlainOpenGl(benchmark::State& s) { Run(s, D3D_BACKEND_GL, 0); }
void OneShadowOpenGl(benchmark::State& s) { Run(s, D3D_BACKEND_GL, 1); }
void ThreeShadowsOpenGl(benchmark::State& s) { Run(s, D3D_BACKEND_GL, 3); }

}  // namespace

BENCHMARK(PlainRecording)->Unit(benchmark::kMicrosecond);
BENCHMARK(OneShadowRecording)->Unit(benchmark::kMicrosecond);
BENCHMARK(ThreeShadowsRecording)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainOpenGl)->Unit(benchmark::kMicrosecond);
BENCHMARK(OneShadowOpenGl)->Unit(benchmark::kMicrosecond);
BENCHMARK(ThreeShadowsOpenGl)->Unit(benchmark::kMicrosecond);
