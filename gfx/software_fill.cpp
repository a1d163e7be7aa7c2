/*
 * Rasterises in whole pixel rows with integer edge stepping. FillTriangle walks two edges
 * downwards and passes each row's extent to FillSpan, which FillRect uses as well. Colour and row
 * are shared state that must be set before a span is drawn. FillSpan keeps writes inside the
 * image, while only FillTriangle obeys the clip band.
 */
#include "gfx/software_fill.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "gfx/engine/display_setup.h"
#include "platform/d3d_types.h"

uint16_t* FillPixels = nullptr;
int FillPitch = 0;
int ClipRowTop = 0;
int ClipRowBottom = 0;
int TriX[3];
int TriY[3];

namespace {

uint16_t g_colour = 0;
uint32_t g_doubled = 0;  // the colour x 65537: two pixels in one word
int g_row = 0;           // the current row, or outside the image

// One edge of a triangle from vertex i to vertex j.
struct EdgeStepper {
  int x;       // pixel
  int error;   // quarter pixels
  int step;    // +1 or -1
  bool xMajor;
  int dx;      // |X[j] - X[i]|
  int dy;      // Y[j] - Y[i]
};

EdgeStepper SetupEdge(int i, int j) {
  // The low two bits are the quarter-pixel fraction: 18 is pixel 4 and fraction 2.
  EdgeStepper e;
  int fx = TriX[i] & 3;
  int fy = TriY[i] & 3;
  e.x = TriX[i] >> 2;
  e.dy = TriY[j] - TriY[i];
  e.step = TriX[i] <= TriX[j] ? 1 : -1;
  e.dx = std::abs(TriX[j] - TriX[i]);
  e.xMajor = e.dx > e.dy;
  int fyDx = (fy * e.dx) >> 2;
  int fxDy = (fx * e.dy) >> 2;
  // The starting error accounts for the vertex lying inside a pixel. The x fraction changes sign
  // for a leftward edge, as it is then measured from the other side.
  if (e.xMajor)
    e.error = e.step > 0 ? fyDx - fxDy + e.dy : fyDx + fxDy;
  else
    e.error = e.step > 0 ? fxDy - fyDx + e.dx : e.dy - fxDy - fyDx + e.dx;
  return e;
}

// x-major edges move to the row's crossing before the span is drawn.
void StepXMajor(EdgeStepper* e) {
  // With dy at 0 the error would never grow and the loop would not end. For dx 12, dy 4 and error
  // 4, x moves two pixels on the first row and three on each later one.
  if (!e->xMajor || e->dy <= 0) return;
  do {
    e->x += e->step;
    e->error += e->dy;
  } while (e->error < e->dx);
  e->error -= e->dx;
}

// y-major edges move after the span.
void StepYMajor(EdgeStepper* e) {
  if (e->xMajor) return;
  // The edge is at least as tall as it is wide, so one pixel per row is enough.
  e->error += e->dx;
  if (e->error >= e->dy) {
    e->x += e->step;
    e->error -= e->dy;
  }
}

}  // namespace

void SetFillColour(uint32_t value) {
  g_colour = static_cast<uint16_t>(value);
  g_doubled = static_cast<uint32_t>(g_colour) * 65537u;
}

void SetFillRow(int row) { g_row = row; }

void FillSpan(int x0, int x1) {
  if (!FillPixels || g_row < 0 || g_row >= ScreenHeight) return;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, ScreenWidth);
  if (x0 >= x1) return;
  uint8_t* row = reinterpret_cast<uint8_t*>(FillPixels) + static_cast<std::ptrdiff_t>(g_row) * FillPitch;
  uint8_t* p = row + x0 * 2;
  uint8_t* end = row + x1 * 2;
  // One pixel brings the pointer to a 4-byte boundary for the paired writes; the span is known to
  // hold at least one.
  if (reinterpret_cast<uintptr_t>(p) & 3) {
    std::memcpy(p, &g_colour, 2);
    p += 2;
  }
  while (end - p >= 4) {
    std::memcpy(p, &g_doubled, 4);
    p += 4;
  }
  if (p < end) std::memcpy(p, &g_colour, 2);
}

void FillRect(int x0, int y0, int x1, int y1, uint32_t colour) {
  SetFillColour(colour);
  y0 = std::max(y0, 0);
  y1 = std::min(y1, ScreenHeight);
  for (int y = y0; y < y1; ++y) {
    SetFillRow(y);
    FillSpan(x0, x1);
  }
}

void ClearSurface(uint32_t colour) { FillRect(0, 0, ScreenWidth, ScreenHeight, colour); }

void FillTriangle(uint32_t colour) {
  int t = 0;
  for (int i = 1; i < 3; ++i)
    if (TriY[i] < TriY[t]) t = i;
  int next = (t + 1) % 3;
  int prev = (t + 2) % 3;
  int top = TriY[t] >> 2;
  int largest = std::max(TriY[0], std::max(TriY[1], TriY[2]));
  int bottom = std::min({largest >> 2, ClipRowBottom, ScreenHeight});
  SetFillColour(colour);
  SetFillRow(top);
  if (top < 0) return;
  EdgeStepper a = SetupEdge(t, next);
  EdgeStepper b = SetupEdge(t, prev);
  int middle = std::min(TriY[next], TriY[prev]) >> 2;
  for (int row = top; row < bottom; ++row) {
    // The shorter side ends here and its edge is replaced by the one between the two lower
    // vertices. For quarter-pixel heights 0, 20 and 40, rows 0 to 4 use the first edge and rows 5
    // to 9 the second. With a flat top this happens on the first row, before anything is drawn.
    if (row == middle) {
      if ((TriY[next] >> 2) == middle)
        a = SetupEdge(next, prev);
      else
        b = SetupEdge(prev, next);
    }
    StepXMajor(&a);
    StepXMajor(&b);
    // b.x is exclusive, so an empty or crossed pair draws nothing.
    if (row >= ClipRowTop && a.x < b.x) {
      SetFillRow(row);
      FillSpan(a.x, b.x);
    }
    StepYMajor(&a);
    StepYMajor(&b);
  }
}
