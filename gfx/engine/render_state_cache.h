// The deferred render-state cache.
//
// No engine code sets a render state or texture-stage state on the device
// directly: a request is written into the cache at once and reaches the
// device only at the next flush (before a draw, a render-target switch or
// the end of a scene), and only when it differs from what the device has.
// The cache remembers every value, so a device reset can send them all
// again.
#pragma once
#include "platform/d3d_types.h"

constexpr int kRenderStates = 172;   // render-state numbers 0..171
constexpr int kStageStates = 29;     // texture-stage types 0..28
constexpr int kCacheStages = 8;
constexpr int kPendingLimit = 16;    // waiting requests per list

struct CachedState {
  DWORD applied;    // what the device has
  DWORD requested;  // the last value asked for
  int pending;      // slot in the pending list, -1 when not waiting
};

struct PendingState {
  DWORD type;   // state number
  DWORD value;
};

struct RenderStateCache {
  CachedState render[kRenderStates];
  PendingState renderPending[kPendingLimit];
  int renderPendingCount;
  CachedState stage[kCacheStages][kStageStates];
  PendingState stagePending[kCacheStages][kPendingLimit];
  int stagePendingCount[kCacheStages];
  unsigned char loaded;
};

extern RenderStateCache StateCache;

// The numbers the cache reads from and re-sends to the device in bulk.
bool IsCachedRenderState(int state);
bool IsCachedTextureStageState(int type);

// Request a render state; numbers outside 0..171 are ignored. A 17th
// distinct waiting request flushes the first 16 first.
void SetRenderStateCached(DWORD state, DWORD value);
// Request a texture-stage state (float states pass their bit pattern);
// stages outside 0..7 or types outside 0..28 are ignored.
void SetTextureStageStateCached(int stage, DWORD type, DWORD value);
// The last value requested (0 outside the table).
DWORD GetRenderStateCached(DWORD state);
DWORD GetTextureStageStateCached(int stage, DWORD type);
// Send every waiting change that differs from the device's value.
void FlushStates();
// Load the tables from the device: 0, or -1 when already loaded.
int ReadDeviceStates();
// Send every kept value again (after a device reset).
void ReapplyStates();
// Flush and mark unloaded: 0, or -1 when not loaded.
int CloseStateCache();
