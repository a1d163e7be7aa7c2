/*
 * Loads and releases a list of 2D points, filling a temporary vector first so that a short file
 * leaves the list empty.
 */
#include "gfx/point_list_2d.h"

#include <bit>
#include <vector>

#include "gfx/object3d_reader.h"

void PointList2D::FreePoints() {
  delete[] points;
  points = nullptr;
  count = 0;
}

int PointList2D::Read(ObjectReader* in) {
  FreePoints();
  const int32_t n = in->S32();
  if (in->failed || n < 0) return 0;
  // Grows with the data actually read, so a huge count in a cut-off file causes no huge allocation
  // up front.
  std::vector<Point2D> read;
  for (int32_t i = 0; i < n && !in->failed; ++i) {
    Point2D p;
    p.x = std::bit_cast<float>(in->S32());
    p.y = std::bit_cast<float>(in->S32());
    read.push_back(p);
  }
  if (in->failed) return 0;
  count = n;
  if (n > 0) {
    points = new Point2D[n];
    for (int32_t i = 0; i < n; ++i) points[i] = read[i];
  }
  return 1;
}

void ResetPair(PointList2D* list) {
  list->count = 0;
  list->points = nullptr;
}
