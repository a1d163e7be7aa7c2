/*
 * Owns the Direct3D 8 object and device and carries them through creation, frames, render target
 * switches, resets and shutdown. EngineState climbs from 0 to 1 to 2 and falls back to 0 when the
 * graphics object is released. EngineWidth and EngineHeight follow the current target, so the back
 * buffer's size is kept aside while a texture is drawn to. A reset always runs
 * ReleaseDeviceResources, then Reset with PresentParams, then RestoreDeviceResources if it worked.
 * Render and stage states are requested through the state cache and flushed, while shader
 * constants, clears and the viewport go straight to the device.
 */
#include "gfx/engine/engine_device.h"

#include "gfx/engine/texture_device_d3d.h"

#include <algorithm>
#include <map>

#include "base/debug_log.h"
#include "app/main_window.h"
#include "gfx/font_atlas.h"
#include "gfx/special_textures.h"
#include "gfx/engine/adapters.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/engine/fog_blend.h"
#include "gfx/engine/light_setup.h"
#include "gfx/engine/material.h"
#include "gfx/engine/mesh.h"
#include "gfx/engine/render_state_cache.h"
#include "gfx/engine/texture.h"
#include "gfx/engine/texture_stages.h"
#include "gfx/engine/vertex_buffer.h"
#include "platform/clock.h"
#include "platform/d3d_states.h"

int EngineState = 0;
IDirect3D8* EngineD3D = nullptr;
IDirect3DDevice8* EngineDevice = nullptr;

int EngineWidth = 800, EngineHeight = 600;
int EngineWindowed = 1;
int WideScreen = 0;
HWND EngineWindow = nullptr;
unsigned char LockableBackBuffer = 0;
int EngineVerticalSync = 0;
int EngineUseHvs = 0;
int HardwareShaders = 0;
int EngineDepthPreference = -1;
unsigned char DepthClassFlags[4] = {0, 0, 0, 0};
int EngineHaze = -1;
int SceneBegun = 0;
IDirect3DSurface8* CurrentRenderTarget = nullptr;
IDirect3DSurface8* BackBufferColour = nullptr;
IDirect3DSurface8* BackBufferDepth = nullptr;
D3DSURFACE_DESC BackBufferDesc{};
D3DVIEWPORT8 CurrentViewport{};
D3DCAPS8 DeviceCaps{};
int VertexShaderMajor = 0, VertexShaderMinor = 0, PixelShaderMajor = 0, PixelShaderMinor = 0;
D3DPRESENT_PARAMETERS PresentParams{};

namespace {

// The back buffer's size, kept aside while a texture is the target.
int g_keptWidth = 0, g_keptHeight = 0;
// Shared square D16 depth surfaces by size.
std::map<int, IDirect3DSurface8*> g_depthSurfaces;

struct StateValue {
  DWORD state, value;
};

// CreateEngineDevice sends these through the state cache. The blend factors and alpha test values
// are set although both features start off, so switching one on gives alpha blending, or a test
// that drops alpha 127 and keeps 128.
const StateValue kInitialRenderStates[] = {
    {D3DRS_SPECULARENABLE, 0},
    {D3DRS_CULLMODE, D3DCULL_CCW},
    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
    {D3DRS_LIGHTING, 0},
    {D3DRS_STENCILENABLE, 0},
    {D3DRS_CLIPPING, 1},
    {D3DRS_EDGEANTIALIAS, 0},
    {D3DRS_CLIPPLANEENABLE, 0},
    {D3DRS_VERTEXBLEND, D3DVBF_DISABLE},
    {D3DRS_INDEXEDVERTEXBLENDENABLE, 0},
    {D3DRS_FOGENABLE, 0},
    {D3DRS_ALPHABLENDENABLE, 0},
    {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
    {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
    {D3DRS_ALPHATESTENABLE, 0},
    {D3DRS_ALPHAREF, 128},
    {D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL},
    {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_ZENABLE, D3DZB_TRUE},
    {D3DRS_DITHERENABLE, 1},
    {D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu},
};

// Writes the clamped index back into the record, so a stored 9 in a list of 5 modes becomes 4 for
// later readers too. The empty list must be ruled out first, because the clamp would otherwise get
// an upper bound of -1.
const DisplayModeRecord* CurrentModeRecord() {
  DeviceRecord* d = CurrentDeviceRecord();
  if (d == nullptr || d->modes.empty()) return nullptr;
  d->currentMode = std::clamp(d->currentMode, 0, static_cast<int>(d->modes.size()) - 1);
  return &d->modes[static_cast<size_t>(d->currentMode)];
}

// Bypasses the state cache, so it has to run again after each successful reset. LightSetup::Apply
// writes the same values to these three registers.
void SetShaderConstants() {
  const float c93[4] = {0.5f, 0.5f, 0.5f, 1.0f};
  const float c95[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  const float c92[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  EngineDevice->SetVertexShaderConstant(93, c93, 1);
  EngineDevice->SetVertexShaderConstant(95, c95, 1);
  EngineDevice->SetVertexShaderConstant(92, c92, 1);
}

// Each successful call adds a reference that ReleaseBackBufferSurfaces must drop. Run it only
// while the back buffer is the target, since GetRenderTarget returns whatever surface is current.
void FetchBackBufferSurfaces() {
  if (EngineDevice->GetRenderTarget(&BackBufferColour) != D3D_OK) BackBufferColour = nullptr;
  if (EngineDevice->GetDepthStencilSurface(&BackBufferDepth) != D3D_OK) BackBufferDepth = nullptr;
  CurrentRenderTarget = nullptr;
}

void ReleaseBackBufferSurfaces() {
  if (BackBufferColour != nullptr) BackBufferColour->Release();
  if (BackBufferDepth != nullptr) BackBufferDepth->Release();
  BackBufferColour = BackBufferDepth = nullptr;
}

// The back buffer's own size, also while a texture is the target.
void BackBufferSize(int* width, int* height) {
  *width = CurrentRenderTarget != nullptr ? g_keptWidth : EngineWidth;
  *height = CurrentRenderTarget != nullptr ? g_keptHeight : EngineHeight;
}

void ReleaseGraphicsObject() {
  if (EngineD3D != nullptr) EngineD3D->Release();
  EngineD3D = nullptr;
  EngineState = 0;
}

}  // namespace

int EngineInit(int useHardwareVertexProcessing, int depthClassPreference, int haze,
               int verticalSync) {
  // A repeated call leaves the stored settings untouched, even when its arguments differ.
  if (EngineState != 0) return 0;
  EngineD3D = Direct3DCreate8(D3D_SDK_VERSION);
  if (EngineD3D == nullptr) return -1;
  EngineUseHvs = useHardwareVertexProcessing;
  // A preference outside -1 to 3, such as 7, becomes -1.
  EngineDepthPreference =
      depthClassPreference >= -1 && depthClassPreference <= 3 ? depthClassPreference : -1;
  EngineHaze = haze;
  EngineVerticalSync = verticalSync;
  EngineWidth = 800;
  EngineHeight = 600;
  EngineWindowed = 1;
  WideScreen = 0;
  for (auto& f : DepthClassFlags) f = 0;
  HardwareShaders = 0;
  EnumerateAdapters();
  EngineState = 1;
  return 0;
}

void FillPresentParameters(int lockable) {
  // Remembered so that ResetDevice and SetDisplayMode can ask for the same kind of back buffer
  // again.
  LockableBackBuffer = lockable ? 1 : 0;
  PresentParams = D3DPRESENT_PARAMETERS{};
  // A size of 0 would make Direct3D take the window's client size in windowed mode, so small
  // values are raised to 8.
  PresentParams.BackBufferWidth = static_cast<UINT>(std::max(EngineWidth, 8));
  PresentParams.BackBufferHeight = static_cast<UINT>(std::max(EngineHeight, 8));
  PresentParams.BackBufferCount = 1;
  PresentParams.MultiSampleType = D3DMULTISAMPLE_NONE;
  PresentParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
  PresentParams.hDeviceWindow = EngineWindow;
  PresentParams.Windowed = EngineWindowed;
  PresentParams.EnableAutoDepthStencil = TRUE;
  const DisplayModeRecord* mode = CurrentModeRecord();
  PresentParams.AutoDepthStencilFormat = mode != nullptr ? mode->depthFormat : D3DFMT_D16;
  PresentParams.Flags = lockable ? D3DPRESENTFLAG_LOCKABLE_BACKBUFFER : 0;
  // In a window the back buffer has to match the desktop's format, and the full-screen refresh and
  // interval fields must stay at the zero set above.
  if (EngineWindowed) {
    PresentParams.BackBufferFormat =
        CurrentAdapter < AdapterCount ? Adapters[CurrentAdapter].desktop.Format : D3DFMT_X8R8G8B8;
  } else {
    PresentParams.BackBufferFormat = mode != nullptr ? mode->format : D3DFMT_X8R8G8B8;
    // With vertical sync a second back buffer lets drawing go on while a finished frame waits for
    // the retrace.
    PresentParams.BackBufferCount = EngineVerticalSync ? 2 : 1;
    PresentParams.FullScreen_PresentationInterval =
        EngineVerticalSync ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
    PresentParams.FullScreen_RefreshRateInHz = mode != nullptr ? mode->refresh : 0;
  }
}

// Works from state 0 or 1. A failure before the device exists releases the graphics object and
// returns to state 0, so a later call starts again with a new object and adapter list.
int CreateEngineDevice(HWND window, int lockableBackBuffer, int displayModeIndex) {
  if (EngineState == 2) return 0;
  if (EngineState == 0) {
    EngineD3D = Direct3DCreate8(D3D_SDK_VERSION);
    if (EngineD3D == nullptr) {
      WriteDebugLog("Can't create D3D");
      return -1;
    }
    // Without EngineInit there is no mode table yet: make it now.
    EnumerateAdapters();
    EngineState = 1;
  }
  DeviceRecord* record = CurrentDeviceRecord();
  if (record == nullptr || record->modes.empty()) {
    WriteDebugLog("Can't Create Device");
    ReleaseGraphicsObject();
    return -1;
  }
  // The mode must be settled before FillPresentParameters, which reads its depth format and, in
  // full screen, its colour format and refresh rate.
  if (displayModeIndex != -1) {
    record->currentMode =
        std::clamp(displayModeIndex, 0, static_cast<int>(record->modes.size()) - 1);
  }
  EngineWindow = window;
  FillPresentParameters(lockableBackBuffer);
  // Cannot be null here, because a missing record or an empty mode list has already returned.
  const DisplayModeRecord* mode = CurrentModeRecord();
  if (D3D_FAILED(EngineD3D->CreateDevice(static_cast<UINT>(CurrentAdapter), record->type, window,
                                         mode->behaviour, &PresentParams, &EngineDevice))) {
    EngineDevice = nullptr;
    WriteDebugLog("Can't Create Device");
    ReleaseGraphicsObject();
    return -1;
  }
  // Only the description is kept. GetBackBuffer adds a reference, so it is dropped at once; a
  // leftover one would make a later Reset fail.
  IDirect3DSurface8* back = nullptr;
  if (EngineDevice->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back) == D3D_OK) {
    back->GetDesc(&BackBufferDesc);
    back->Release();
  }
  FetchBackBufferSurfaces();
  EngineDevice->GetDeviceCaps(&DeviceCaps);
  // The major version sits in bits 8 to 15 and the minor in bits 0 to 7: 0xFFFE0101 gives 1 and 1.
  VertexShaderMajor = static_cast<int>((DeviceCaps.VertexShaderVersion >> 8) & 0xFF);
  VertexShaderMinor = static_cast<int>(DeviceCaps.VertexShaderVersion & 0xFF);
  PixelShaderMajor = static_cast<int>((DeviceCaps.PixelShaderVersion >> 8) & 0xFF);
  PixelShaderMinor = static_cast<int>(DeviceCaps.PixelShaderVersion & 0xFF);

  ReadDeviceStates();
  // The device takes this float as a DWORD, so its bit pattern is passed, not a converted integer.
  SetTextureStageStateCached(0, D3DTSS_MIPMAPLODBIAS, D3DFloatBits(0.0f));
  SetTextureStageStateCached(1, D3DTSS_MIPMAPLODBIAS, D3DFloatBits(0.0f));
  for (const StateValue& s : kInitialRenderStates) SetRenderStateCached(s.state, s.value);
  // While FogEnabled is 0 this records mode 1 but still requests fog off; a later EnableFog(1)
  // then applies the fog colour.
  if (EngineHaze == 1) SetFogColourMode(1);
  SetTextureStageStateCached(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  SetTextureStageStateCached(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  SetTextureStageStateCached(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  SetTextureStageStateCached(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  SetTextureStageStateCached(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  SetTextureStageStateCached(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  // Each stage reads the texture coordinate set of its own number. Stages 1 to 3 are disabled, so
  // only stage 0 contributes until a material or effect enables more.
  for (int stage = 0; stage < 4; stage++) {
    SetTextureStageStateCached(stage, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    SetTextureStageStateCached(stage, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    SetTextureStageStateCached(stage, D3DTSS_MIPFILTER, D3DTEXF_POINT);
    SetTextureStageStateCached(stage, D3DTSS_TEXCOORDINDEX, static_cast<DWORD>(stage));
    if (stage > 0) {
      SetTextureStageStateCached(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
      SetTextureStageStateCached(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    }
  }
  // The states above are only requests until this flush.
  FlushStates();
  SetShaderConstants();

  SceneBegun = 0;
  // Textures from here on are device textures.
  FreeAllTextures(0);
  SetTextureDevice(&EngineTextureDevice);
  InitTextureCache();
  InitDefaultMaterial();
  SetProjection(0.7853975f, 10.0f, 1000.0f);
  ResetWorldView();
  // Zeros select the full target, here EngineWidth by EngineHeight.
  SetDeviceViewport(0, 0, 0, 0);
  CreateBatches();
  EngineState = 2;
  return 0;
}

// Also works in state 1, where only the adapter list and the graphics object have to go. The
// device is released before the object that made it.
void ShutdownDevice() {
  if (EngineState == 0) return;
  FreeAdapters();
  if (EngineDevice != nullptr) {
    FreeGraphicsResources(0);
    EndScene();
    RestoreRenderTarget();
    FreeAllMeshes();
    FreeAllMaterials(0);
    ClearFontAtlases();  // the atlas slots held materials just freed
    ForgetSpecialTextures();
    FreeAllTextures(0);
    SetTextureDevice(nullptr);
    FreeAllVertexBuffers();
    FreeAllIndexBuffers();
    ReleaseDepthSurfaces();
    CloseStateCache();
    // Must come after RestoreRenderTarget, which hands these two surfaces back to the device.
    ReleaseBackBufferSurfaces();
    DeleteVertexShaders();  // no handle outlives its device
    EngineDevice->Release();
    EngineDevice = nullptr;
  }
  ReleaseGraphicsObject();
}

// Reset fails while default-pool objects or extra back buffer references remain, so they are
// dropped here. The scene ends first so that queued batches still have their buffers and target.
// The device must exist; the callers check that.
void ReleaseDeviceResources() {
  EndScene();
  // Needs the back buffer surfaces released on the next line. It also puts the back buffer's size
  // back into EngineWidth and EngineHeight, which FillPresentParameters reads afterwards.
  RestoreRenderTarget();
  ReleaseBackBufferSurfaces();
  ReleaseDepthSurfaces();
  // The device's own hold on the batch buffers would keep them alive
  // through the reset.
  EngineDevice->SetStreamSource(0, nullptr, 0);
  EngineDevice->SetIndices(nullptr, 0);
  ReleaseDynamicIndexBuffers();
  ReleaseDynamicVertexBuffers();
  ReleaseDefaultPoolTextures();
  DeleteVertexShaders();
}

// Call only after a successful Reset, which puts the device's states back to their defaults; the
// cached ones are therefore sent again first.
void RestoreDeviceResources() {
  ReapplyStates();
  RestoreDynamicIndexBuffers();
  RestoreDynamicVertexBuffers();
  RestoreDefaultPoolTextures();
  ForgetVertexShader();
  SetShaderConstants();
  ResetWorldView();
  // Shows one black frame, so the undefined contents of the new back buffer never reach the
  // screen.
  EngineDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00000000u, 1.0f, 0);
  EngineDevice->Present(nullptr, nullptr, nullptr, nullptr);
  // Reset has made the new back buffer the target, so the surfaces fetched here are the right
  // ones.
  FetchBackBufferSurfaces();
}

namespace {
// Reset with the present parameters as they stand; the objects come back
// only when the reset worked (otherwise the next check tries again).
void ResetAndRestore() {
  // After a failure the back buffer pointers are null and the depth map is empty, which the
  // release functions accept when they run again.
  if (D3D_FAILED(EngineDevice->Reset(&PresentParams))) return;
  RestoreDeviceResources();
  // The mirror and clocks targets came back empty: the special textures
  // and everything the world, the cars and the screens built on the old
  // device objects are made again.
  RebuildAllGraphics();
}
}  // namespace

// The call that performs a reset still returns false; drawing resumes when a later call finds the
// device working.
bool CheckDevice() {
  if (EngineDevice == nullptr) return false;
  HRESULT r = EngineDevice->TestCooperativeLevel();
  if (r == D3D_OK) return true;
  if (r == D3DERR_DEVICELOST) {
    // Keeps a caller that polls a lost device from spinning at full speed.
    Sleep(50);
    return false;
  }
  if (r == D3DERR_DEVICENOTRESET) {
    ReleaseDeviceResources();
    ResetAndRestore();
  }
  return false;
}

// The release comes before FillPresentParameters because it restores the back buffer's size. With
// a 256 x 256 texture as target, the reverse order would build a 256 x 256 back buffer.
void ResetDevice() {
  if (EngineDevice == nullptr) return;
  ReleaseDeviceResources();
  FillPresentParameters(LockableBackBuffer);
  ResetAndRestore();
  SetDeviceViewport(0, 0, 0, 0);
}

int SetDisplayMode(int width, int height, int displayModeIndex, int windowed) {
  if (EngineDevice == nullptr) return -1;
  DeviceRecord* record = CurrentDeviceRecord();
  int backWidth, backHeight;
  // EngineWidth may hold a texture's size at this point, so the comparison uses the back buffer's
  // own.
  BackBufferSize(&backWidth, &backHeight);
  bool sameSize = width == backWidth && height == backHeight && windowed == EngineWindowed;
  if (displayModeIndex != -1 && record != nullptr && !record->modes.empty()) {
    int index = std::clamp(displayModeIndex, 0, static_cast<int>(record->modes.size()) - 1);
    // A different mode forces a reset even at the same size, since its format or refresh rate may
    // differ.
    if (index != record->currentMode) {
      record->currentMode = index;
    } else if (sameSize) {
      return 0;
    }
  } else if (sameSize) {
    return 0;
  }
  // Must precede the assignments below: if a texture is the target, RestoreRenderTarget would
  // overwrite the new size with the kept one.
  ReleaseDeviceResources();
  EngineWidth = width;
  EngineHeight = height;
  EngineWindowed = windowed;
  FillPresentParameters(LockableBackBuffer);
  ResetAndRestore();
  return SetDeviceViewport(0, 0, 0, 0);
}

// Ending the scene first draws the queued batches while their meshes, materials and textures still
// exist. With recreate set, the batches are made last, after the old buffers are gone.
void FreeGraphicsResources(int recreate) {
  EndScene();
  // A texture about to go must not stay the render target.
  if (CurrentRenderTarget != nullptr) RestoreRenderTarget();
  DestroyBatches();
  FreeAllMeshes();
  FreeAllMaterials(recreate);
  ClearFontAtlases();  // the atlas slots held materials just freed
  ForgetSpecialTextures();
  FreeAllTextures(recreate);
  FreeAllVertexBuffers();
  FreeAllIndexBuffers();
  ReleaseDepthSurfaces();
  if (recreate) CreateBatches();
}

// Returns 0 only when this call opened the scene. It unbinds the first two textures, resets the
// stages and applies the default material by hand, so every scene starts from the same states.
int BeginScene() {
  if (SceneBegun) return 1;
  if (EngineDevice == nullptr) return 1;
  SceneBegun = 1;
  EngineDevice->BeginScene();
  BindTexture(0, nullptr);
  BindTexture(1, nullptr);
  ResetTextureStages();
  Material* m = DefaultMaterial;
  if (m != nullptr) {
    SetVertexShaderCached(VertexFormat(m->GetVertexType()));
    // With texture and diffuse both at 0.5, plain modulation gives 0.25 and the doubled form 0.5.
    SetTextureStageStateCached(0, D3DTSS_COLOROP,
                               m->doubleModulate ? D3DTOP_MODULATE2X : D3DTOP_MODULATE);
    if (m->texture != nullptr) {
      m->texture->Bind(0);
    } else {
      BindTexture(0, nullptr);
      SetRenderStateCached(D3DRS_ALPHATESTENABLE, 0);
    }
  }
  CurrentMaterial = m;
  ResetWorldView();
  // Has to follow ResetWorldView, because applying the lights also builds and sends the combined
  // matrix from the current world, view and projection.
  ApplyDefaultLightSetup();
  return 0;
}

// Does nothing without an open scene, so callers need not check. Batches and states are flushed
// before the device's EndScene, as drawing belongs inside the scene.
void EndScene() {
  if (!SceneBegun || EngineDevice == nullptr) return;
  FlushBatches();
  FlushStates();
  EngineDevice->EndScene();
  SceneBegun = 0;
}

// Presenting inside an open scene is not allowed, hence the EndScene. A lost device is only
// reported through the result; CheckDevice does the recovery.
HRESULT PresentFrame() {
  if (EngineDevice == nullptr) return D3DERR_INVALIDCALL;
  EndScene();
  return EngineDevice->Present(nullptr, nullptr, nullptr, nullptr);
}

void ClearTarget(D3DCOLOR colour, int clearDepth, int clearColour) {
  DWORD flags = (clearDepth ? D3DCLEAR_ZBUFFER : 0) | (clearColour ? D3DCLEAR_TARGET : 0);
  // Direct3D rejects a clear without flags.
  if (flags == 0 || EngineDevice == nullptr) return;
  EngineDevice->Clear(0, nullptr, flags, colour, 1.0f, 0);
}

int SetDeviceViewport(int x, int y, int width, int height) {
  if (EngineDevice == nullptr) return -1;
  CurrentViewport.X = static_cast<DWORD>(x);
  CurrentViewport.Y = static_cast<DWORD>(y);
  // Width and height are replaced separately. All zeros give 800 x 600 on a back buffer of that
  // size, and 256 x 256 while such a texture is the target.
  CurrentViewport.Width = static_cast<DWORD>(width != 0 ? width : EngineWidth);
  CurrentViewport.Height = static_cast<DWORD>(height != 0 ? height : EngineHeight);
  CurrentViewport.MinZ = 0.0f;
  CurrentViewport.MaxZ = 1.0f;
  return EngineDevice->SetViewport(&CurrentViewport);
}

// Ends the scene so that queued batches land in the old target; the caller must begin a new one to
// draw.
void SetRenderTargetTexture(Texture* texture, int withDepth) {
  EndScene();
  IDirect3DTexture8* deviceTexture = DeviceTextureOf(texture);
  IDirect3DSurface8* surface = nullptr;
  if (deviceTexture != nullptr && deviceTexture->GetSurfaceLevel(0, &surface) == D3D_OK) {
    SetRenderTargetSurface(surface, withDepth);
    // Drops the reference from GetSurfaceLevel. The device holds its own while the surface is the
    // target, and CurrentRenderTarget is a plain pointer that owns nothing.
    surface->Release();
  } else {
    RestoreRenderTarget();
  }
}

void SetRenderTargetSurface(IDirect3DSurface8* surface, int withDepth) {
  if (EngineDevice == nullptr || surface == nullptr) return;
  // Only the step away from the back buffer stores the size. Going from 800 x 600 to a 256 texture
  // and on to a 512 one keeps 800 x 600.
  if (CurrentRenderTarget == nullptr) {
    g_keptWidth = EngineWidth;
    g_keptHeight = EngineHeight;
  }
  CurrentRenderTarget = surface;
  D3DSURFACE_DESC desc;
  surface->GetDesc(&desc);
  EngineWidth = static_cast<int>(desc.Width);
  EngineHeight = static_cast<int>(desc.Height);
  // The shared surface must cover the target: a tall target takes the
  // square of its height.
  IDirect3DSurface8* depth =
      withDepth ? GetDepthSurface(std::max(EngineWidth, EngineHeight)) : nullptr;
  EngineDevice->SetRenderTarget(surface, depth);
  // Reads the EngineWidth and EngineHeight just set, so it must follow them.
  SetDeviceViewport(0, 0, 0, 0);
  SetRenderStateCached(D3DRS_ZENABLE, withDepth ? D3DZB_TRUE : D3DZB_FALSE);
  FlushStates();
  CurrentMaterial = nullptr;
}

// Resets the viewport and turns the depth test on even when the back buffer is already the target.
void RestoreRenderTarget() {
  if (EngineDevice == nullptr) return;
  if (CurrentRenderTarget != nullptr) {
    // Must run before the target changes, so that pending batches are drawn into the texture.
    EndScene();
    EngineWidth = g_keptWidth;
    EngineHeight = g_keptHeight;
    EngineDevice->SetRenderTarget(BackBufferColour, BackBufferDepth);
    CurrentRenderTarget = nullptr;
  }
  SetDeviceViewport(0, 0, 0, 0);
  SetRenderStateCached(D3DRS_ZENABLE, D3DZB_TRUE);
  FlushStates();
  CurrentMaterial = nullptr;
}

// The map holds the one reference to each shared surface, so callers must not release the result.
// A failed creation is not stored, and the next request tries again.
IDirect3DSurface8* GetDepthSurface(int size) {
  if (size == 0) return BackBufferDepth;
  if (size < 0 || EngineDevice == nullptr) return nullptr;
  auto it = g_depthSurfaces.find(size);
  if (it != g_depthSurfaces.end()) return it->second;
  IDirect3DSurface8* surface = nullptr;
  if (D3D_FAILED(EngineDevice->CreateDepthStencilSurface(static_cast<UINT>(size),
                                                         static_cast<UINT>(size), D3DFMT_D16,
                                                         D3DMULTISAMPLE_NONE, &surface))) {
    return nullptr;
  }
  g_depthSurfaces[size] = surface;
  return surface;
}

// These surfaces live in the default pool and have to be gone before a reset.
void ReleaseDepthSurfaces() {
  for (auto& entry : g_depthSurfaces) entry.second->Release();
  g_depthSurfaces.clear();
}

int DepthSurfaceCount() { return static_cast<int>(g_depthSurfaces.size()); }

// Queued batches are drawn first so that the pixels include them. Success keeps a surface
// reference until UnlockBackBuffer, so every successful lock needs its unlock.
bool LockBackBuffer(BackBufferLock* lock) {
  if (EngineDevice == nullptr || lock == nullptr) return false;
  FlushBatches();
  lock->surface = nullptr;
  IDirect3DSurface8* surface = nullptr;
  if (D3D_FAILED(EngineDevice->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface))) return false;
  D3DLOCKED_RECT locked;
  if (D3D_FAILED(surface->LockRect(&locked, nullptr, 0))) {
    surface->Release();
    return false;
  }
  lock->surface = surface;
  lock->bits = locked.pBits;
  // Rows may be padded: row y starts at bits + y x pitch, not at y x width x pixel size.
  lock->pitch = locked.Pitch;
  lock->format = BackBufferDesc.Format;
  return true;
}

void UnlockBackBuffer(BackBufferLock* lock) {
  if (lock == nullptr || lock->surface == nullptr) return;
  lock->surface->UnlockRect();
  lock->surface->Release();
  // Makes a second unlock of the same structure do nothing.
  lock->surface = nullptr;
}
