// Triangles per second through the 2D and 3D draw batches, into the
// recording device (the batches' own cost) and into OpenGL on the offscreen
// driver (Mesa's llvmpipe when run headless).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "gfx/engine/draw_batch.h"
#include "gfx/engine/engine_device.h"
#include "platform/d3d_object.h"

namespace {

constexpr int kQuads = 2000;  // 4000 triangles per flush

SDL_Window* g_window = nullptr;

// Brings up the engine on the chosen backend. A false return can leave part of it set up, so the
// caller runs StopEngine in that case too.
bool StartEngine(D3DBackendKind kind) {
  SetD3DBackend(kind);
  if (EngineInit(1, -1, 0, 0) != 0) return false;
  EngineWidth = 640;
  EngineHeight = 480;
  // A made-up non-null handle for the recording backend; OpenGL replaces it with a real hidden
  // window.
  HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10));
  if (kind == D3D_BACKEND_GL) {
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    g_window = SDL_CreateWindow("bench", 0, 0, 640, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (g_window == nullptr) return false;
    window = g_window;
  }
  if (CreateEngineDevice(window, 1, -1) != 0) return false;
  EngineDevice->logCalls = kind == D3D_BACKEND_RECORDING;
  return true;
}

// Also runs after a failed start, when there may be no window. The device goes before the window
// it was created on, and clearing the pointer lets the next benchmark start afresh.
void StopEngine() {
  ShutdownDevice();
  if (g_window != nullptr) SDL_DestroyWindow(g_window);
  g_window = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Fill2D() {
  BeginBatch2D(nullptr);
  for (int q = 0; q < kQuads; q++) {
    // Rows of 64 quads, 10 pixels apart and 8 wide: the last, q = 1999, lands in column 15 of row
    // 31, at (150, 310), so the whole grid fits in 640 x 480.
    float x = static_cast<float>(q % 64) * 10.0f, y = static_cast<float>(q / 64) * 10.0f;
    int a = AddVertex2D(x, y, 0, 0, 0xFFFFFFFFu);
    int b = AddVertex2D(x + 8, y, 1, 0, 0xFFFFFFFFu);
    int c = AddVertex2D(x + 8, y + 8, 1, 1, 0xFFFFFFFFu);
    int d = AddVertex2D(x, y + 8, 0, 1, 0xFFFFFFFFu);
    // The two triangles share the diagonal a-c, so a quad costs four vertices, not six.
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
  }
  FlushBatch2D();
}

void Fill3D() {
  BeginBatch3D(nullptr);
  for (int q = 0; q < kQuads; q++) {
    // The same 64-column grid in whole units, x from -32 to 31 and y from -16 to 15, all at depth
    // 50; quads 0.8 wide leave gaps of 0.2.
    float x = static_cast<float>(q % 64) - 32.0f, y = static_cast<float>(q / 64) - 16.0f;
    int a = AddVertex3D(x, y, 50, 0, 0, 0xFFFFFFFFu);
    int b = AddVertex3D(x + 0.8f, y, 50, 1, 0, 0xFFFFFFFFu);
    int c = AddVertex3D(x + 0.8f, y - 0.8f, 50, 1, 1, 0xFFFFFFFFu);
    int d = AddVertex3D(x, y - 0.8f, 50, 0, 1, 0xFFFFFFFFu);
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
  }
  FlushBatch3D();
}

void Run(benchmark::State& state, D3DBackendKind kind, void (*fill)()) {
  if (!StartEngine(kind)) {
    state.SkipWithError("no device");
    StopEngine();
    return;
  }
  int64_t triangles = 0;
  for (auto _ : state) {
    BeginScene();
    fill();
    EndScene();
    if (kind == D3D_BACKEND_GL) PresentFrame();
    // Emptied every frame so that the recorded calls do not pile up over the iterations.
    EngineDevice->calls.clear();
    triangles += 2 * kQuads;
  }
  state.counters["triangles/s"] =
      benchmark::Counter(static_cast<double>(triangles), benchmark::Counter::kIsRate);
  StopEngine();
}

void Batch2DRecording(benchmark::State& s) { Run(s, D3D_BACKEND_RECORDING, Fill2D); }
void Batch3DRecording(benchmark::State& s) { Run(s, D3D_BACKEND_RECORDING, Fill3D); }
void Batch2DOpenGl(benchmark::State& s) { Run(s, D3D_BACKEND_GL, Fill2D); }
void Batch3DOpenGl(benchmark::State& s) { Run(s, D3D_BACKEND_GL, Fill3D); }

}  // namespace

BENCHMARK(Batch2DRecording)->Unit(benchmark::kMicrosecond);
BENCHMARK(Batch3DRecording)->Unit(benchmark::kMicrosecond);
BENCHMARK(Batch2DOpenGl)->Unit(benchmark::kMicrosecond);
BENCHMARK(Batch3DOpenGl)->Unit(benchmark::kMicrosecond);
