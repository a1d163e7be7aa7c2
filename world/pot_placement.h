// What the world hands to a revolved model's build: the placement values
// of the model object and the baked light data of its light file. The
// least form the pot builds need until the world's model objects build
// them.
#pragma once
#include <cstdint>

struct BuilderLight;
struct BuilderSplit;

struct PotPlacement {
  uint16_t ringCount;     // steps around the axis
  uint16_t textured;      // the mesh builder's textured flag
  uint16_t ringsPerStep;  // the mesh builder's rings per step
};

// A world object's baked light data ("KVLGHT"); may be absent (null).
struct ObjectLightData {
  const BuilderLight* entries;  // one per output vertex in build order
  int32_t splitCount;
  int32_t extraVertexRoom;      // vertices the splits add
  const BuilderSplit* splits;   // splitCount
};
