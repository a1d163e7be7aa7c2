/*
 * Describes display adapters and creates devices on them, either for real displays through SDL or
 * for a recording setup without a window. Direct3DCreate8 reads the file-level settings, builds
 * the adapter list and gives it to a new IDirect3D8, whose queries then answer from that fixed
 * list alone. CreateDevice makes a device with or without a GL backend and remembers it as the
 * last one, until D3DDeviceGone clears it. An object made for OpenGL holds one reference on SDL's
 * video subsystem from creation to Release. The settings are plain globals without locking.
 */
#include "platform/d3d_object.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/d3d_backend.h"

namespace {

// Read only when an object is created; existing objects keep the kind they were made with in
// recording_.
D3DBackendKind g_backend = D3D_BACKEND_GL;
std::vector<D3DAdapterInfo> g_recordingAdapters;
// One-shot switches: the call that fails because of one also clears it.
bool g_failCreate = false;
bool g_failDevice = false;
// Not an owning pointer; D3DDeviceGone must be told when the device ends, or this dangles.
IDirect3DDevice8* g_lastDevice = nullptr;

bool Contains(const std::vector<D3DFORMAT>& list, D3DFORMAT f) {
  return std::find(list.begin(), list.end(), f) != list.end();
}

// Shared by both kinds of adapter. Fields not set here stay zero, including AdapterOrdinal, which
// SdlAdapters fills in afterwards.
D3DCAPS8 HardwareCaps() {
  D3DCAPS8 caps{};
  caps.DeviceType = D3DDEVTYPE_HAL;
  caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
  caps.MaxTextureWidth = caps.MaxTextureHeight = 4096;
  caps.MaxSimultaneousTextures = 2;
  caps.MaxTextureBlendStages = 8;
  caps.MaxPrimitiveCount = 0xFFFFF;
  caps.MaxVertexIndex = 0xFFFFFF;
  caps.MaxStreams = 1;
  caps.VertexShaderVersion = D3DVS_VERSION(1, 1);
  // Matches the 96 constants of the "c" uniform that translated vertex shaders use.
  caps.MaxVertexShaderConst = 96;
  caps.PixelShaderVersion = D3DPS_VERSION(0, 0);
  // The one fragment program blends with every factor, modulates 2x and
  // clamps texture coordinates.
  caps.SrcBlendCaps = caps.DestBlendCaps = 0x1FFF;
  caps.TextureOpCaps = 0x3FFFFFF;
  caps.TextureAddressCaps = 0x1F;
  return caps;
}

// Goes by colour depth alone, so 24 and 32 bits both land in the default case.
D3DFORMAT FormatOfSdl(uint32_t sdlFormat) {
  switch (SDL_BITSPERPIXEL(sdlFormat)) {
    case 16: return D3DFMT_R5G6B5;
    case 15: return D3DFMT_X1R5G5B5;
    default: return D3DFMT_X8R8G8B8;
  }
}

// The adapters of SDL's displays.
std::vector<D3DAdapterInfo> SdlAdapters() {
  std::vector<D3DAdapterInfo> list;
  // SDL returns a negative number on failure; the loop then does not run and the empty list makes
  // Direct3DCreate8 return null.
  int displays = SDL_GetNumVideoDisplays();
  for (int d = 0; d < displays && d < 8; d++) {
    D3DAdapterInfo a{};
    const char* name = SDL_GetDisplayName(d);
    std::snprintf(a.identifier.Driver, sizeof a.identifier.Driver, "%s", SDL_GetCurrentVideoDriver());
    std::snprintf(a.identifier.Description, sizeof a.identifier.Description, "OpenGL display %s",
                  name != nullptr ? name : "");
    SDL_DisplayMode desktop;
    // Without a desktop mode there is nothing to report as the current mode or to fall back on, so
    // the display is left out.
    if (SDL_GetDesktopDisplayMode(d, &desktop) != 0) continue;
    a.desktop = D3DDISPLAYMODE{static_cast<UINT>(desktop.w), static_cast<UINT>(desktop.h),
                               static_cast<UINT>(desktop.refresh_rate), FormatOfSdl(desktop.format)};
    // A negative count on error also skips the loop and leads to the desktop mode fallback below.
    int count = SDL_GetNumDisplayModes(d);
    for (int m = 0; m < count; m++) {
      SDL_DisplayMode mode;
      if (SDL_GetDisplayMode(d, m, &mode) != 0 || mode.w <= 0 || mode.h <= 0) continue;
      a.modes.push_back(D3DDISPLAYMODE{static_cast<UINT>(mode.w), static_cast<UINT>(mode.h),
                                       static_cast<UINT>(mode.refresh_rate),
                                       FormatOfSdl(mode.format)});
    }
    // A driver without a usable mode list (the offscreen one) offers its
    // desktop mode.
    if (a.modes.empty()) a.modes.push_back(a.desktop);
    a.caps = HardwareCaps();
    a.caps.AdapterOrdinal = static_cast<UINT>(d);
    a.displayFormats = {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5};
    a.depthFormats = {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D32};
    list.push_back(a);
  }
  return list;
}

}  // namespace

D3DAdapterInfo DefaultRecordingAdapter() {
  D3DAdapterInfo a{};
  std::snprintf(a.identifier.Driver, sizeof a.identifier.Driver, "recording");
  std::snprintf(a.identifier.Description, sizeof a.identifier.Description, "Recording adapter");
  a.desktop = D3DDISPLAYMODE{1024, 768, 60, D3DFMT_X8R8G8B8};
  const UINT sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};
  // All 32-bit modes come before the 16-bit ones, ten in total: mode 2 is 1024 x 768 in 32 bits
  // and mode 5 is 640 x 480 in 16 bits.
  for (D3DFORMAT f : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}) {
    for (const auto& s : sizes) a.modes.push_back(D3DDISPLAYMODE{s[0], s[1], 60, f});
  }
  a.caps = HardwareCaps();
  a.displayFormats = {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5};
  a.depthFormats = {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D24S8};
  return a;
}

void SetD3DBackend(D3DBackendKind kind) { g_backend = kind; }
void SetRecordingAdapters(std::vector<D3DAdapterInfo> adapters) {
  g_recordingAdapters = std::move(adapters);
}
void FailNextDirect3DCreate() { g_failCreate = true; }
void FailNextCreateDevice() { g_failDevice = true; }
IDirect3DDevice8* LastCreatedDevice() { return g_lastDevice; }

IDirect3D8* Direct3DCreate8(UINT sdkVersion) {
  // Checked before the failure switch, so a call with the wrong version does not use up a
  // requested failure.
  if (sdkVersion != D3D_SDK_VERSION) return nullptr;
  if (g_failCreate) {
    g_failCreate = false;
    return nullptr;
  }
  if (g_backend == D3D_BACKEND_RECORDING) {
    // A copy, so the described adapters also serve later objects.
    std::vector<D3DAdapterInfo> list = g_recordingAdapters;
    if (list.empty()) list.push_back(DefaultRecordingAdapter());
    return new IDirect3D8(std::move(list), true);
  }
  // SDL counts these calls; each success needs one SDL_QuitSubSystem, made below when no display
  // is found and otherwise in Release.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  std::vector<D3DAdapterInfo> list = SdlAdapters();
  if (list.empty()) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  return new IDirect3D8(std::move(list), false);
}

IDirect3D8::IDirect3D8(std::vector<D3DAdapterInfo> adapters, bool recording)
    : adapters_(std::move(adapters)), recording_(recording) {}

// There is no reference count: the first call destroys the object, and the pointer must not be
// used again.
UINT IDirect3D8::Release() {
  // Has to come before the delete, because recording_ is a member.
  if (!recording_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  delete this;
  return 0;
}

UINT IDirect3D8::GetAdapterCount() const { return static_cast<UINT>(adapters_.size()); }

HRESULT IDirect3D8::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER8* id) const {
  if (adapter >= adapters_.size() || id == nullptr) return D3DERR_INVALIDCALL;
  *id = adapters_[adapter].identifier;
  return D3D_OK;
}

HRESULT IDirect3D8::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) const {
  if (adapter >= adapters_.size() || mode == nullptr) return D3DERR_INVALIDCALL;
  *mode = adapters_[adapter].desktop;
  return D3D_OK;
}

UINT IDirect3D8::GetAdapterModeCount(UINT adapter) const {
  if (adapter >= adapters_.size()) return 0;
  return static_cast<UINT>(adapters_[adapter].modes.size());
}

// The adapter index is tested first, since the mode test already indexes the list with it.
HRESULT IDirect3D8::EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out) const {
  if (adapter >= adapters_.size() || out == nullptr || mode >= adapters_[adapter].modes.size()) {
    return D3DERR_INVALIDCALL;
  }
  *out = adapters_[adapter].modes[mode];
  return D3D_OK;
}

HRESULT IDirect3D8::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) const {
  if (adapter >= adapters_.size() || caps == nullptr || type != D3DDEVTYPE_HAL) {
    return D3DERR_INVALIDCALL;
  }
  *caps = adapters_[adapter].caps;
  return D3D_OK;
}

// The windowed flag is ignored, so a window gets the same answer as full screen. Bad arguments
// give INVALIDCALL, while a valid question with the answer no gives NOTAVAILABLE.
HRESULT IDirect3D8::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT display,
                                    D3DFORMAT backBuffer, BOOL) const {
  if (adapter >= adapters_.size() || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
  const D3DAdapterInfo& a = adapters_[adapter];
  if (!Contains(a.displayFormats, display) || !Contains(a.displayFormats, backBuffer)) {
    return D3DERR_NOTAVAILABLE;
  }
  return D3D_OK;
}

// The display format and resource type play no part. Depth usage is looked up in the adapter's own
// list; any other usage accepts each non-depth format with a known byte size.
HRESULT IDirect3D8::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT, DWORD usage,
                                      D3DRESOURCETYPE, D3DFORMAT format) const {
  if (adapter >= adapters_.size() || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
  const D3DAdapterInfo& a = adapters_[adapter];
  if (usage & D3DUSAGE_DEPTHSTENCIL) {
    return Contains(a.depthFormats, format) ? D3D_OK : D3DERR_NOTAVAILABLE;
  }
  return D3DFormatBytes(format) != 0 && !D3DIsDepthFormat(format) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// Only the depth format decides; the display and target formats are not compared with it.
HRESULT IDirect3D8::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT,
                                           D3DFORMAT, D3DFORMAT depth) const {
  if (adapter >= adapters_.size() || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
  return Contains(adapters_[adapter].depthFormats, depth) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// On every failure after the first check the caller's pointer is null, never a half-made device.
HRESULT IDirect3D8::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND window, DWORD,
                                 D3DPRESENT_PARAMETERS* params, IDirect3DDevice8** device) {
  if (device == nullptr) return D3DERR_INVALIDCALL;
  *device = nullptr;
  if (adapter >= adapters_.size() || type != D3DDEVTYPE_HAL || params == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  // Comes after the argument checks, so an invalid call leaves the requested failure pending.
  if (g_failDevice) {
    g_failDevice = false;
    return D3DERR_NOTAVAILABLE;
  }
  // Written into the caller's structure, which therefore changes even if a later step fails. An
  // explicit device window wins over the window argument.
  if (params->hDeviceWindow == nullptr) params->hDeviceWindow = window;
  // A zero size is refused rather than taken from the window.
  if (params->BackBufferWidth == 0 || params->BackBufferHeight == 0) return D3DERR_INVALIDCALL;
  // Stays null for a recording object, and that is how the device is told to run without GL.
  std::unique_ptr<D3DBackend> backend;
  if (!recording_) {
    if (params->hDeviceWindow == nullptr) return D3DERR_INVALIDCALL;
    backend = MakeGlBackend();
  }
  IDirect3DDevice8* made = new IDirect3DDevice8(std::move(backend), adapters_[adapter].caps);
  HRESULT r = made->Open(*params);
  if (D3D_FAILED(r)) {
    // The device was never published through device or g_lastDevice, so it is released here.
    made->Release();
    return r;
  }
  *device = made;
  g_lastDevice = made;
  return D3D_OK;
}

// The comparison keeps the end of an older device from clearing a newer one. With devices A then
// B, losing A changes nothing, while losing B leaves null and does not go back to A.
void D3DDeviceGone(IDirect3DDevice8* device) {
  if (g_lastDevice == device) g_lastDevice = nullptr;
}
