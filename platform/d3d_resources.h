// The objects a graphics device hands out: surfaces, textures, vertex and
// index buffers.
//
// Each object is reference-counted (it starts with one reference; `Release`
// of the last one frees it). Pixels and vertices live in memory owned by the
// object; a drawing backend keeps its own copy next to it and is told when
// the memory changes. Objects of the default pool are counted by their
// device, which refuses a reset while any of them is alive.
#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "platform/d3d_types.h"

class IDirect3DDevice8;

class D3DResource {
 public:
  D3DResource(IDirect3DDevice8* device, D3DPOOL pool);
  D3DResource(const D3DResource&) = delete;
  D3DResource& operator=(const D3DResource&) = delete;

  // Adds a reference; returns the new count.
  UINT AddRef();
  // Drops a reference and frees the object at 0; returns the new count.
  UINT Release();
  UINT RefCount() const { return refs_; }
  D3DPOOL Pool() const { return pool_; }
  // The device that made it; null once that device is gone.
  IDirect3DDevice8* Device() const { return device_; }
  void DetachDevice() { device_ = nullptr; }

  // What the drawing backend keeps for the object: its kind (0 nothing, the
  // rest the backend's own numbering, set when it makes the storage) and
  // handles. The kind lets the backend free the storage from the base
  // destructor, where the object's own type is already gone.
  uint32_t backendKind = 0;
  uint32_t backendHandle[2] = {0, 0};

 protected:
  virtual ~D3DResource();

 private:
  IDirect3DDevice8* device_;
  D3DPOOL pool_;
  UINT refs_ = 1;
};

class IDirect3DTexture8;

// A 2D array of pixels: a texture level, a depth surface or the back buffer.
class IDirect3DSurface8 : public D3DResource {
 public:
  IDirect3DSurface8(IDirect3DDevice8* device, const D3DSURFACE_DESC& desc,
                    IDirect3DTexture8* container, UINT level);

  HRESULT GetDesc(D3DSURFACE_DESC* desc) const;
  // Locks the whole surface (rect null) or a rectangle; the pixels stay
  // valid until UnlockRect. A second lock fails.
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
  HRESULT UnlockRect();

  const D3DSURFACE_DESC& Desc() const { return desc_; }
  IDirect3DTexture8* Container() const { return container_; }  // null when free-standing
  UINT Level() const { return level_; }
  int Pitch() const { return pitch_; }
  uint8_t* Pixels() { return pixels_.data(); }
  bool IsLocked() const { return locked_; }

 private:
  D3DSURFACE_DESC desc_;
  IDirect3DTexture8* container_;
  UINT level_;
  int pitch_;
  std::vector<uint8_t> pixels_;
  bool locked_ = false;
};

// Anything that can be bound to a texture stage.
class IDirect3DBaseTexture8 : public D3DResource {
 public:
  using D3DResource::D3DResource;
  virtual DWORD GetLevelCount() const = 0;
};

// A 2D texture with a chain of levels, each a surface.
class IDirect3DTexture8 : public IDirect3DBaseTexture8 {
 public:
  IDirect3DTexture8(IDirect3DDevice8* device, UINT width, UINT height, UINT levels,
                    DWORD usage, D3DFORMAT format, D3DPOOL pool);

  DWORD GetLevelCount() const override { return static_cast<DWORD>(levels_.size()); }
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) const;
  // Gives a level's surface with one more reference (the caller releases it).
  HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** surface);
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
  HRESULT UnlockRect(UINT level);

  IDirect3DSurface8* Level(UINT level) const { return levels_[level]; }
  DWORD Usage() const { return usage_; }
  D3DFORMAT Format() const { return format_; }
  // Set when a level changed since the backend last copied the pixels.
  bool dirty = true;

 protected:
  ~IDirect3DTexture8() override;

 private:
  std::vector<IDirect3DSurface8*> levels_;
  DWORD usage_;
  D3DFORMAT format_;
};

// A buffer of vertices or of 16/32-bit indices.
class D3DBuffer : public D3DResource {
 public:
  D3DBuffer(IDirect3DDevice8* device, UINT length, DWORD usage, D3DPOOL pool);

  // Gives a pointer to bytes offset.. offset + size of the buffer (size 0:
  // to the end). D3DLOCK_DISCARD and D3DLOCK_NOOVERWRITE are accepted as
  // hints; a range outside the buffer or a second lock fails.
  HRESULT Lock(UINT offset, UINT size, uint8_t** data, DWORD flags);
  HRESULT Unlock();

  UINT Length() const { return static_cast<UINT>(bytes_.size()); }
  DWORD Usage() const { return usage_; }
  const uint8_t* Bytes() const { return bytes_.data(); }
  bool IsLocked() const { return locked_; }
  DWORD LastLockFlags() const { return lastLockFlags_; }

  // The bytes written since the drawing backend last copied the buffer
  // (begin == end: none). Every unlock adds its locked range; a new buffer
  // is dirty as a whole.
  UINT DirtyBegin() const { return dirtyBegin_; }
  UINT DirtyEnd() const { return dirtyEnd_; }
  void ClearDirty() { dirtyBegin_ = dirtyEnd_ = 0; }

 protected:
  virtual ~D3DBuffer() = default;
  // Told of the bytes offset .. offset + size that an unlock may have changed.
  virtual void Written(UINT /*offset*/, UINT /*size*/) {}

 private:
  std::vector<uint8_t> bytes_;
  DWORD usage_;
  bool locked_ = false;
  DWORD lastLockFlags_ = 0;
  UINT lockOffset_ = 0, lockSize_ = 0;
  UINT dirtyBegin_ = 0, dirtyEnd_ = 0;
};

class IDirect3DVertexBuffer8 : public D3DBuffer {
 public:
  IDirect3DVertexBuffer8(IDirect3DDevice8* device, UINT length, DWORD usage, DWORD fvf,
                         D3DPOOL pool)
      : D3DBuffer(device, length, usage, pool), fvf_(fvf) {}
  DWORD Fvf() const { return fvf_; }

 private:
  DWORD fvf_;
};

class IDirect3DIndexBuffer8 : public D3DBuffer {
 public:
  IDirect3DIndexBuffer8(IDirect3DDevice8* device, UINT length, DWORD usage, D3DFORMAT format,
                        D3DPOOL pool);
  D3DFORMAT Format() const { return format_; }  // D3DFMT_INDEX16 or D3DFMT_INDEX32
  int IndexBytes() const { return format_ == D3DFMT_INDEX32 ? 4 : 2; }

  // True when each of the count indices from first lies in low .. low +
  // span - 1 (the range must lie inside the buffer). The buffer keeps the
  // lowest and highest index of every block of kIndexBlock indices, worked
  // out again only for blocks written since: a range is mostly decided by
  // its blocks, and only the indices of an edge block that fails are read.
  // A buffer that is not dynamic also keeps the ranges found within since
  // it was last written, so a range it draws again is not read again.
  bool IndicesWithin(UINT first, UINT count, UINT low, UINT span);

  static constexpr UINT kIndexBlock = 64;
  // At most this many found ranges are kept; past it they start afresh.
  static constexpr std::size_t kKeptRanges = 4096;

 protected:
  void Written(UINT offset, UINT size) override;

 private:
  uint32_t IndexAt(UINT i) const;
  void Summarise(UINT block);

  // The check itself, from the block summaries and the indices.
  bool ReadWithin(UINT first, UINT count, UINT low, UINT span);

  // A range of indices found within its vertices: first, count, low, span.
  struct CheckedRange {
    UINT first, count, low, span;
    bool operator==(const CheckedRange&) const = default;
  };
  struct CheckedRangeHash {
    std::size_t operator()(const CheckedRange& r) const {
      uint64_t h = (static_cast<uint64_t>(r.first) << 32 | r.count) * 0x9E3779B97F4A7C15ull;
      h ^= (static_cast<uint64_t>(r.low) << 32 | r.span) * 0xC2B2AE3D27D4EB4Full;
      return static_cast<std::size_t>(h ^ (h >> 29));
    }
  };

  D3DFORMAT format_;
  std::vector<uint32_t> blockLow_, blockHigh_;
  std::vector<uint8_t> blockStale_;  // 1: the block's summary waits for a new look
  std::unordered_set<CheckedRange, CheckedRangeHash> checked_;  // since the last write
};
