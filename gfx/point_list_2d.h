// PointList2D: a small list of 2D points, the profiles of revolved objects
// and the rim patterns of coloured shapes.
#pragma once
#include <cstdint>

struct BinaryFile;
struct ObjectReader;

struct Point2D {
  float x;
  float y;
};

struct PointList2D {
  int32_t count = 0;          // number of points
  Point2D* points = nullptr;  // count points, new[]; null when empty

  PointList2D() = default;
  PointList2D(const PointList2D&) = delete;
  PointList2D& operator=(const PointList2D&) = delete;
  virtual ~PointList2D() { FreePoints(); }

  // Frees what the list owns (the points; derived lists more).
  virtual void Destroy() { FreePoints(); }

  // Frees the points: count 0, points null.
  void FreePoints();

  // A signed 32-bit count, then count pairs of floats (x, y), in place of
  // the present points. A negative count or a short file is refused: the
  // list is left empty and 0 is returned; 1 otherwise.
  int Read(ObjectReader* reader);
};

// Empties the point count and the point array without freeing anything
// (the list's owner has handed the points on or never had any).
void ResetPair(PointList2D* list);
