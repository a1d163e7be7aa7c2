// The bottom of the engine layer: the one graphics object and the one
// device, the frame bracket (begin scene, clear, end scene, present), the
// switch of render target between the back buffer and textures, and the
// survival of a lost device (every default-pool object is released before
// the reset and re-created after it, in a fixed order).
//
// Main thread only.
#pragma once
#include "platform/d3d_device.h"
#include "platform/d3d_object.h"

class Texture;

// 0 nothing created, 1 the graphics object exists, 2 the device exists.
extern int EngineState;
extern IDirect3D8* EngineD3D;
extern IDirect3DDevice8* EngineDevice;

// --- The engine display (read by many parts of the program)
// Back-buffer size in pixels (800 x 600 after EngineInit); while a texture
// is the render target, that texture's size.
extern int EngineWidth, EngineHeight;
extern int EngineWindowed;          // 1 after EngineInit
extern int WideScreen;              // the height is a quarter of the width
// FovScale (base/config.h) = 2 tan(FOV x pi / 360), FOV being "Wide FOV"
// on a wide-screen display and "Driver FOV" otherwise. Called after a
// change of display mode or of these settings (display_setup.cpp).
void UpdateFovScale();
extern HWND EngineWindow;
extern unsigned char LockableBackBuffer;
extern int EngineVerticalSync;
extern int EngineUseHvs;            // the hardware-vertex-processing wish
extern int HardwareShaders;         // the device can run hardware vertex shaders
extern int EngineDepthPreference;   // "ZBD Select": -1 or 0..3
extern unsigned char DepthClassFlags[4];  // depth classes the adapter offers
extern int EngineHaze;              // -1 undecided, 0 off, 1 on
extern int SceneBegun;
extern IDirect3DSurface8* CurrentRenderTarget;  // none while drawing to the back buffer
extern IDirect3DSurface8* BackBufferColour;
extern IDirect3DSurface8* BackBufferDepth;
extern D3DSURFACE_DESC BackBufferDesc;
extern D3DVIEWPORT8 CurrentViewport;
extern D3DCAPS8 DeviceCaps;
extern int VertexShaderMajor, VertexShaderMinor, PixelShaderMajor, PixelShaderMinor;
extern D3DPRESENT_PARAMETERS PresentParams;

// Filled by LockBackBuffer.
struct BackBufferLock {
  IDirect3DSurface8* surface;
  void* bits;        // the first pixel
  int pitch;         // bytes per row
  D3DFORMAT format;
};

// Stores the four values, sets 800 x 600 windowed, lists the adapters and
// moves to state 1. 0 on success or when already initialised; -1 when the
// graphics object cannot be made (the caller shows "Can't create D3D").
int EngineInit(int useHardwareVertexProcessing, int depthClassPreference, int haze,
               int verticalSync);
// Creates the device in the window: 0 on success (also when it exists), -1
// on failure (logged). displayModeIndex -1 keeps the current mode, another
// value is clamped to the mode list and made current.
int CreateEngineDevice(HWND window, int lockableBackBuffer, int displayModeIndex);
// Releases everything, the device and the graphics object; state 0.
void ShutdownDevice();
// Rebuilds the present parameters (back buffer at least 8 x 8).
void FillPresentParameters(int lockable);
// True when the frame may be drawn; a lost device is reset here when it can be.
bool CheckDevice();
// Release, reset, restore, full viewport.
void ResetDevice();
// Changes size, mode or windowing through a reset (none when nothing
// changes); the result of the final SetDeviceViewport.
int SetDisplayMode(int width, int height, int displayModeIndex, int windowed);
// Frees the batches, meshes, materials, textures, buffers and depth
// surfaces; with recreate the defaults and the batches are made again.
void FreeGraphicsResources(int recreate);
// Begins a scene (non-zero when one is already begun).
int BeginScene();
// Draws the batches, flushes the states and ends the scene.
void EndScene();
// Ends a begun scene and presents; the device's result.
HRESULT PresentFrame();
// One clear of the viewport: depth 1.0 with clearDepth, the colour with
// clearColour; nothing when neither is set.
void ClearTarget(D3DCOLOR colour, int clearDepth, int clearColour);
// A width or height of 0 means the render target's full size; 0 or the
// device's failure.
int SetDeviceViewport(int x, int y, int width, int height);
// Draw into a texture (its level 0), with the shared depth surface of its
// width when withDepth; a texture without a device texture restores the
// back buffer.
void SetRenderTargetTexture(Texture* texture, int withDepth);
void SetRenderTargetSurface(IDirect3DSurface8* surface, int withDepth);
void RestoreRenderTarget();
// Size 0: the back buffer's depth surface; else the shared D16 surface of
// size x size, made on first request; null when it cannot be made.
IDirect3DSurface8* GetDepthSurface(int size);
void ReleaseDepthSurfaces();
// The number of shared depth surfaces.
int DepthSurfaceCount();
// Locks the whole back buffer (the device must have a lockable one).
bool LockBackBuffer(BackBufferLock* lock);
void UnlockBackBuffer(BackBufferLock* lock);
// The two reset steps.
void ReleaseDeviceResources();
void RestoreDeviceResources();
