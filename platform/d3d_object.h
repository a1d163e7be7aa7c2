// The graphics object: the list of display adapters, their modes and what
// they can do, and the creation of the device.
//
// `Direct3DCreate8` makes the object of the chosen backend. The OpenGL
// backend lists SDL's displays (one adapter under the offscreen driver) and
// draws with OpenGL 3.3 core; the recording backend lists the adapters that
// a test describes and makes devices that only log their calls.
#pragma once
#include <string>
#include <vector>

#include "platform/d3d_device.h"
#include "platform/d3d_types.h"

// One adapter as a backend describes it.
struct D3DAdapterInfo {
  D3DADAPTER_IDENTIFIER8 identifier;
  D3DDISPLAYMODE desktop;
  std::vector<D3DDISPLAYMODE> modes;    // full-screen modes, in the adapter's order
  D3DCAPS8 caps;                        // of its hardware device
  std::vector<D3DFORMAT> displayFormats;  // formats usable for full screen
  std::vector<D3DFORMAT> depthFormats;    // depth formats it can create
};

class IDirect3D8 {
 public:
  IDirect3D8(std::vector<D3DAdapterInfo> adapters, bool recording);
  // Frees the object; returns 0.
  UINT Release();

  UINT GetAdapterCount() const;
  HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER8* id) const;
  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) const;
  UINT GetAdapterModeCount(UINT adapter) const;
  HRESULT EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out) const;
  HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) const;
  HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT display,
                          D3DFORMAT backBuffer, BOOL windowed) const;
  HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT display, DWORD usage,
                            D3DRESOURCETYPE rtype, D3DFORMAT format) const;
  HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT display,
                                 D3DFORMAT target, D3DFORMAT depth) const;
  // Makes the device; `behaviour` holds D3DCREATE_* bits. The present
  // parameters are kept by the device.
  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND window, DWORD behaviour,
                       D3DPRESENT_PARAMETERS* params, IDirect3DDevice8** device);

 private:
  std::vector<D3DAdapterInfo> adapters_;
  bool recording_;
};

// Makes the graphics object; null when the SDK version is not 220 or the
// backend cannot start (or a test asked for a failure).
IDirect3D8* Direct3DCreate8(UINT sdkVersion);

// --- Backend choice and test controls
enum D3DBackendKind { D3D_BACKEND_GL = 0, D3D_BACKEND_RECORDING = 1 };
// The backend of the objects made from now on (OpenGL by default).
void SetD3DBackend(D3DBackendKind kind);
// The adapters a recording object lists; an empty list restores the
// default one (see `DefaultRecordingAdapter`).
void SetRecordingAdapters(std::vector<D3DAdapterInfo> adapters);
// A plausible adapter: 640 x 480 to 1600 x 1200 in 16 and 32 bits, hardware
// transform and lighting, vertex shaders 1.1, depth D16, D24X8 and D24S8.
D3DAdapterInfo DefaultRecordingAdapter();
// Makes the next Direct3DCreate8 (or the next CreateDevice) fail once.
void FailNextDirect3DCreate();
void FailNextCreateDevice();
// The device made last by any object (null when none is alive); lets tests
// reach the recording log.
IDirect3DDevice8* LastCreatedDevice();
