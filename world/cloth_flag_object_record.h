// ClothFlag (type 14): a textured flag on a pole that waves in the wind.
//
// Record after the 12-byte header, 20 bytes: s32 flags, f32 topHeight,
// f32 flagLength, f32 flagDrop, s16 texture, s16 (read and ignored).
#pragma once
#include "world/world_object.h"

constexpr int CLOTH_FLAG_RECORD_BYTES = 20;
constexpr int32_t FF_SAME_BACK = 0x1;  // the back face shows the texture the same way round

// The cloth: 4 rows from the top edge down x 5 columns from the pole out,
// row by row, then one centre node in each cell of rows 1 to 3 and
// columns 1 to 4, row by row.
constexpr int FLAG_ROWS = 4;
constexpr int FLAG_COLUMNS = 5;
constexpr int FLAG_MAIN_NODES = FLAG_ROWS * FLAG_COLUMNS;
constexpr int FLAG_CENTRE_NODES = (FLAG_ROWS - 1) * (FLAG_COLUMNS - 1);
constexpr int FLAG_NODES = FLAG_MAIN_NODES + FLAG_CENTRE_NODES;
// The most 10 ms steps one drawing catches up.
constexpr int FLAG_MAX_STEPS = 4;

struct ClothNode {
  uint8_t movable;    // 0 for the pole column
  FixedVec position;  // 16.16 metres
  float normal[3];    // unit, the front face's
  float velocity[3];  // metres per second
  float force[3];     // newtons, gathered over one step
};

class ClothFlag : public WorldObject {
 public:
  int32_t flags = 0;        // FF_*
  float topHeight = 2.0f;   // metres, top edge above the ground plane
  float flagLength = 2.0f;  // metres away from the pole
  float flagDrop = 1.5f;    // metres, the pole side
  int16_t texture = 0;      // index into the world's texture table
  uint8_t lastStep = 0;     // low byte of the race clock at the last step
  ClothNode nodes[FLAG_NODES] = {};

  explicit ClothFlag(const FixedVec* position) { x = position->x, y = position->y; }

  // Lays the cloth out at rest: main node (i, j) at (x + j a, y, topHeight -
  // i b), a = flagLength / 4 and b = flagDrop / 3, each centre node in the
  // middle of its cell; normals (0, -1, 0), no velocity, the force of
  // gravity on each node's mass (flagLength x flagDrop / 32); lastStep 0.
  void Reset();
  // The steps the race clock's low byte asks for since lastStep, both taken
  // as bytes: none when it is not ahead, at most FLAG_MAX_STEPS.
  static int StepsDue(uint8_t clockByte, uint8_t lastStep);
  // That many 10 ms steps under the wind (metres per second) and gravity
  // (m/s^2): springs along the rows (rest a), down the columns (rest b)
  // and from each centre node to its cell's corners (half the diagonal),
  // stiffness 6000 per kg, a tenth of it when compressed; the wind pushes
  // each node along its normal; damping 2 per kg. A flag whose length or
  // drop is not a positive number stays at rest.
  void Simulate(int steps, const float wind[3], float gravity);

  void Load(WorldReader* file, int version) override;
  void GetPosition(FixedVec* position, uint32_t* heading) override;
  void SetPosition(const FixedVec* position, uint32_t heading) override;
  int GetType() override { return OBJ_CLOTH_FLAG; }
  // Bounds at the position; centre (x, y, topHeight - flagDrop / 2);
  // radius sqrt(flagLength^2 + (flagDrop / 2)^2); then Reset.
  void ComputeBounds() override;
  // Nothing with "No Flags" bit 1 or 2 set, without wind in the race or with
  // the bounds outside the view. Otherwise catches up the steps due under
  // the world's wind, then draws the grid's cells front and back with the
  // material of its texture record (none when the index lies outside the
  // world's table).
  void Draw() override;
};
