// AIOPT: one pass of random local changes to the racing line, each kept
// only when it makes the estimated lap strictly faster.
#include "base/sim_random.h"
#include "base/language_texts.h"
#include "ui/message_list.h"
#include "base/sim_math.h"
#include "world/path_knowledge.h"
#include "world/racing_line.h"
#include "world/track_path.h"

namespace {

constexpr float LINE_SHIFT = 0.1f;               // m per sideways move
constexpr float LINE_TURN = 3.14159265f / 360.0f; // radians per turning move

// The second modulo brings a negative index back into range: Wrap(-1, 8) is 7, where a plain %
// would give -1. An empty range gives 0.
int Wrap(int i, int n) { return n > 0 ? ((i % n) + n) % n : 0; }

// The curves, the records and the line agree again: the curves' lateral
// positions into the nodes, those into the records, then the geometry.
int Refresh(TrackPath* path, PathInfo* k, float halfWidth, int tyreA, int tyreB) {
  // The order is fixed, since each call reads what the one before wrote. The returned value is
  // SetupData's alone.
  SetupIdealX(path, k->curves, k->curveCount);
  k->CopyIdealX(path);
  return k->SetupData(path, halfWidth, tyreA, tyreB);
}

bool Acceptable(const RacingCurve& c, const TrackPath* path) {
  return c.FindExcess(path) < 0 && c.IsMonotone(path);
}

}  // namespace

// A greedy search: every boundary gets one draw, a trial is made in place on the two curves that
// meet there, and whatever does not lower the best estimate is put back before the next boundary
// is tried.
void AIOPT(TrackPath* path, PathInfo* k, float halfWidth, int tyreA, int tyreB, int skill, float P,
           float brakeDecel, float D) {
  path->lineHalfWidth = halfWidth;
  const int n = path->nodeCount;
  if (n <= 0 || k->count != n) return;
  // The nodes' IdealX is working storage and may hold another line, so the knowledge's own line is
  // loaded before any curve is set up on it.
  for (int i = 0; i < n; ++i) path->nodes[i].IdealX = k->nodes[i].IdealX;
  if (!k->SetupData(path, halfWidth, tyreA, tyreB)) AddErrorMessage(TXT_3a_aioptbeg);
  for (int c = 0; c < k->curveCount; ++c) k->curves[c].Setup(path, k, k->curves[c].start, k->curves[c].end, 1);
  if (Refresh(path, k, halfWidth, tyreA, tyreB))
    k->ComputeSpeeds(path, skill, P, brakeDecel, D);
  else
    AddErrorMessage(TXT_3a_aioptcrv);
  float best = LapTimeEstimate(path, k);

  const bool closed = (path->flags & PATH_CLOSED) != 0;
  // On a closed path the last curve also meets the first, so 5 curves have 5 boundaries; on an
  // open path they have 4.
  const int moves = closed ? k->curveCount : k->curveCount - 1;
  for (int a = 0; a < moves; ++a) {
    RacingCurve& A = k->curves[a];
    RacingCurve& B = k->curves[Wrap(a + 1, k->curveCount)];
    const int J = A.end;
    const RacingCurve keepA = A, keepB = B;
    // The quotient picks the move: a draw of 20000 gives 2, a shift to the low side. Values other
    // than 0 to 5 change nothing, but the seed has advanced all the same.
    const int m = NextSimRandom() / 8192;
    PathInfoNode& record = k->nodes[J];
    const float keepDir[2] = {record.dir[0], record.dir[1]};
    const float keepX = path->nodes[J].IdealX;
    float turned[2] = {record.dir[0], record.dir[1]};
    bool moved = false;
    if (m == 0 || m == 1) {
      // An open path's end nodes have to stay the ends of its line, so a boundary there is not
      // moved.
      const bool endNode = J == 0 || J == n - 1;
      if (closed || !endNode) {
        const int V = Wrap(m == 0 ? J + 1 : J - 1, n);
        // The curve that gets shorter is tested, B on a move forward and A on a move back: it may
        // not shrink to nothing, nor lose a step when it has just two.
        const bool ok = m == 0 ? (V != B.end && B.StepCount(path) != 2) : (V != A.start && A.StepCount(path) != 2);
        if (ok) {
          A.Setup(path, k, A.start, V, 1);
          B.Setup(path, k, V, B.end, 1);
          moved = true;
        }
      }
    } else if (m == 2 || m == 3) {
      const PathNode& node = path->nodes[J];
      // The line's half width and the end margin are kept free on both sides. A shift that would
      // pass a limit stops on it and so may be shorter than 0.1 m.
      const float low = node.roadLow + LINE_END_MARGIN + halfWidth;
      const float high = node.roadHigh - halfWidth - LINE_END_MARGIN;
      float x = path->nodes[J].IdealX;
      if (m == 2 && x > low) {
        x -= LINE_SHIFT;
        if (x < low) x = low;
        moved = true;
      } else if (m == 3 && x < high) {
        x += LINE_SHIFT;
        if (x > high) x = high;
        moved = true;
      }
      if (moved) {
        path->nodes[J].IdealX = x;
        A.Setup(path, k, A.start, A.end, 1);
        B.Setup(path, k, B.start, B.end, 1);
      }
    } else if (m == 4 || m == 5) {
      const float angle = m == 4 ? LINE_TURN : -LINE_TURN;
      const float c = SimCos(angle), s = SimSin(angle);
      turned[0] = c * record.dir[0] - s * record.dir[1];
      turned[1] = s * record.dir[0] + c * record.dir[1];
      // The record is changed before the Setup calls, which build both curves from the boundary's
      // new direction.
      record.dir[0] = turned[0];
      record.dir[1] = turned[1];
      A.Setup(path, k, A.start, A.end, 1);
      B.Setup(path, k, B.start, B.end, 1);
      moved = true;
    }
    if (!moved) continue;

    bool faster = false;
    if (Acceptable(A, path) && Acceptable(B, path)) {
      if (!Refresh(path, k, halfWidth, tyreA, tyreB)) {
        AddErrorMessage(m <= 1 ? TXT_3a_aioptfbi : m <= 3 ? TXT_3a_aioptlri : TXT_3a_aioptdir);
      } else {
        k->ComputeSpeeds(path, skill, P, brakeDecel, D);
        const float t = LapTimeEstimate(path, k);
        // An equal time counts as no gain, so the line does not wander between equally fast
        // shapes.
        if (t < best) {
          best = t;
          // Refresh has reworked the records since the turn, so the turned direction is written
          // again for later Setup calls on this boundary.
          if (m >= 4) {
            k->nodes[J].dir[0] = turned[0];
            k->nodes[J].dir[1] = turned[1];
          }
          faster = true;
        }
      }
    }
    if (faster) continue;
    // Undo: the boundary's direction and line position, then both curves.
    if (m <= 1 || m >= 4) {
      k->nodes[J].dir[0] = keepDir[0];
      k->nodes[J].dir[1] = keepDir[1];
      k->nodes[J].dir[2] = 0.0f;
    }
    // After a turn this is left to Refresh, which rewrites IdealX from the restored curves.
    if (m <= 3) path->nodes[J].IdealX = keepX;
    k->curves[a] = keepA;
    k->curves[Wrap(a + 1, k->curveCount)] = keepB;
    // The speeds are still those of the refused trial; the next trial computes its own before it
    // is timed.
    if (!Refresh(path, k, halfWidth, tyreA, tyreB)) AddErrorMessage(TXT_3a_aioptrst);
  }

  for (int c = 0; c < k->curveCount; ++c) k->curves[c].Setup(path, k, k->curves[c].start, k->curves[c].end, 1);
  if (!Refresh(path, k, halfWidth, tyreA, tyreB)) AddErrorMessage(TXT_3a_aioptend);
}
