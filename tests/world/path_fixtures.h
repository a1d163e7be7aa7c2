// Small worlds for the path tests: straight or closed paths built in
// memory, and flat patches of ground that answer the ground probe with a
// surface kind and a checkpoint index.
#pragma once
#include <memory>

#include "ui/message_list.h"
#include "world/track_path.h"
#include "world/track_texture.h"
#include "world/world.h"
#include "world/world_object.h"

namespace path_fixtures {

constexpr int32_t M = 65536;  // one metre in 16.16

// A level rectangle of ground at `height` over x0..x1, y0..y1 (metres).
class FlatGround : public WorldObject {
 public:
  FlatGround(float x0, float x1, float y0, float y1, float heightMetres, TrackTexture* texture, int checkpoint)
      : height_(static_cast<Fixed>(heightMetres * M)), texture_(texture), checkpoint_(checkpoint) {
    minX = static_cast<Fixed>(x0 * M);
    maxX = static_cast<Fixed>(x1 * M);
    minY = static_cast<Fixed>(y0 * M);
    maxY = static_cast<Fixed>(y1 * M);
  }
  // The probe runs from point - vector down to point.
  int FindContact(const FixedVec* point, const FixedVec* vector, ContactHit* hit, int32_t*, int32_t*,
                  int32_t*) override {
    int64_t top = int64_t{point->z} - vector->z;
    int64_t bottom = point->z;
    if (height_ > top || height_ < bottom || top == bottom) return 0;
    int32_t depth = static_cast<int32_t>(((top - height_) << 16) / (top - bottom));
    if (depth <= hit->depth) return 0;
    hit->position = FixedVec{point->x, point->y, height_};
    hit->texture = texture_;
    hit->checkpoint = checkpoint_;
    hit->depth = depth;
    return 1;
  }
  bool IsGround() override { return true; }
  void Load(WorldReader*, int) override {}
  void GetPosition(FixedVec* p, uint32_t* h) override {
    *p = FixedVec{};
    *h = 0;
  }
  void SetPosition(const FixedVec*, uint32_t) override {}
  int GetType() override { return 99; }
  void ComputeBounds() override {}

 private:
  Fixed height_;
  TrackTexture* texture_;
  int checkpoint_;
};

// A world with one configuration whose path the test fills, made current
// for the test's lifetime; textures 0..5 carry surface kinds 0..5.
struct PathWorld {
  World world;
  TrackTexture kinds[6];

  PathWorld() {
    for (int i = 0; i < 6; ++i) kinds[i].surfaceKind = i;
    world.configCount = 1;
    world.configs = new TrackConfig[1];
    world.config = 1;
    CurrentWorld = &world;
    ClearMessages();
  }
  ~PathWorld() { CurrentWorld = nullptr; }

  TrackPath& Path() { return world.configs[0].path; }

  // count nodes along +x from x = 0, `spacing` metres apart, at height z,
  // with road edges -4..4 and outer limits -6..6.
  TrackPath& StraightPath(int count, int flags, float spacing = 1.0f, float z = 0.0f) {
    TrackPath& p = Path();
    p.Free();
    p.flags = flags;
    p.nodeCount = count;
    p.nodes = count ? new PathNode[count] : nullptr;
    for (int i = 0; i < count; ++i) {
      PathNode& n = p.nodes[i];
      n.centre = FixedVec{static_cast<Fixed>(i * spacing * M), 0, static_cast<Fixed>(z * M)};
      n.direction[0] = 1.0f;
      n.outerLow = -6.0f;
      n.outerHigh = 6.0f;
      n.roadLow = -4.0f;
      n.roadHigh = 4.0f;
      n.ResetSlots();
    }
    world.SetCurrentPaths();
    return p;
  }

  // A 16 x 16 grid of 256 m squares from (-2048 m, -2048 m) with the ground
  // entered in its map squares, as the loader builds it.
  void RebuildGrid() {
    world.cellWidth = world.cellHeight = 256 * M;
    world.gridMinX = world.gridMinY = -2048 * M;
    world.gridMaxX = world.gridMaxY = 2048 * M;
    world.BuildMapSquares();
  }

  // Ground of kind `kind` under x0..x1 (metres) across the whole path.
  FlatGround* AddGround(float x0, float x1, int kind, int checkpoint = 0, float y0 = -20.0f, float y1 = 20.0f) {
    auto* g = new FlatGround(x0, x1, y0, y1, 0.0f, &kinds[kind], checkpoint);
    world.objects[world.objectCount++] = g;
    RebuildGrid();
    return g;
  }
};

}  // namespace path_fixtures
