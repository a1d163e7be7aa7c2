// World: the loaded track, one at a time, reached through CurrentWorld.
// This is the least form the physics and the window need: gravity and wind,
// the 16 x 16 map squares with their solid objects and resting bodies, the
// list of world objects that own bodies, and the load phase.
#pragma once
#include <cstdint>
#include <vector>

#include "app/fixed_math.h"

class WorldObject;
class ModelObject;
struct TrackPath;

constexpr int MAP_SQUARES_ACROSS = 16;
constexpr int MAP_SQUARE_COUNT = MAP_SQUARES_ACROSS * MAP_SQUARES_ACROSS;
// Resting bodies one map square holds; further bodies are not entered.
constexpr int MAP_SQUARE_RESTING_MAX = 128;

struct MapSquare {
  int32_t restingCount;                               // bodies resting here
  ModelObject* resting[MAP_SQUARE_RESTING_MAX];       // objects whose bodies rest here
  std::vector<WorldObject*> solid;                    // track objects to collide with, filled at load
};

struct World {
  float gravity = -9.81f;            // m/s^2 along z
  FloatVec wind{};                   // air velocity that drag is measured against, m/s
  Fixed gridOriginX = 0;             // corner of map square (0, 0), 1/65536 m
  Fixed gridOriginY = 0;
  Fixed squareWidth = 64 << 16;      // along x, 1/65536 m
  Fixed squareDepth = 64 << 16;      // along y, 1/65536 m
  MapSquare squares[MAP_SQUARE_COUNT]{};  // row y, column x at y x 16 + x
  std::vector<ModelObject*> bodyObjects;  // world objects that own bodies, in list order
  TrackPath* path = nullptr;         // the configuration's driving path, or null
  int loadPhase = 0;                 // 0 idle, 1 to 16 loading, 17 rebuilding

  // True while the staged loader is in phases 1 to 16.
  bool IsLoading() const { return loadPhase >= 1 && loadPhase <= 16; }

  // The columns x0..x1 and rows y0..y1 of the map squares covered by the
  // square around the circle of the radius about (cx, cy), 1/65536 m.
  // Returns 0 when that square lies wholly outside the grid; otherwise
  // clamps all four to 0..15 and returns 1.
  int GetMapSquareRange(int32_t* x0, int32_t* x1, int32_t* y0, int32_t* y1, Fixed cx, Fixed cy, Fixed radius) const;

  // Adds the object to the resting list of every square covered by its
  // body's bounding circle; nothing when the circle lies outside the grid.
  void AddBodyToMapSquares(ModelObject* object);

  // Removes the object from the resting lists of those squares.
  void RemoveBodyFromMapSquares(ModelObject* object);

  // Enters a solid track object into every square its bounds cover.
  void AddSolidObject(WorldObject* object);

  // The squares covered by the box lowX..highX, lowY..highY (1/65536 m),
  // as GetMapSquareRange gives them.
  int SquaresOfBox(int32_t* x0, int32_t* x1, int32_t* y0, int32_t* y1, int64_t lowX, int64_t highX, int64_t lowY,
                   int64_t highY) const;
};

extern World* CurrentWorld;
