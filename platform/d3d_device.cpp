/*
 * Keeps the full state of a graphics device, checks each request against it, and hands clears,
 * draws and presents to a drawing backend if there is one. Setters draw nothing: they store into
 * state_, which Clear and DrawIndexedPrimitive pass whole to the backend. Bound textures, buffers
 * and surfaces are kept alive by reference counts, and created objects are also listed in
 * resources_ as plain pointers without a reference. Open has to run first, as it fills the default
 * states and builds the back buffer; draws are then accepted between BeginScene and EndScene.
 * Reset drops the bindings and repeats the steps of Open with new parameters.
 */
#include "platform/d3d_device.h"

#include <algorithm>
#include <cstring>

#include "platform/d3d_backend.h"
#include "platform/d3d_states.h"

namespace {

// The braces zero the whole matrix, so just the diagonal needs writing.
D3DMATRIX Identity() {
  D3DMATRIX m{};
  for (int i = 0; i < 4; i++) m.m[i][i] = 1.0f;
  return m;
}

// Logs a pointer as 1 or 0, since real addresses would differ from run to run and make recorded
// calls impossible to compare.
uint32_t Ptr(const void* p) { return p != nullptr ? 1u : 0u; }

}  // namespace

IDirect3DDevice8::IDirect3DDevice8(std::unique_ptr<D3DBackend> backend, const D3DCAPS8& caps)
    : backend_(std::move(backend)), caps_(caps) {
  // Logging starts on without a backend and off with one. The flag is public, so it can be
  // switched later; while it is on, the list of calls grows without limit.
  logCalls = backend_ == nullptr;
}

// Tears down in order: bindings first, then the back buffer, then shaders, then whatever is still
// registered. The backend is a member and so lives until this body has ended, which lets each step
// free its backend storage.
IDirect3DDevice8::~IDirect3DDevice8() {
  D3DDeviceGone(this);
  // The setters drop the references held by the state while resources_ and backend_ are still
  // usable, because a last release may lead back into ResourceDestroyed.
  for (DWORD s = 0; s < D3D_STAGE_COUNT; s++) SetTexture(s, nullptr);
  SetStreamSource(0, nullptr, 0);
  SetIndices(nullptr, 0);
  if (state_.renderTarget != nullptr) state_.renderTarget->Release();
  if (state_.depthStencil != nullptr) state_.depthStencil->Release();
  state_.renderTarget = state_.depthStencil = nullptr;
  ReleaseBackBuffer();
  if (backend_ != nullptr) {
    // The backend needs the shader record to free its program, so this runs before the list is
    // cleared.
    for (auto& shader : shaders_) backend_->DestroyVertexShader(shader.get());
  }
  shaders_.clear();
  // Objects the engine forgot outlive the device without reaching it.
  for (D3DResource* r : resources_) {
    // Backend storage is freed now, but the object is only detached, not released: its remaining
    // references belong to whoever holds them.
    if (backend_ != nullptr) backend_->Destroy(r);
    r->DetachDevice();
  }
}

void IDirect3DDevice8::Log(const char* name, uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                           uint32_t e, uint32_t f) {
  // The name is stored as a pointer, not copied, so it must outlive the log; string literals do.
  // Arguments a caller leaves out are recorded as 0.
  if (logCalls) calls.push_back(D3DCall{name, {a, b, c, d, e, f}});
}

// There is no count here: the first call frees the device, whatever else points at it, so it must
// have been made with new.
UINT IDirect3DDevice8::Release() {
  delete this;
  return 0;
}

// Lists the object without taking a reference, so ResourceDestroyed has to remove it before its
// memory goes. The count of default-pool objects kept here is what makes Reset refuse.
void IDirect3DDevice8::ResourceCreated(D3DResource* resource) {
  resources_.push_back(resource);
  if (resource->Pool() == D3DPOOL_DEFAULT) defaultPoolObjects_++;
}

// Acts only if the current target is a level of this texture. The target then becomes the back
// buffer, with a new reference for the state and a viewport covering all of it; the depth surface
// stays as it was.
void IDirect3DDevice8::TextureGoing(IDirect3DTexture8* texture) {
  if (state_.renderTarget == nullptr || state_.renderTarget->Container() != texture) return;
  if (backBuffer_ != nullptr) backBuffer_->AddRef();
  state_.renderTarget->Release();
  state_.renderTarget = backBuffer_;
  if (backBuffer_ != nullptr) {
    state_.viewport = D3DVIEWPORT8{0, 0, backBuffer_->Desc().Width, backBuffer_->Desc().Height,
                                   0.0f, 1.0f};
  }
}

// An object that is not in the list is ignored. The back buffer and its depth surface are never
// registered, so they cannot lower the default-pool count here; ReleaseBackBuffer frees their
// backend storage instead.
void IDirect3DDevice8::ResourceDestroyed(D3DResource* resource) {
  auto it = std::find(resources_.begin(), resources_.end(), resource);
  if (it == resources_.end()) return;
  resources_.erase(it);
  if (resource->Pool() == D3DPOOL_DEFAULT) defaultPoolObjects_--;
  if (backend_ != nullptr) backend_->Destroy(resource);
}

// Reads params_, so the new parameters must be stored before this runs: the default of the depth
// test depends on whether an automatic depth surface was asked for. Bindings, viewport and shader
// constants are not touched.
void IDirect3DDevice8::SetDefaultStates() {
  bool zEnable = params_.EnableAutoDepthStencil != 0;
  for (DWORD i = 0; i < D3D_RENDER_STATE_COUNT; i++) {
    state_.renderState[i] = D3DDefaultRenderState(i, zEnable);
  }
  for (DWORD s = 0; s < D3D_STAGE_COUNT; s++) {
    for (DWORD t = 0; t < D3D_STAGE_STATE_COUNT; t++) {
      state_.stageState[s][t] = D3DDefaultStageState(s, t);
    }
  }
  state_.world = state_.view = state_.projection = Identity();
}

// Makes the back buffer and, if asked for, a depth surface from params_, then binds both. Expects
// the old pair to be released already, since the pointers are simply overwritten.
HRESULT IDirect3DDevice8::BuildBackBuffer() {
  D3DSURFACE_DESC desc{};
  desc.Format = params_.BackBufferFormat == D3DFMT_UNKNOWN ? D3DFMT_X8R8G8B8
                                                           : params_.BackBufferFormat;
  desc.Type = D3DRTYPE_SURFACE;
  desc.Usage = D3DUSAGE_RENDERTARGET;
  desc.Pool = D3DPOOL_DEFAULT;
  desc.Width = params_.BackBufferWidth;
  desc.Height = params_.BackBufferHeight;
  // The back buffer belongs to the device: it is not counted as an object
  // of the default pool, but its outside references are (see Reset).
  backBuffer_ = new IDirect3DSurface8(this, desc, nullptr, 0);
  if (backend_ != nullptr) backend_->CreateSurface(backBuffer_);
  // The description is reused with a new format and usage, so the depth surface gets the same size
  // as the back buffer, as SetRenderTarget demands of such a pair.
  if (params_.EnableAutoDepthStencil) {
    desc.Format = params_.AutoDepthStencilFormat;
    desc.Usage = D3DUSAGE_DEPTHSTENCIL;
    autoDepth_ = new IDirect3DSurface8(this, desc, nullptr, 0);
    if (backend_ != nullptr) backend_->CreateSurface(autoDepth_);
  }
  // A second reference, for the state besides the device's own. SetRenderTarget can then release
  // the bound surface without freeing the back buffer, and Reset expects exactly two while it is
  // bound.
  backBuffer_->AddRef();
  state_.renderTarget = backBuffer_;
  if (autoDepth_ != nullptr) autoDepth_->AddRef();
  // Without an automatic depth surface this stays null, and Clear then refuses D3DCLEAR_ZBUFFER.
  state_.depthStencil = autoDepth_;
  state_.viewport = D3DVIEWPORT8{0, 0, desc.Width, desc.Height, 0.0f, 1.0f};
  return D3D_OK;
}

// Gives up the device's own references; callers drop those of the state beforehand. A surface that
// someone else still holds lives on, detached from the device.
void IDirect3DDevice8::ReleaseBackBuffer() {
  for (IDirect3DSurface8** s : {&backBuffer_, &autoDepth_}) {
    if (*s == nullptr) continue;
    if (backend_ != nullptr) backend_->Destroy(*s);
    (*s)->DetachDevice();
    (*s)->Release();
    *s = nullptr;
  }
}

HRESULT IDirect3DDevice8::Open(const D3DPRESENT_PARAMETERS& params) {
  params_ = params;
  if (backend_ != nullptr) {
    HRESULT r = backend_->Open(params_);
    // No back buffer exists after this return. The destructor copes with that, as it tests each
    // pointer before use.
    if (D3D_FAILED(r)) return r;
  }
  SetDefaultStates();
  return BuildBackBuffer();
}

// --- lost device and reset

void IDirect3DDevice8::SimulateLost(int lostChecks) {
  lost_ = true;
  lostChecks_ = lostChecks;
}

// Each call while lost uses up one check: after SimulateLost(2) the answers are DEVICELOST,
// DEVICELOST, then DEVICENOTRESET until a Reset succeeds.
HRESULT IDirect3DDevice8::TestCooperativeLevel() {
  Log("TestCooperativeLevel");
  if (!lost_) return D3D_OK;
  if (lostChecks_ > 0) {
    lostChecks_--;
    return D3DERR_DEVICELOST;
  }
  return D3DERR_DEVICENOTRESET;
}

// Checks everything that could refuse before it changes any binding, then tears down and rebuilds.
// The render target, depth surface, textures, stream and indices set earlier must be set again by
// the caller.
HRESULT IDirect3DDevice8::Reset(D3DPRESENT_PARAMETERS* params) {
  Log("Reset", params != nullptr ? params->BackBufferWidth : 0,
      params != nullptr ? params->BackBufferHeight : 0, params != nullptr ? params->Windowed : 0);
  resetCalls++;
  if (params == nullptr) return D3DERR_INVALIDCALL;
  // Every object of the default pool must be gone, and the back buffer and
  // its depth surface held by nobody but the device and its current target.
  bool backHeld = backBuffer_ != nullptr &&
                  backBuffer_->RefCount() > (state_.renderTarget == backBuffer_ ? 2u : 1u);
  // One reference is the device's and a second is the state's while the surface is bound. A third,
  // such as one from GetDepthStencilSurface that was not released, blocks the reset.
  bool depthHeld = autoDepth_ != nullptr &&
                   autoDepth_->RefCount() > (state_.depthStencil == autoDepth_ ? 2u : 1u);
  // A refused reset leaves the device lost even if it was not before. With no checks left,
  // TestCooperativeLevel answers DEVICENOTRESET at once, so the caller can release its objects and
  // try again.
  if (defaultPoolObjects_ > 0 || backHeld || depthHeld || inScene_) {
    lost_ = true;
    lostChecks_ = 0;
    return D3DERR_INVALIDCALL;
  }
  // These go through the public setters, so a recording device logs them too: a Reset that gets
  // this far is followed by one SetTexture entry per stage, a SetStreamSource and a SetIndices.
  for (DWORD s = 0; s < D3D_STAGE_COUNT; s++) SetTexture(s, nullptr);
  SetStreamSource(0, nullptr, 0);
  SetIndices(nullptr, 0);
  if (state_.renderTarget != nullptr) state_.renderTarget->Release();
  if (state_.depthStencil != nullptr) state_.depthStencil->Release();
  state_.renderTarget = state_.depthStencil = nullptr;
  ReleaseBackBuffer();
  // Stored only now, so a refused reset keeps the old parameters. The backend, the default states
  // and the new back buffer all read them from here.
  params_ = *params;
  if (backend_ != nullptr) {
    HRESULT r = backend_->Resize(params_);
    if (D3D_FAILED(r)) {
      // The old back buffer is already gone, so GetBackBuffer fails until a later Reset gets
      // through.
      lost_ = true;
      return r;
    }
  }
  SetDefaultStates();
  BuildBackBuffer();
  lost_ = false;
  lostChecks_ = 0;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::Present(const RECT* source, const RECT* dest, HWND override,
                                  const void* dirty) {
  Log("Present", Ptr(source), Ptr(dest), Ptr(override), Ptr(dirty));
  // Tested before counting, so presents on a lost device do not show in presentCalls. The four
  // arguments are only logged; the backend is given the whole back buffer.
  if (lost_) return D3DERR_DEVICELOST;
  presentCalls++;
  if (backend_ != nullptr) return backend_->Present(backBuffer_);
  return D3D_OK;
}

// --- surfaces and targets

HRESULT IDirect3DDevice8::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface8** surface) {
  Log("GetBackBuffer", index);
  if (surface == nullptr || index != 0 || backBuffer_ == nullptr) return D3DERR_INVALIDCALL;
  // The caller owns this reference and must release it, or the next Reset is refused.
  backBuffer_->AddRef();
  *surface = backBuffer_;
  return D3D_OK;
}

// Returns whatever is bound now, which may be a texture level instead of the back buffer. The
// added reference is the caller's to release.
HRESULT IDirect3DDevice8::GetRenderTarget(IDirect3DSurface8** surface) {
  Log("GetRenderTarget");
  if (surface == nullptr || state_.renderTarget == nullptr) return D3DERR_INVALIDCALL;
  state_.renderTarget->AddRef();
  *surface = state_.renderTarget;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::GetDepthStencilSurface(IDirect3DSurface8** surface) {
  Log("GetDepthStencilSurface");
  if (surface == nullptr) return D3DERR_INVALIDCALL;
  *surface = state_.depthStencil;
  // A missing depth surface is reported apart from a bad argument, and the caller's pointer has
  // been set to null.
  if (*surface == nullptr) return D3DERR_NOTAVAILABLE;
  (*surface)->AddRef();
  return D3D_OK;
}

// The two nulls differ: a null target keeps the current colour target, while a null depth unbinds
// the depth surface.
HRESULT IDirect3DDevice8::SetRenderTarget(IDirect3DSurface8* target, IDirect3DSurface8* depth) {
  Log("SetRenderTarget", Ptr(target), Ptr(depth),
      target != nullptr ? target->Desc().Width : 0, target != nullptr ? target->Desc().Height : 0,
      depth != nullptr ? depth->Desc().Width : 0);
  if (target == nullptr) target = state_.renderTarget;  // keeps the colour target
  if (target == nullptr) return D3DERR_INVALIDCALL;
  if (!(target->Desc().Usage & D3DUSAGE_RENDERTARGET)) return D3DERR_INVALIDCALL;
  // Depth may be larger than the target but not smaller in either direction: with a 640x480
  // target, a 512x512 depth surface is refused because 512 is less than 640.
  if (depth != nullptr && (depth->Desc().Width < target->Desc().Width ||
                           depth->Desc().Height < target->Desc().Height)) {
    return D3DERR_INVALIDCALL;
  }
  // References are added before the old ones are dropped. When the same surface is set again,
  // releasing first could free it while it is still needed.
  target->AddRef();
  if (depth != nullptr) depth->AddRef();
  if (state_.renderTarget != nullptr) state_.renderTarget->Release();
  if (state_.depthStencil != nullptr) state_.depthStencil->Release();
  state_.renderTarget = target;
  state_.depthStencil = depth;
  // A change of target resets the viewport to the full surface, so a smaller viewport must be set
  // after this call.
  state_.viewport = D3DVIEWPORT8{0, 0, target->Desc().Width, target->Desc().Height, 0.0f, 1.0f};
  return D3D_OK;
}

HRESULT IDirect3DDevice8::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                                    D3DMULTISAMPLE_TYPE,
                                                    IDirect3DSurface8** surface) {
  Log("CreateDepthStencilSurface", width, height, format);
  if (surface == nullptr) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (width == 0 || height == 0 || !D3DIsDepthFormat(format)) return D3DERR_INVALIDCALL;
  D3DSURFACE_DESC desc{};
  desc.Format = format;
  desc.Type = D3DRTYPE_SURFACE;
  desc.Usage = D3DUSAGE_DEPTHSTENCIL;
  desc.Pool = D3DPOOL_DEFAULT;
  desc.Width = width;
  desc.Height = height;
  *surface = new IDirect3DSurface8(this, desc, nullptr, 0);
  // Registered in the default pool, so this surface must be released before Reset can succeed.
  ResourceCreated(*surface);
  if (backend_ != nullptr) backend_->CreateSurface(*surface);
  return D3D_OK;
}

HRESULT IDirect3DDevice8::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage,
                                        D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DTexture8** texture) {
  Log("CreateTexture", width, height, levels, usage, format, pool);
  if (texture == nullptr) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  // Formats for which D3DFormatBytes gives 0 and depth formats are refused here; depth surfaces
  // come from CreateDepthStencilSurface.
  if (width == 0 || height == 0 || width > caps_.MaxTextureWidth ||
      height > caps_.MaxTextureHeight || D3DFormatBytes(format) == 0 ||
      D3DIsDepthFormat(format)) {
    return D3DERR_INVALIDCALL;
  }
  // Render-target textures are therefore always counted in the default pool and hold up a Reset
  // while they live.
  if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
  *texture = new IDirect3DTexture8(this, width, height, levels, usage, format, pool);
  ResourceCreated(*texture);
  if (backend_ != nullptr) backend_->CreateTexture(*texture);
  return D3D_OK;
}

HRESULT IDirect3DDevice8::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                             IDirect3DVertexBuffer8** buffer) {
  Log("CreateVertexBuffer", length, usage, fvf, pool);
  if (buffer == nullptr) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  if (length == 0) return D3DERR_INVALIDCALL;
  *buffer = new IDirect3DVertexBuffer8(this, length, usage, fvf, pool);
  // The backend is not told of a new buffer; it meets the buffer through the state passed with a
  // draw.
  ResourceCreated(*buffer);
  return D3D_OK;
}

HRESULT IDirect3DDevice8::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, IDirect3DIndexBuffer8** buffer) {
  Log("CreateIndexBuffer", length, usage, format, pool);
  if (buffer == nullptr) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  // Only these two formats get through, which lets DrawIndexedPrimitive take anything but INDEX32
  // as two bytes per index.
  if (length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)) {
    return D3DERR_INVALIDCALL;
  }
  *buffer = new IDirect3DIndexBuffer8(this, length, usage, format, pool);
  ResourceCreated(*buffer);
  return D3D_OK;
}

// --- the frame

HRESULT IDirect3DDevice8::BeginScene() {
  Log("BeginScene");
  // Scenes do not nest. An open scene also makes Reset refuse, so EndScene has to come first.
  if (inScene_) return D3DERR_INVALIDCALL;
  inScene_ = true;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::EndScene() {
  Log("EndScene");
  if (!inScene_) return D3DERR_INVALIDCALL;
  inScene_ = false;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour,
                                float z, DWORD stencil) {
  Log("Clear", count, flags, colour, D3DFloatBits(z), stencil);
  if (count > 0 && rects == nullptr) return D3DERR_INVALIDCALL;
  // Asking for a depth clear with no depth surface fails the whole call, colour included.
  if ((flags & D3DCLEAR_ZBUFFER) && state_.depthStencil == nullptr) return D3DERR_INVALIDCALL;
  // A lost device skips the drawing but still reports success, so a caller learns of the loss from
  // Present or TestCooperativeLevel. The stencil value is logged but not passed on.
  if (!lost_ && backend_ != nullptr) backend_->Clear(state_, count, rects, flags, colour, z);
  return D3D_OK;
}

HRESULT IDirect3DDevice8::SetViewport(const D3DVIEWPORT8* viewport) {
  // Tested before logging, unlike in most setters, because the log reads the fields.
  if (viewport == nullptr) return D3DERR_INVALIDCALL;
  Log("SetViewport", viewport->X, viewport->Y, viewport->Width, viewport->Height,
      D3DFloatBits(viewport->MinZ), D3DFloatBits(viewport->MaxZ));
  const D3DSURFACE_DESC& t = state_.renderTarget->Desc();
  // The viewport may touch the edge of the target but not cross it: on a target 640 wide, X 320
  // with Width 320 is accepted and X 321 is not. An empty viewport is refused.
  if (viewport->Width == 0 || viewport->Height == 0 || viewport->X + viewport->Width > t.Width ||
      viewport->Y + viewport->Height > t.Height) {
    return D3DERR_INVALIDCALL;
  }
  state_.viewport = *viewport;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::GetViewport(D3DVIEWPORT8* viewport) const {
  if (viewport == nullptr) return D3DERR_INVALIDCALL;
  *viewport = state_.viewport;
  return D3D_OK;
}

// Copies the matrix into the state, so the caller may change its own afterwards. Kinds other than
// these three are logged and then refused.
HRESULT IDirect3DDevice8::SetTransform(D3DTRANSFORMSTATETYPE which, const D3DMATRIX* matrix) {
  Log("SetTransform", which);
  if (matrix == nullptr) return D3DERR_INVALIDCALL;
  switch (which) {
    case D3DTS_WORLD: state_.world = *matrix; return D3D_OK;
    case D3DTS_VIEW: state_.view = *matrix; return D3D_OK;
    case D3DTS_PROJECTION: state_.projection = *matrix; return D3D_OK;
  }
  return D3DERR_INVALIDCALL;
}

HRESULT IDirect3DDevice8::GetTransform(D3DTRANSFORMSTATETYPE which, D3DMATRIX* matrix) const {
  if (matrix == nullptr) return D3DERR_INVALIDCALL;
  switch (which) {
    case D3DTS_WORLD: *matrix = state_.world; return D3D_OK;
    case D3DTS_VIEW: *matrix = state_.view; return D3D_OK;
    case D3DTS_PROJECTION: *matrix = state_.projection; return D3D_OK;
  }
  return D3DERR_INVALIDCALL;
}

// --- states

HRESULT IDirect3DDevice8::SetRenderState(DWORD state, DWORD value) {
  Log("SetRenderState", state, value);
  // The number is used as an array index below, so it is checked first. The value itself is stored
  // unchecked, and a refused call still appears in the log.
  if (state >= D3D_RENDER_STATE_COUNT) return D3DERR_INVALIDCALL;
  state_.renderState[state] = value;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::GetRenderState(DWORD state, DWORD* value) const {
  if (value == nullptr || state >= D3D_RENDER_STATE_COUNT) return D3DERR_INVALIDCALL;
  *value = state_.renderState[state];
  return D3D_OK;
}

HRESULT IDirect3DDevice8::SetTextureStageState(DWORD stage, DWORD type, DWORD value) {
  Log("SetTextureStageState", stage, type, value);
  // Both numbers index the table, so both must be in range.
  if (stage >= D3D_STAGE_COUNT || type >= D3D_STAGE_STATE_COUNT) return D3DERR_INVALIDCALL;
  state_.stageState[stage][type] = value;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::GetTextureStageState(DWORD stage, DWORD type, DWORD* value) const {
  if (value == nullptr || stage >= D3D_STAGE_COUNT || type >= D3D_STAGE_STATE_COUNT) {
    return D3DERR_INVALIDCALL;
  }
  *value = state_.stageState[stage][type];
  return D3D_OK;
}

HRESULT IDirect3DDevice8::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) {
  Log("SetTexture", stage, Ptr(texture));
  if (stage >= D3D_STAGE_COUNT) return D3DERR_INVALIDCALL;
  // Adding before releasing keeps a texture alive when it is bound again to the stage that held
  // its last reference.
  if (texture != nullptr) texture->AddRef();
  if (state_.texture[stage] != nullptr) state_.texture[stage]->Release();
  state_.texture[stage] = texture;
  return D3D_OK;
}

// --- vertices

HRESULT IDirect3DDevice8::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) {
  Log("SetStreamSource", stream, Ptr(buffer), stride);
  // There is one stream slot in the state, so any other number is refused.
  if (stream != 0) return D3DERR_INVALIDCALL;
  if (buffer != nullptr) buffer->AddRef();
  if (state_.stream != nullptr) state_.stream->Release();
  state_.stream = buffer;
  // A stride of 0 is accepted here, as unbinding uses it, but a draw with it is refused.
  state_.streamStride = stride;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex) {
  Log("SetIndices", Ptr(buffer), baseVertexIndex);
  if (buffer != nullptr) buffer->AddRef();
  if (state_.indices != nullptr) state_.indices->Release();
  state_.indices = buffer;
  // Added to each index at draw time, so it is kept with the buffer and changes only together with
  // it.
  state_.baseVertexIndex = baseVertexIndex;
  return D3D_OK;
}

// Splits on the value: 0x10001 is odd and above 0xFFFF, so it is looked up among the created
// shaders, while 0x102 is taken as a vertex format code. An unknown handle returns before anything
// is stored, leaving the current shader in place.
HRESULT IDirect3DDevice8::SetVertexShader(DWORD handle) {
  Log("SetVertexShader", handle);
  const D3DVertexShader* shader = nullptr;
  if (IsVertexShaderHandle(handle)) {
    for (const auto& s : shaders_) {
      if (s->handle == handle) shader = s.get();
    }
    if (shader == nullptr) return D3DERR_INVALIDCALL;
  }
  // The value and the pointer change together, so the backend can tell a format code by the null
  // shader.
  state_.vertexShader = handle;
  state_.shader = shader;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::CreateVertexShader(const DWORD* declaration, const DWORD* function,
                                             DWORD* handle, DWORD) {
  Log("CreateVertexShader", Ptr(declaration), Ptr(function));
  if (handle == nullptr || declaration == nullptr || function == nullptr) return D3DERR_INVALIDCALL;
  *handle = 0;
  auto shader = std::make_unique<D3DVertexShader>();
  shader->fvf = VsFvfFromDeclaration(declaration);
  // A format of 0 marks a declaration that could not be used.
  if (shader->fvf == 0) return D3DERR_INVALIDCALL;
  // The code runs to its end token; a program longer than any the
  // assembler writes is refused.
  constexpr size_t kMaxTokens = 4096;
  // Counts the tokens before the end token. With the end token at position 10, count is 10 and 11
  // tokens go to the decoder, the end token included. Reaching the limit means no end was found,
  // and the decoder is not called.
  size_t count = 0;
  while (count < kMaxTokens && function[count] != 0x0000FFFFu) count++;
  if (count == kMaxTokens || !DecodeVsProgram(function, count + 1, &shader->program)) {
    return D3DERR_INVALIDCALL;
  }
  // Set before the backend sees the record, but the next number is reserved only after the build
  // succeeds, so a failed build uses up no handle.
  shader->handle = nextShaderHandle_;
  if (backend_ != nullptr && !backend_->CreateVertexShader(shader.get())) return D3DERR_INVALIDCALL;
  // Steps of two keep handles odd, as IsVertexShaderHandle requires: 0x10001, 0x10003 and so on.
  // Numbers of deleted shaders are not given out again.
  nextShaderHandle_ += 2;
  *handle = shader->handle;
  // The list holds pointers to the records, so state_.shader stays valid when the list grows.
  shaders_.push_back(std::move(shader));
  return D3D_OK;
}

HRESULT IDirect3DDevice8::DeleteVertexShader(DWORD handle) {
  Log("DeleteVertexShader", handle);
  for (auto it = shaders_.begin(); it != shaders_.end(); ++it) {
    if ((*it)->handle != handle) continue;
    // Cleared before the record is erased, or the state would keep a pointer to freed memory for
    // the next draw.
    if (state_.shader == it->get()) {
      state_.shader = nullptr;
      state_.vertexShader = 0;
    }
    if (backend_ != nullptr) backend_->DestroyVertexShader(it->get());
    shaders_.erase(it);
    return D3D_OK;
  }
  return D3DERR_INVALIDCALL;
}

HRESULT IDirect3DDevice8::SetVertexShaderConstant(DWORD reg, const void* data, DWORD count) {
  // Comparing with 96 - reg avoids a sum that could wrap, and reg is known to be below 96 by then.
  // From register 90, 6 registers fit and 7 are refused.
  if (data == nullptr || reg >= 96 || count > 96 - reg) return D3DERR_INVALIDCALL;
  const float* f = static_cast<const float*>(data);
  Log("SetVertexShaderConstant", reg, count, D3DFloatBits(f[0]), D3DFloatBits(f[1]),
      D3DFloatBits(f[2]), D3DFloatBits(f[3]));
  // A register is four floats, 16 bytes, so a count of 6 copies 96 bytes.
  std::memcpy(state_.shaderConstant[reg], data, sizeof(float) * 4 * count);
  return D3D_OK;
}

// Checks bindings, locks, byte ranges and finally the index values, from cheap to costly, and only
// then draws.
HRESULT IDirect3DDevice8::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex,
                                               UINT numVertices, UINT startIndex, UINT primCount) {
  Log("DrawIndexedPrimitive", type, minIndex, numVertices, startIndex, primCount);
  if (type != D3DPT_TRIANGLELIST || state_.stream == nullptr || state_.indices == nullptr ||
      state_.streamStride == 0 || !inScene_) {
    return D3DERR_INVALIDCALL;
  }
  // Buffer contents may still be changing while a lock is open, so both must be unlocked before
  // the draw.
  if (state_.stream->IsLocked() || state_.indices->IsLocked()) return D3DERR_INVALIDCALL;
  int indexBytes = state_.indices->Format() == D3DFMT_INDEX32 ? 4 : 2;
  // This is the end of the range, one past the last byte read. With 16-bit indices, startIndex 6
  // and primCount 2 it is (6 + 6) * 2 = 24, so a 24-byte buffer is just enough. The sum is made in
  // 64 bits so that large arguments do not wrap and pass.
  uint64_t lastIndexByte = (static_cast<uint64_t>(startIndex) + 3ull * primCount) * indexBytes;
  uint64_t lastVertexByte =
      (static_cast<uint64_t>(state_.baseVertexIndex) + minIndex + numVertices) * state_.streamStride;
  if (lastIndexByte > state_.indices->Length() || lastVertexByte > state_.stream->Length()) {
    return D3DERR_INVALIDCALL;
  }
  // An empty draw succeeds, but only after the checks above, and it is not counted in drawCalls.
  if (primCount == 0) return D3D_OK;
  // Every index must name one of the vertices the call gives, so that no
  // backend reads outside the buffer; the buffer keeps what it learnt of
  // its indices since they were written.
  if (!state_.indices->IndicesWithin(startIndex, 3 * primCount, minIndex, numVertices)) {
    return D3DERR_INVALIDCALL;
  }
  // Counts accepted draws, including those on a lost or recording device that are not passed on
  // below.
  drawCalls++;
  if (!lost_ && backend_ != nullptr) {
    backend_->DrawIndexed(state_, minIndex, numVertices, startIndex, primCount);
  }
  return D3D_OK;
}

// Gives a copy of the limits set at construction, the same ones CreateTexture checks sizes
// against.
HRESULT IDirect3DDevice8::GetDeviceCaps(D3DCAPS8* caps) const {
  if (caps == nullptr) return D3DERR_INVALIDCALL;
  *caps = caps_;
  return D3D_OK;
}
