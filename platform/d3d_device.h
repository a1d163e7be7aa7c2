// The graphics device: the one object through which the engine draws.
//
// It keeps every state the engine sets (render states, texture-stage states,
// textures, transforms, viewport, render target, stream source and indices,
// vertex-shader constants), hands out surfaces, textures and buffers, and
// passes clears, draws and presents to its drawing backend: OpenGL in the
// program's window, or nothing at all for a recording device, which keeps a
// log of every call for tests.
//
// Lost device: while lost, `TestCooperativeLevel` reports
// D3DERR_DEVICELOST and then D3DERR_DEVICENOTRESET; `Reset` succeeds only
// when no object of the default pool is alive and nobody else holds the
// back buffer or its depth surface, and it puts every render state and
// texture-stage state back to its default value.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d_resources.h"
#include "platform/d3d_types.h"
#include "platform/d3d_vs_program.h"

// One logged device call: its name and up to six numeric arguments (floats
// are logged as their bit patterns, pointers as 1 or 0).
struct D3DCall {
  const char* name;
  uint32_t arg[6];
};

// A vertex shader made by CreateVertexShader: its handle, the vertex
// format its declaration reads and the decoded program.
struct D3DVertexShader {
  DWORD handle = 0;
  DWORD fvf = 0;
  VsProgram program;
  uint32_t backendHandle = 0;  // the backend's own program, 0 for none
};

// Vertex-shader handles are odd and above 0xFFFF, so they never equal a
// fixed-function vertex format code (whose bit 0 is always clear).
inline bool IsVertexShaderHandle(DWORD value) { return value > 0xFFFFu && (value & 1u) != 0; }

// Everything a draw depends on, read by the drawing backend.
struct D3DDeviceState {
  DWORD renderState[D3D_RENDER_STATE_COUNT];
  DWORD stageState[D3D_STAGE_COUNT][D3D_STAGE_STATE_COUNT];
  IDirect3DBaseTexture8* texture[D3D_STAGE_COUNT];
  D3DMATRIX world, view, projection;
  D3DVIEWPORT8 viewport;
  IDirect3DSurface8* renderTarget;
  IDirect3DSurface8* depthStencil;
  IDirect3DVertexBuffer8* stream;
  UINT streamStride;  // bytes
  IDirect3DIndexBuffer8* indices;
  UINT baseVertexIndex;
  DWORD vertexShader;  // a fixed-function vertex format code or a shader handle
  const D3DVertexShader* shader;  // the shader of that handle; null for a format code
  float shaderConstant[96][4];
};

class D3DBackend;

class IDirect3DDevice8 {
 public:
  // Made by IDirect3D8::CreateDevice; `backend` null gives a recording device.
  IDirect3DDevice8(std::unique_ptr<D3DBackend> backend, const D3DCAPS8& caps);
  ~IDirect3DDevice8();
  IDirect3DDevice8(const IDirect3DDevice8&) = delete;
  IDirect3DDevice8& operator=(const IDirect3DDevice8&) = delete;

  // Opens the backend and builds the back buffer; called once by CreateDevice.
  HRESULT Open(const D3DPRESENT_PARAMETERS& params);
  // Frees the device and everything it still holds; returns 0.
  UINT Release();

  // --- lost device and reset
  HRESULT TestCooperativeLevel();
  HRESULT Reset(D3DPRESENT_PARAMETERS* params);
  HRESULT Present(const RECT* source, const RECT* dest, HWND override, const void* dirty);

  // --- surfaces and targets (each returned surface carries one reference)
  HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface);
  HRESULT GetRenderTarget(IDirect3DSurface8** surface);
  HRESULT GetDepthStencilSurface(IDirect3DSurface8** surface);
  // depth may be null (no depth test target).
  HRESULT SetRenderTarget(IDirect3DSurface8* target, IDirect3DSurface8* depth);
  HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                    D3DMULTISAMPLE_TYPE multisample,
                                    IDirect3DSurface8** surface);
  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                        D3DPOOL pool, IDirect3DTexture8** texture);
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                             IDirect3DVertexBuffer8** buffer);
  HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IDirect3DIndexBuffer8** buffer);

  // --- the frame
  HRESULT BeginScene();
  HRESULT EndScene();
  // Clears the rectangles (count 0: the viewport) of the target and/or depth.
  HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z,
                DWORD stencil);
  HRESULT SetViewport(const D3DVIEWPORT8* viewport);
  HRESULT GetViewport(D3DVIEWPORT8* viewport) const;
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE which, const D3DMATRIX* matrix);
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE which, D3DMATRIX* matrix) const;

  // --- states; numbers outside the tables are refused and never stored
  HRESULT SetRenderState(DWORD state, DWORD value);
  HRESULT GetRenderState(DWORD state, DWORD* value) const;
  HRESULT SetTextureStageState(DWORD stage, DWORD type, DWORD value);
  HRESULT GetTextureStageState(DWORD stage, DWORD type, DWORD* value) const;
  // Binds (adds a reference) or unbinds (null) a stage's texture.
  HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture);

  // --- vertices
  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride);
  HRESULT SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex);
  // A fixed-function vertex format code (D3DFVF_* bits) or the handle of a
  // created vertex shader; an unknown handle is refused.
  HRESULT SetVertexShader(DWORD handle);
  // Makes a vertex shader from a declaration (D3DVSD_* tokens of a vertex
  // format) and the assembler's token code; usage is unused. The handle is
  // written on success; D3DERR_INVALIDCALL for a bad declaration or code,
  // or when the backend cannot build the program.
  HRESULT CreateVertexShader(const DWORD* declaration, const DWORD* function, DWORD* handle,
                             DWORD usage);
  // Deletes a created shader; when it is current, no shader is set (0).
  HRESULT DeleteVertexShader(DWORD handle);
  // The number of live vertex shaders.
  int VertexShaderCount() const { return static_cast<int>(shaders_.size()); }
  HRESULT SetVertexShaderConstant(DWORD reg, const void* data, DWORD count);
  // Draws primCount triangles of indices startIndex.. from the current
  // indices, the vertices being baseVertexIndex + minIndex .. + numVertices.
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices,
                               UINT startIndex, UINT primCount);

  HRESULT GetDeviceCaps(D3DCAPS8* caps) const;

  // --- read by the backend, the registry of objects and tests
  const D3DDeviceState& State() const { return state_; }
  const D3DPRESENT_PARAMETERS& Params() const { return params_; }
  D3DBackend* Backend() const { return backend_.get(); }
  bool InScene() const { return inScene_; }
  void ResourceCreated(D3DResource* resource);
  // A texture is going: a level of it that is the render target gives way
  // to the back buffer.
  void TextureGoing(IDirect3DTexture8* texture);
  void ResourceDestroyed(D3DResource* resource);
  // Live objects of the default pool (the back buffer and its depth excluded).
  int DefaultPoolObjects() const { return defaultPoolObjects_; }

  // --- recording and test controls
  std::vector<D3DCall> calls;   // every call, when logging
  bool logCalls = false;        // on for recording devices
  // Makes the device lost: `TestCooperativeLevel` answers DEVICELOST for
  // lostChecks calls and then DEVICENOTRESET until a Reset succeeds.
  void SimulateLost(int lostChecks);
  // Counts of the calls that reached the backend.
  int drawCalls = 0, presentCalls = 0, resetCalls = 0;

 private:
  void Log(const char* name, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0,
           uint32_t e = 0, uint32_t f = 0);
  void SetDefaultStates();
  HRESULT BuildBackBuffer();
  void ReleaseBackBuffer();

  std::unique_ptr<D3DBackend> backend_;
  D3DCAPS8 caps_;
  D3DPRESENT_PARAMETERS params_{};
  D3DDeviceState state_{};
  IDirect3DSurface8* backBuffer_ = nullptr;
  IDirect3DSurface8* autoDepth_ = nullptr;
  std::vector<D3DResource*> resources_;
  std::vector<std::unique_ptr<D3DVertexShader>> shaders_;
  DWORD nextShaderHandle_ = 0x10001;
  int defaultPoolObjects_ = 0;
  bool inScene_ = false;
  int lostChecks_ = 0;
  bool lost_ = false;
};
