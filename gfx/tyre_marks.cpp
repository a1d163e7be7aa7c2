/*
 * Lays and draws tyre marks held in a fixed ring of linked segments. AddTyreMark either appends
 * through WriteSegment or moves the strip's last segment, and its caller keeps the returned index
 * to continue the strip. DrawTyreMarks walks the ring from its oldest entry and joins each visible
 * segment to its predecessor with a quad. It stores batch and vertex numbers in the segments, so
 * that neighbours in one batch share vertices.
 */
#include "gfx/tyre_marks.h"

#include <cmath>

#include "gfx/engine/transforms.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/engine/fog_blend.h"
#include "gfx/engine/material.h"

TyreMarkSegment TyreMarks[kTyreMarkSegments];
int TyreMarkWriteIndex = 0;
int TyreMarksWrapped = 0;

// The slots keep their old contents: drawing stops at the write index, and WriteSegment follows
// old links only after a wrap, by which time each slot has been rewritten.
void ClearTyreMarks() {
  TyreMarkWriteIndex = 0;
  TyreMarksWrapped = 0;
}

namespace {

uint8_t AlphaByte(float alpha) {
  long a = std::lround(alpha * 255.0f);
  if (a < 0) a = 0;
  if (a > 255) a = 255;
  return static_cast<uint8_t>(a);
}

// Writes a new segment at the write index, continuing from previous (null:
// a strip start), and advances the ring.
int WriteSegment(const FixedVec* a, const FixedVec* b, float alpha, TyreMarkSegment* previous, int node,
                 uint8_t step) {
  const int index = TyreMarkWriteIndex;
  TyreMarkSegment& s = TyreMarks[index];
  if (TyreMarksWrapped) {
    // The segment overwritten may head a later part of a strip: that part
    // now starts there.
    if (s.next && s.next->previous == &s) {
      s.next->previous = nullptr;
      // Alpha 0 lets the shortened strip fade in from its new head instead of starting with a hard
      // edge.
      s.next->alpha = 0;
    }
    if (s.previous && s.previous->next == &s) s.previous->next = nullptr;
  }
  s.a = *a;
  s.b = *b;
  s.node = static_cast<uint16_t>(node);
  s.next = nullptr;
  s.previous = previous;
  s.step = step;
  s.batch = 255;
  s.vertex = 0;
  if (previous) {
    previous->next = &s;
    s.alpha = AlphaByte(alpha);
  } else {
    s.alpha = 0;
  }
  if (++TyreMarkWriteIndex >= kTyreMarkSegments) {
    TyreMarkWriteIndex = 0;
    TyreMarksWrapped = 1;
  }
  return index;
}

}  // namespace

int AddTyreMark(const FixedVec* a, const FixedVec* b, float alpha, int previous, int node) {
  if (previous == -1) return WriteSegment(a, b, alpha, nullptr, node, 0);
  if (previous < 0 || previous >= kTyreMarkSegments) return -1;
  TyreMarkSegment& p = TyreMarks[previous];
  const int c = p.step;
  const int step = c + 1;
  if (step <= 2) return WriteSegment(a, b, alpha, &p, node, static_cast<uint8_t>(step));
  p.a = *a;
  p.b = *b;
  p.node = static_cast<uint16_t>(node);
  p.alpha = AlphaByte(alpha);
  // Step 8 goes back to 1, so that the next sample computes 2 and appends. After a segment written
  // with step 2, the seven moves store 3, 4, 5, 6, 7, 8 and 1.
  p.step = static_cast<uint8_t>(c == 8 ? 1 : c + 1);
  return previous;
}

bool TyreMarkNodeInWindow(int node, int from, int to) {
  if (from == 0 && to == 0) {
    from = -1;
    to = kTyreMarkSegments;
  }
  if (from < to) return node >= from && node < to;
  // Wrapped window: from 900 to 20, nodes 950 and 5 pass and 100 does not.
  return node >= from || node < to;
}

int TyreMarkFadedAlpha(int alpha, int k, int count) {
  const int fading = count - kTyreMarkFadeStart;
  if (fading <= 0 || k >= fading) return alpha;
  // With count 8192, fading is 512: k = 0 gives 0, and k = 256 turns alpha 200 into 100.
  return static_cast<int>(std::lround(alpha * (1.0 - (fading - k) / 512.0)));
}

namespace {

struct MarkBatch {
  int number = 0;   // batches begun so far
  int quads = 0;    // in the open batch
  bool open = false;
  Material* material = nullptr;
};

void BeginMarkBatch(MarkBatch* m) {
  BeginBatch3D(m->material);
  SetBlendMode(1, 0, 1, 0);
  m->open = true;
  m->quads = 0;
}

uint32_t MarkColour(int alpha) { return static_cast<uint32_t>(alpha) << 24; }

// Adds the segment's two vertices to the open batch and remembers where.
bool AddSegmentVertices(TyreMarkSegment* s, int alpha, const MarkBatch& m) {
  // DrawTyreMarks takes the second vertex to be first + 1, so nothing may be added between these
  // two calls.
  int first = AddVertex3D(s->a.x / 65536.0f, s->a.y / 65536.0f, s->a.z / 65536.0f, 0.0f, 0.5f, MarkColour(alpha));
  int second = AddVertex3D(s->b.x / 65536.0f, s->b.y / 65536.0f, s->b.z / 65536.0f, 1.0f, 0.5f, MarkColour(alpha));
  if (first < 0 || second < 0) {
    s->batch = 255;
    return false;
  }
  s->batch = static_cast<uint8_t>(m.number);
  s->vertex = static_cast<uint16_t>(first);
  return true;
}

}  // namespace

void DrawTyreMarks(int from, int to) {
  MarkBatch m;
  m.material = GetMaterial("RACELINEALPHA", 0, 0, 0, 0, nullptr);
  BeginMarkBatch(&m);
  const int count = TyreMarksWrapped ? kTyreMarkSegments : TyreMarkWriteIndex;
  // Once wrapped, the slot to be overwritten next is the oldest.
  const int start = TyreMarksWrapped ? TyreMarkWriteIndex : 0;
  // Batch numbers of an earlier frame would pass for the current batch and
  // join a quad to vertices that are not there: forget them first.
  for (auto& s : TyreMarks) s.batch = 255;
  m.number = 0;
  for (int k = 0; k < count && m.open; k++) {
    TyreMarkSegment* s = &TyreMarks[(start + k) % kTyreMarkSegments];
    const int alpha = TyreMarkFadedAlpha(s->alpha, k, count);
    if (!TyreMarkNodeInWindow(s->node, from, to)) {
      s->batch = 255;
      continue;
    }
    TyreMarkSegment* p = s->previous;
    // A predecessor outside the window or in a flushed batch has no vertices in the open batch, so
    // they are added again before the quad can use them.
    if (p && p->batch != m.number) {
      if (!AddSegmentVertices(p, p->alpha, m)) p = nullptr;
    }
    if (!AddSegmentVertices(s, alpha, m)) continue;
    if (p) {
      int pa = p->vertex, pb = p->vertex + 1, a = s->vertex, b = s->vertex + 1;
      AddTriangle(pb, pa, a);
      AddTriangle(pb, a, b);
      if (++m.quads >= kTyreMarkQuadsPerBatch) {
        FlushBatch3D();
        m.open = false;
        // Eight batches of 1024 quads cover the whole ring, since a segment draws at most one
        // quad. With no batch left, open stays false and ends the loop.
        if (++m.number < kTyreMarkBatches) BeginMarkBatch(&m);
      }
    }
  }
  if (m.open) FlushBatch3D();
  SetBlendMode(0, 1, 1, 0);
}
