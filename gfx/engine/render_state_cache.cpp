/*
 * Each state number has one entry with its requested and applied values and its slot in a short
 * waiting list. The setters write entry and slot together, and FlushStates empties the lists and
 * brings applied up to date. ReadDeviceStates fills the entries from the device, CloseStateCache
 * lets it run again, and ReapplyStates sends requested values without looking at applied. Slot
 * indexes and list counts must change together, since a stale index would overwrite another
 * state's request.
 */
#include "gfx/engine/render_state_cache.h"

#include "gfx/engine/engine_device.h"

namespace {
// Nothing waits before the cache is first loaded.
RenderStateCache EmptyCache() {
  // Zero is a real slot number, so zeroed entries must become -1. Otherwise a first request would
  // count as already waiting and never raise the pending count.
  RenderStateCache c{};
  for (auto& e : c.render) e.pending = -1;
  for (auto& stage : c.stage) {
    for (auto& e : stage) e.pending = -1;
  }
  return c;
}
}  // namespace

RenderStateCache StateCache = EmptyCache();

// This filter governs only the bulk read and the bulk resend; a number refused here can still be
// requested and flushed.
bool IsCachedRenderState(int s) {
  if (s < 7 || s >= kRenderStates) return false;
  switch (s) {
    case 11: case 12: case 13: case 17: case 18: case 21: case 31: case 32: case 33:
    case 39: case 41: case 43: case 44: case 45: case 46: case 49: case 51: case 144:
      return false;
    default:
      return !(s >= 64 && s <= 95);
  }
}

bool IsCachedTextureStageState(int t) {
  return (t >= 1 && t <= 6) || t == 11 || (t >= 13 && t <= 28);
}

void SetRenderStateCached(DWORD state, DWORD value) {
  if (state >= static_cast<DWORD>(kRenderStates)) return;
  CachedState& e = StateCache.render[state];
  // A state already waiting keeps its slot and only the value is replaced. With 4 applied,
  // requests for 7 and then 4 leave one slot holding 4, and the flush sends nothing.
  if (e.pending < 0) {
    if (StateCache.renderPendingCount >= kPendingLimit) FlushStates();
    e.pending = StateCache.renderPendingCount++;
  }
  e.requested = value;
  StateCache.renderPending[e.pending] = PendingState{state, value};
}

void SetTextureStageStateCached(int stage, DWORD type, DWORD value) {
  if (stage < 0 || stage >= kCacheStages || type >= static_cast<DWORD>(kStageStates)) return;
  CachedState& e = StateCache.stage[stage][type];
  if (e.pending < 0) {
    // A full list on one stage flushes the render states and the other stages too, so the new
    // request gets slot 0 of an empty list.
    if (StateCache.stagePendingCount[stage] >= kPendingLimit) FlushStates();
    e.pending = StateCache.stagePendingCount[stage]++;
  }
  e.requested = value;
  StateCache.stagePending[stage][e.pending] = PendingState{type, value};
}

DWORD GetRenderStateCached(DWORD state) {
  if (state >= static_cast<DWORD>(kRenderStates)) return 0;
  return StateCache.render[state].requested;
}

DWORD GetTextureStageStateCached(int stage, DWORD type) {
  if (stage < 0 || stage >= kCacheStages || type >= static_cast<DWORD>(kStageStates)) return 0;
  return StateCache.stage[stage][type].requested;
}

void FlushStates() {
  for (int i = 0; i < StateCache.renderPendingCount; i++) {
    const PendingState& p = StateCache.renderPending[i];
    CachedState& e = StateCache.render[p.type];
    // The slot is given up even when nothing is sent, because the count restarts at 0 and an old
    // index would point into the next batch.
    e.pending = -1;
    if (p.value != e.applied) {
      if (EngineDevice != nullptr) EngineDevice->SetRenderState(p.type, p.value);
      e.applied = p.value;
    }
  }
  StateCache.renderPendingCount = 0;
  for (int s = 0; s < kCacheStages; s++) {
    for (int i = 0; i < StateCache.stagePendingCount[s]; i++) {
      const PendingState& p = StateCache.stagePending[s][i];
      CachedState& e = StateCache.stage[s][p.type];
      e.pending = -1;
      if (p.value != e.applied) {
        if (EngineDevice != nullptr) {
          EngineDevice->SetTextureStageState(static_cast<DWORD>(s), p.type, p.value);
        }
        e.applied = p.value;
      }
    }
    StateCache.stagePendingCount[s] = 0;
  }
}

int ReadDeviceStates() {
  // A second load would replace requested values with the device's, so it is refused until
  // CloseStateCache has run.
  if (StateCache.loaded) return -1;
  for (int s = 0; s < kRenderStates; s++) {
    CachedState& e = StateCache.render[s];
    e.pending = -1;
    if (!IsCachedRenderState(s)) continue;
    DWORD v = 0;
    if (EngineDevice != nullptr) EngineDevice->GetRenderState(static_cast<DWORD>(s), &v);
    e.applied = e.requested = v;
  }
  StateCache.renderPendingCount = 0;
  for (int st = 0; st < kCacheStages; st++) {
    for (int t = 0; t < kStageStates; t++) {
      CachedState& e = StateCache.stage[st][t];
      e.pending = -1;
      if (!IsCachedTextureStageState(t)) continue;
      DWORD v = 0;
      if (EngineDevice != nullptr) {
        EngineDevice->GetTextureStageState(static_cast<DWORD>(st), static_cast<DWORD>(t), &v);
      }
      e.applied = e.requested = v;
    }
    StateCache.stagePendingCount[st] = 0;
  }
  StateCache.loaded = 1;
  return 0;
}

void ReapplyStates() {
  for (int s = 0; s < kRenderStates; s++) {
    CachedState& e = StateCache.render[s];
    e.pending = -1;
    if (!IsCachedRenderState(s)) continue;
    // The comparison with applied is left out on purpose here: after a reset the device no longer
    // holds the values recorded there.
    if (EngineDevice != nullptr) EngineDevice->SetRenderState(static_cast<DWORD>(s), e.requested);
    e.applied = e.requested;
  }
  StateCache.renderPendingCount = 0;
  for (int st = 0; st < kCacheStages; st++) {
    for (int t = 0; t < kStageStates; t++) {
      CachedState& e = StateCache.stage[st][t];
      e.pending = -1;
      if (!IsCachedTextureStageState(t)) continue;
      if (EngineDevice != nullptr) {
        EngineDevice->SetTextureStageState(static_cast<DWORD>(st), static_cast<DWORD>(t),
                                           e.requested);
      }
      e.applied = e.requested;
    }
    StateCache.stagePendingCount[st] = 0;
  }
}

int CloseStateCache() {
  if (!StateCache.loaded) return -1;
  FlushStates();
  StateCache.loaded = 0;
  return 0;
}
