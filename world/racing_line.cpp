#include "world/racing_line.h"

#include "base/language_texts.h"
#include "ui/message_list.h"
#include "world/path_knowledge.h"
#include "world/track_path.h"

namespace {

int Wrap(int i, int n) { return n > 0 ? ((i % n) + n) % n : 0; }

bool IsClosed(const TrackPath* path) { return (path->flags & PATH_CLOSED) != 0; }

// Curvature at most this (1/m) either way is a straight: 40 km radius.
constexpr float STRAIGHT_CURVATURE = 1.0f / 40000.0f;

// The turn of a node: 1 left, -1 right, 0 straight. A straight is a kind
// of its own, so that a circuit whose bends all turn one way is still cut
// where each bend begins and ends.
int TurnOf(const TrackPath* path, int i) {
  const float c = path->nodes[i].curvature;
  return c > STRAIGHT_CURVATURE ? 1 : c < -STRAIGHT_CURVATURE ? -1 : 0;
}

// Inserts a curve after index i (the list has room).
void InsertAfter(RacingCurveList* list, int i) {
  for (int k = list->count; k > i + 1; --k) list->curves[k] = list->curves[k - 1];
  ++list->count;
}

void RemoveAt(RacingCurveList* list, int i) {
  for (int k = i; k + 1 < list->count; ++k) list->curves[k] = list->curves[k + 1];
  --list->count;
}

}  // namespace

void ComputePathCurvature(TrackPath* path) {
  const int n = path->nodeCount;
  const bool closed = IsClosed(path);
  for (int i = 0; i < n; ++i) {
    if (!closed && (i == 0 || i == n - 1)) {
      path->nodes[i].curvature = 0.0f;
      continue;
    }
    path->nodes[i].curvature = ThreePointCurvature(path->nodes[Wrap(i - 1, n)].centre, path->nodes[i].centre,
                                                   path->nodes[Wrap(i + 1, n)].centre, nullptr, nullptr);
  }
}

void InterpretPath(TrackPath* path, RacingCurveList* list) {
  ComputePathCurvature(path);
  list->count = 0;
  const int n = path->nodeCount;
  if (n <= 0) return;
  const bool closed = IsClosed(path);
  // An open path's running turn differs from node 0's, so node 0 is the
  // first cut there.
  int sign = closed ? TurnOf(path, n - 1) : (TurnOf(path, 0) == 0 ? 1 : 0);
  int first = -1;  // the first cut
  int latest = 0;  // the node of the latest cut
  int sinceCut = 0;
  for (int step = 0;; ++step) {
    const int i = step % n;
    const bool lastOfOpen = !closed && i == n - 1;
    if (!closed && step >= n) return;
    const int here = TurnOf(path, i);
    if (lastOfOpen || here != sign) {
      sinceCut = 0;
      if (first >= 0) {
        if (list->count >= RACING_CURVE_MAX) {
          AddAlertMessage(TXT_3a_aicrvmny);
        } else {
          list->curves[list->count++].Setup(path, nullptr, latest, i, 0);
        }
      }
      if (first >= 0 && i == first) return;
      if (first < 0) first = i;
      latest = i;
      sign = here;
      if (lastOfOpen) return;
    } else if (++sinceCut > n) {
      AddSystemMessage(TXT_3a_ainocurv);
      return;
    }
  }
}

void RemoveExcess(TrackPath* path, RacingCurveList* list) {
  for (bool split = true; split;) {
    split = false;
    for (int i = 0; i < list->count; ++i) {
      RacingCurve& c = list->curves[i];
      if (c.checked) continue;
      const int excess = c.FindExcess(path);
      if (excess < 0) {
        c.checked = 1;
        continue;
      }
      if (list->count >= RACING_CURVE_MAX) {
        AddAlertMessage(TXT_3a_aiexcmny);
        continue;
      }
      const int oldEnd = c.end;
      InsertAfter(list, i);
      list->curves[i].Setup(path, nullptr, list->curves[i].start, excess, 0);
      list->curves[i + 1].Setup(path, nullptr, excess, oldEnd, 0);
      split = true;
      ++i;  // the new curve waits for the next pass
    }
  }
}

void MergeCurves(TrackPath* path, RacingCurveList* list) {
  const bool closed = IsClosed(path);
  for (bool merged = true; merged;) {
    merged = false;
    for (int i = 0; i < list->count; ++i) {
      for (;;) {
        const bool last = i == list->count - 1;
        if (list->count < 2 || (last && !closed)) break;
        const int next = last ? 0 : i + 1;
        RacingCurve candidate;
        candidate.Setup(path, nullptr, list->curves[i].start, list->curves[next].end, 0);
        // A curve round the whole lap has no steps to hold the line.
        if (candidate.steps <= 0 || candidate.FindExcess(path) >= 0 || !candidate.IsMonotone(path)) {
          // The failed candidate moved no end point: its ends are those of
          // the two curves, built the same way.
          break;
        }
        candidate.checked = 1;
        if (last) {
          list->curves[0] = candidate;
          RemoveAt(list, i);
          merged = true;
          break;
        }
        list->curves[i] = candidate;
        RemoveAt(list, next);
        merged = true;
      }
    }
  }
}

int SetupIdealX(TrackPath* path, RacingCurve* curves, int count) {
  int bad = 0;
  for (int i = 0; i < count; ++i) {
    curves[i].SetIdealX(path);
    if (curves[i].FindExcess(path) >= 0) {
      AddErrorMessage(TXT_3a_aicrvexc);
      bad = 1;
    }
  }
  if (bad) return 0;
  const float margin = path->lineHalfWidth + LINE_CHECK_MARGIN;
  for (int i = 0; i < path->nodeCount; ++i) {
    const PathNode& node = path->nodes[i];
    if (!(node.IdealX >= node.roadLow + margin) || !(node.IdealX <= node.roadHigh - margin)) {
      AddErrorMessage(TXT_3a_aiidlobb);  // once: the line is refused as a whole
      return 0;
    }
  }
  return 1;
}

void BuildCurves(TrackPath* path, PathInfo* knowledge, float halfWidth, int /*tyreA*/, int /*tyreB*/,
                 int /*skill*/) {
  path->lineHalfWidth = halfWidth;
  if (path->nodeCount <= 0) return;
  RacingCurveList list;
  InterpretPath(path, &list);
  RemoveExcess(path, &list);
  MergeCurves(path, &list);
  SetupIdealX(path, list.curves, list.count);
  knowledge->SetCurves(list.curves, list.count);
}
