// TrackPath and PathNode: the driving path of a track configuration. This
// is the least form the physics world step needs: node positions and
// directions and the node built halfway between two nodes for a car reset.
#pragma once
#include <cstdint>

#include "app/fixed_math.h"

struct PathNode {
  FixedVec position{};        // 1/65536 m
  FloatVec direction{};       // unit; x and y used
  float distance = 0.0f;      // along the lap, m
  float roadLeft = 0.0f;      // lateral road and outer limits, m
  float roadRight = 0.0f;
  float outerLeft = 0.0f;
  float outerRight = 0.0f;
  int32_t trackCamera = -1;   // track camera for cars on the node, -1 none

  PathNode() = default;

  // The node at fraction t between a and b: position interpolated per axis
  // and rounded to 1/65536 m, direction interpolated and made unit again,
  // limits interpolated, no track camera.
  PathNode(const PathNode& a, const PathNode& b, float t);
};

struct TrackPath {
  int32_t nodeCount = 0;
  PathNode* nodes = nullptr;
};
