/*
 * Keeps the pixels, vertices and indices of Direct3D 8 objects in system memory and records what
 * has changed so that a backend can refresh its own copy. A lock hands out a pointer into that
 * memory and the matching unlock reports the change: a texture level sets its texture's dirty
 * flag, a free-standing surface goes to the backend at once, and a buffer widens its dirty byte
 * range. Index buffers hook into that same unlock to mark block summaries stale and forget earlier
 * range checks.
 */
#include "platform/d3d_resources.h"

#include <algorithm>
#include <cstring>

#include "platform/d3d_backend.h"
#include "platform/d3d_device.h"

int D3DFormatBytes(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8: case D3DFMT_D32: case D3DFMT_D24S8:
    case D3DFMT_D24X8: case D3DFMT_D24X4S4: case D3DFMT_INDEX32:
      return 4;
    case D3DFMT_R8G8B8:
      return 3;
    case D3DFMT_R5G6B5: case D3DFMT_X1R5G5B5: case D3DFMT_A1R5G5B5: case D3DFMT_A4R4G4B4:
    case D3DFMT_D16: case D3DFMT_D16_LOCKABLE: case D3DFMT_D15S1: case D3DFMT_INDEX16:
      return 2;
    default:
      return 0;
  }
}

bool D3DIsDepthFormat(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_D16: case D3DFMT_D16_LOCKABLE: case D3DFMT_D15S1: case D3DFMT_D24S8:
    case D3DFMT_D24X8: case D3DFMT_D24X4S4: case D3DFMT_D32:
      return true;
    default:
      return false;
  }
}

// --- D3DResource

D3DResource::D3DResource(IDirect3DDevice8* device, D3DPOOL pool) : device_(device), pool_(pool) {}

D3DResource::~D3DResource() {
  // Runs after the derived parts are destroyed, so the device may use only base members here.
  // Texture levels are built with a null device and go unreported.
  if (device_ != nullptr) device_->ResourceDestroyed(this);
}

UINT D3DResource::AddRef() { return ++refs_; }

UINT D3DResource::Release() {
  // The count is 0 only while the destructor runs; a Release made then must neither wrap the count
  // nor delete again.
  if (refs_ == 0) return 0;
  UINT left = --refs_;
  if (left == 0) delete this;
  return left;
}

// --- IDirect3DSurface8

IDirect3DSurface8::IDirect3DSurface8(IDirect3DDevice8* device, const D3DSURFACE_DESC& desc,
                                     IDirect3DTexture8* container, UINT level)
    : D3DResource(device, desc.Pool), desc_(desc), container_(container), level_(level) {
  int bytes = D3DFormatBytes(desc.Format);
  pitch_ = static_cast<int>(desc.Width) * bytes;
  pixels_.assign(static_cast<size_t>(pitch_) * desc.Height, 0);
  desc_.Size = static_cast<UINT>(pixels_.size());
}

HRESULT IDirect3DSurface8::GetDesc(D3DSURFACE_DESC* desc) const {
  if (desc == nullptr) return D3DERR_INVALIDCALL;
  *desc = desc_;
  return D3D_OK;
}

HRESULT IDirect3DSurface8::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD) {
  if (locked == nullptr || locked_ || pixels_.empty()) return D3DERR_INVALIDCALL;
  int bytes = D3DFormatBytes(desc_.Format);
  size_t offset = 0;
  if (rect != nullptr) {
    if (rect->left < 0 || rect->top < 0 || rect->right > static_cast<int32_t>(desc_.Width) ||
        rect->bottom > static_cast<int32_t>(desc_.Height) || rect->left >= rect->right ||
        rect->top >= rect->bottom) {
      return D3DERR_INVALIDCALL;
    }
    // The pointer starts at the rectangle's corner but the pitch stays that of the full surface.
    // With a pitch of 256 and 4-byte pixels, left 10 and top 2 give 2 * 256 + 10 * 4 = 552.
    offset = static_cast<size_t>(rect->top) * pitch_ + static_cast<size_t>(rect->left) * bytes;
  }
  // A free-standing target (the back buffer) is drawn by the backend: its
  // pixels are fetched for every lock.
  if (container_ == nullptr && (desc_.Usage & D3DUSAGE_RENDERTARGET) && Device() != nullptr &&
      Device()->Backend() != nullptr) {
    Device()->Backend()->ReadSurface(this);
  }
  locked_ = true;
  locked->Pitch = pitch_;
  locked->pBits = pixels_.data() + offset;
  return D3D_OK;
}

HRESULT IDirect3DSurface8::UnlockRect() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  // The lock flags are not kept, so a lock used only for reading also counts as a change.
  if (container_ != nullptr) {
    container_->dirty = true;
  } else if (Device() != nullptr && Device()->Backend() != nullptr) {
    Device()->Backend()->WriteSurface(this);
  }
  return D3D_OK;
}

// --- IDirect3DTexture8

IDirect3DTexture8::IDirect3DTexture8(IDirect3DDevice8* device, UINT width, UINT height,
                                     UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : IDirect3DBaseTexture8(device, pool), usage_(usage), format_(format) {
  if (levels == 0) {  // the full chain down to 1 x 1
    levels = 1;
    // Each side halves, rounding down, and stays at 1 once there: 256 x 64 takes 8 halvings, so 9
    // levels.
    for (UINT w = width, h = height; w > 1 || h > 1; w = w > 1 ? w / 2 : 1, h = h > 1 ? h / 2 : 1) {
      levels++;
    }
  }
  if (usage & D3DUSAGE_RENDERTARGET) levels = 1;
  UINT w = width, h = height;
  for (UINT i = 0; i < levels; i++) {
    D3DSURFACE_DESC desc{};
    desc.Format = format;
    desc.Type = D3DRTYPE_SURFACE;
    desc.Usage = usage;
    desc.Pool = pool;
    desc.Width = w;
    desc.Height = h;
    // Levels are part of the texture: they are not counted on their own.
    levels_.push_back(new IDirect3DSurface8(nullptr, desc, this, i));
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
  }
}

IDirect3DTexture8::~IDirect3DTexture8() {
  // The device hears of the texture while its levels still exist; the base destructor's own notice
  // comes after they are freed.
  if (Device() != nullptr) Device()->TextureGoing(this);
  for (IDirect3DSurface8* level : levels_) {
    while (level->RefCount() > 1) level->Release();  // references the caller forgot
    level->Release();
  }
}

HRESULT IDirect3DTexture8::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) const {
  if (level >= levels_.size()) return D3DERR_INVALIDCALL;
  return levels_[level]->GetDesc(desc);
}

HRESULT IDirect3DTexture8::GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) {
  if (surface == nullptr || level >= levels_.size()) return D3DERR_INVALIDCALL;
  levels_[level]->AddRef();
  *surface = levels_[level];
  return D3D_OK;
}

HRESULT IDirect3DTexture8::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                                    DWORD flags) {
  if (level >= levels_.size()) return D3DERR_INVALIDCALL;
  if (usage_ & D3DUSAGE_RENDERTARGET) return D3DERR_INVALIDCALL;  // not lockable
  return levels_[level]->LockRect(locked, rect, flags);
}

HRESULT IDirect3DTexture8::UnlockRect(UINT level) {
  if (level >= levels_.size()) return D3DERR_INVALIDCALL;
  return levels_[level]->UnlockRect();
}

// --- buffers

D3DBuffer::D3DBuffer(IDirect3DDevice8* device, UINT length, DWORD usage, D3DPOOL pool)
    : D3DResource(device, pool), bytes_(length, 0), usage_(usage), dirtyEnd_(length) {}

HRESULT D3DBuffer::Lock(UINT offset, UINT size, uint8_t** data, DWORD flags) {
  if (data == nullptr) return D3DERR_INVALIDCALL;
  *data = nullptr;
  if (locked_ || offset > bytes_.size()) return D3DERR_INVALIDCALL;
  if (size == 0) size = static_cast<UINT>(bytes_.size()) - offset;
  // Compared by subtraction, since offset + size could wrap in 32 bits; the check above keeps the
  // difference from going below zero.
  if (size > bytes_.size() - offset) return D3DERR_INVALIDCALL;
  locked_ = true;
  lastLockFlags_ = flags;
  lockOffset_ = offset;
  lockSize_ = size;
  *data = bytes_.data() + offset;
  return D3D_OK;
}

HRESULT D3DBuffer::Unlock() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  // An empty lock changes nothing, and Written relies on a size of at least 1 when it works out
  // the last byte.
  if (lockSize_ > 0) {
    const UINT end = lockOffset_ + lockSize_;
    // An empty dirty range is replaced, not merged, or its 0 would drag the start down. After
    // ClearDirty, locks of 100..120 and then 40..50 leave 40..120.
    if (dirtyBegin_ >= dirtyEnd_) {
      dirtyBegin_ = lockOffset_;
      dirtyEnd_ = end;
    } else {
      dirtyBegin_ = std::min(dirtyBegin_, lockOffset_);
      dirtyEnd_ = std::max(dirtyEnd_, end);
    }
    Written(lockOffset_, lockSize_);
  }
  return D3D_OK;
}

// --- IDirect3DIndexBuffer8

IDirect3DIndexBuffer8::IDirect3DIndexBuffer8(IDirect3DDevice8* device, UINT length, DWORD usage,
                                             D3DFORMAT format, D3DPOOL pool)
    : D3DBuffer(device, length, usage, pool), format_(format) {
  const UINT indices = length / static_cast<UINT>(IndexBytes());
  const UINT blocks = (indices + kIndexBlock - 1) / kIndexBlock;
  blockLow_.assign(blocks, 0);
  blockHigh_.assign(blocks, 0);
  blockStale_.assign(blocks, 1);
}

uint32_t IDirect3DIndexBuffer8::IndexAt(UINT i) const {
  if (format_ == D3DFMT_INDEX32) {
    uint32_t v;
    std::memcpy(&v, Bytes() + static_cast<size_t>(i) * 4, 4);
    return v;
  }
  uint16_t v;
  std::memcpy(&v, Bytes() + static_cast<size_t>(i) * 2, 2);
  return v;
}

void IDirect3DIndexBuffer8::Written(UINT offset, UINT size) {
  const UINT bytes = static_cast<UINT>(IndexBytes());
  // For 16-bit indices, offset 120 and size 20 cover bytes 120 to 139, indices 60 to 69, and so
  // blocks 0 and 1.
  const UINT firstBlock = offset / bytes / kIndexBlock;
  const UINT lastBlock = (offset + size - 1) / bytes / kIndexBlock;
  if (firstBlock < blockStale_.size()) {
    // Leftover bytes too few for a whole index can fall past the last block: in a 16-bit buffer of
    // 129 bytes, byte 128 maps to block 1 while only block 0 exists.
    const size_t end = std::min<size_t>(static_cast<size_t>(lastBlock) + 1, blockStale_.size());
    std::fill(blockStale_.begin() + firstBlock, blockStale_.begin() + static_cast<std::ptrdiff_t>(end), uint8_t{1});
  }
  // Kept ranges are not tied to blocks, so a write anywhere drops them all.
  checked_.clear();
}

void IDirect3DIndexBuffer8::Summarise(UINT block) {
  const UINT indices = Length() / static_cast<UINT>(IndexBytes());
  const UINT from = block * kIndexBlock, to = std::min(from + kIndexBlock, indices);
  uint32_t low = UINT32_MAX, high = 0;
  for (UINT i = from; i < to; i++) {
    const uint32_t v = IndexAt(i);
    low = std::min(low, v);
    high = std::max(high, v);
  }
  blockLow_[block] = low;
  blockHigh_[block] = high;
  blockStale_[block] = 0;
}

bool IDirect3DIndexBuffer8::IndicesWithin(UINT first, UINT count, UINT low, UINT span) {
  if (count == 0) return true;
  // With low 0 and span 0 the upper bound would wrap to the largest 64-bit value and let every
  // index pass.
  if (span == 0) return false;
  // A dynamic buffer is written again before nearly every draw: its ranges
  // are not kept.
  if (Usage() & D3DUSAGE_DYNAMIC) return ReadWithin(first, count, low, span);
  const CheckedRange range{first, count, low, span};
  // Only an identical first, count, low and span is a hit; a smaller part of a kept range is
  // checked anew, and failures are never stored.
  if (checked_.count(range) != 0) return true;
  if (!ReadWithin(first, count, low, span)) return false;
  if (checked_.size() >= kKeptRanges) checked_.clear();
  checked_.insert(range);
  return true;
}

bool IDirect3DIndexBuffer8::ReadWithin(UINT first, UINT count, UINT low, UINT span) {
  const uint64_t high = static_cast<uint64_t>(low) + span - 1;  // the highest index allowed
  const UINT end = first + count;
  UINT i = first;
  while (i < end) {
    const UINT block = i / kIndexBlock;
    // A first of 50 and a count of 100 are taken as 50..63, 64..127 and 128..149.
    const UINT blockEnd = std::min((block + 1) * kIndexBlock, end);
    if (blockStale_[block]) Summarise(block);
    // The whole block within the bounds decides for any part of it.
    if (blockLow_[block] < low || blockHigh_[block] > high) {
      // The summary may fail because of indices outside the requested part, so the part itself has
      // to be read before refusing.
      for (UINT k = i; k < blockEnd; k++) {
        const uint32_t v = IndexAt(k);
        if (v < low || v > high) return false;
      }
    }
    i = blockEnd;
  }
  return true;
}
