/*
 * Defines the global grip table and fills it one tyre row at a time through GripRow::Set. Until
 * InitGripTable has run, every factor is 0.
 */
#include "vehicle/grip_table.h"

GripRow GripTable[GRIP_TYRE_TYPES];

void GripRow::Set(float g0, float g1, float g2, float g3, float g4, float g5, float g6, float g7, float g8,
                  float g9, float g10, float g11) {
  // Raising GRIP_SURFACE_KINDS without adding parameters would leave the new columns at 0.
  const float values[GRIP_SURFACE_KINDS] = {g0, g1, g2, g3, g4, g5, g6, g7, g8, g9, g10, g11};
  for (int i = 0; i < GRIP_SURFACE_KINDS; ++i) grip[i] = values[i];
}

// The row index is the tyre type: on surface 2, row 0 gives 0.6 and row 7 gives 0.95.
void InitGripTable() {
  GripTable[0].Set(1.45f, 1.4f, 0.6f, 0.5f, 0.55f, 0.55f, 1.2f, 1.2f, 0.6f, 1.2f, 1.2f, 0.6f);
  GripTable[1].Set(1.4f, 1.35f, 0.6f, 0.5f, 0.55f, 0.55f, 1.15f, 1.15f, 0.6f, 1.15f, 1.15f, 0.6f);
  GripTable[2].Set(1.3f, 1.25f, 0.65f, 0.55f, 0.6f, 0.6f, 1.1f, 1.1f, 0.65f, 1.1f, 1.1f, 0.65f);
  GripTable[3].Set(1.2f, 1.15f, 0.7f, 0.6f, 0.65f, 0.65f, 1.0f, 1.0f, 0.7f, 1.0f, 1.0f, 0.7f);
  GripTable[4].Set(1.15f, 1.1f, 0.7f, 0.6f, 0.65f, 0.65f, 1.05f, 1.05f, 0.7f, 1.05f, 1.05f, 0.7f);
  GripTable[5].Set(1.05f, 1.0f, 0.7f, 0.6f, 0.65f, 0.65f, 0.95f, 0.95f, 0.7f, 0.95f, 0.95f, 0.7f);
  GripTable[6].Set(1.05f, 1.0f, 0.85f, 0.75f, 0.8f, 0.8f, 0.95f, 0.95f, 0.85f, 0.95f, 0.95f, 0.85f);
  GripTable[7].Set(0.9f, 0.9f, 0.95f, 0.85f, 0.9f, 0.9f, 0.8f, 0.8f, 0.95f, 0.8f, 0.8f, 0.95f);
}
