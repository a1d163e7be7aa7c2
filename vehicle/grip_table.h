// The grip table: the grip factor of each tyre type on each surface kind.
//
// Rows are the tyre types of an axle (0 .. 7, from the softest racing tyre
// to the knobbly one), columns the surface kinds (0 .. 11). The car's
// contact preparation looks up GripTable[axle tyre type][surface kind] for
// each wheel in contact; the tyre model multiplies it into the friction
// limit. Filled once at start-up by InitGripTable.
#pragma once

constexpr int GRIP_TYRE_TYPES = 8;
constexpr int GRIP_SURFACE_KINDS = 12;

struct GripRow {
  float grip[GRIP_SURFACE_KINDS];  // factor per surface kind

  // Stores the twelve factors in surface-kind order.
  void Set(float g0, float g1, float g2, float g3, float g4, float g5, float g6, float g7, float g8, float g9,
           float g10, float g11);
};

extern GripRow GripTable[GRIP_TYRE_TYPES];

// Fills the eight rows.
void InitGripTable();
