// FrameNode and FrameMember: the chassis frame of a car definition, the rods
// of the car's mass model.
//
// A member joins two nodes, or a node and one of six fixed anchor points
// (indexes -1 to -6). The setup application sizes nodes and members and
// sets the car's frame flags; the mass model gives each member its mass.
#pragma once
#include <cstdint>

struct BinaryFile;

// Frame members carry flags from this version on.
constexpr int FRAME_MEMBER_FLAGS_VERSION = 235;
constexpr float FRAME_DENSITY_MIN = 0.5f;   // kg/m
constexpr float FRAME_DENSITY_MAX = 40.0f;  // kg/m
// Every node lies within 8192 m of the car's origin on each axis, as the
// points of the body object do: its mirror image across the car and the
// mass model's sums of positions then stay within 32 bits.
constexpr int32_t FRAME_NODE_LIMIT = 8192 * 65536;

struct FrameNode {
  int32_t x, y, z;    // hull frame, 1/65536 m
  float size;         // the largest member size at the node
  int32_t flags;      // bit 0: a member with flag bit 0 meets here

  // 20 bytes: x, y, z, size, flags.
  void Read(BinaryFile* file);
  // Whether each coordinate lies within FRAME_NODE_LIMIT.
  bool InReach() const;
};

struct FrameMember {
  int16_t a, b;       // node indexes; -1 to -6 name the fixed anchor points
  float density;      // kg/m, 0.5..40
  float size;         // sqrt(density) x 0.01
  float mass;         // kg, from the mass model
  int32_t flags;

  // int16 a, int16 b, float density (clamped), and from version 235 the
  // int32 flags (0 before).
  void Read(BinaryFile* file, int version);
  // Stores the density clamped to 0.5..40 kg/m; a value that is not a
  // number takes the lowest density.
  void SetDensity(float value);
};
