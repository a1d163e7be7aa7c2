// What a device asks of its drawing backend. The device keeps all state and
// all memory copies; the backend only draws. A recording device has none.
#pragma once
#include "platform/d3d_device.h"

class D3DBackend {
 public:
  virtual ~D3DBackend() = default;
  // Makes the drawing context for the window of the present parameters.
  virtual HRESULT Open(const D3DPRESENT_PARAMETERS& params) = 0;
  // Applies new present parameters (size, windowed, sync) after a reset.
  virtual HRESULT Resize(const D3DPRESENT_PARAMETERS& params) = 0;
  // Gives a surface or texture its backend storage; frees it again.
  virtual void CreateSurface(IDirect3DSurface8* surface) = 0;
  virtual void CreateTexture(IDirect3DTexture8* texture) = 0;
  virtual void Destroy(D3DResource* resource) = 0;
  // Copies the backend's pixels into the surface's memory (before a lock)
  // and the memory back into the backend (after the unlock).
  virtual void ReadSurface(IDirect3DSurface8* surface) = 0;
  virtual void WriteSurface(IDirect3DSurface8* surface) = 0;
  virtual void Clear(const D3DDeviceState& state, DWORD count, const D3DRECT* rects,
                     DWORD flags, D3DCOLOR colour, float z) = 0;
  virtual void DrawIndexed(const D3DDeviceState& state, UINT minIndex, UINT numVertices,
                           UINT startIndex, UINT primCount) = 0;
  virtual HRESULT Present(IDirect3DSurface8* backBuffer) = 0;
  // Builds the backend's program of a vertex shader (false: it cannot) and
  // frees it again.
  virtual bool CreateVertexShader(D3DVertexShader* shader) = 0;
  virtual void DestroyVertexShader(D3DVertexShader* shader) = 0;
  // Copies of vertex and index bytes into the backend's buffers so far.
  virtual long BufferUploads() const { return 0; }
};

// The OpenGL 3.3 backend in an SDL window (platform/d3d_gl_backend.cpp).
std::unique_ptr<D3DBackend> MakeGlBackend();

// Called by a device as it is freed (forgets it as the last created one).
void D3DDeviceGone(IDirect3DDevice8* device);
