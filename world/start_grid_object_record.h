// StartGrid (type 15): the whole starting grid of a configuration, columns
// and rows of places along a line that ends at the grid's front (x, y).
//
// Record after the 12-byte header: s32 flags, u8 columns, u8 rows, two
// bytes kept, f32 heading, f32 kept, f32 width, f32 rowSpacing,
// f32 stagger; only with GF_CURVED: s32 endX, s32 endY, f32 endHeading.
#pragma once
#include "world/world_object.h"

constexpr int32_t GF_MIRROR = 0x1;  // columns numbered from the other side
constexpr int32_t GF_CURVED = 0x2;  // the record gives the back end and its heading

class StartGrid : public WorldObject {
 public:
  int32_t flags = 0;           // GF_*
  uint8_t columns = 2;
  uint8_t rows = 8;
  uint8_t keptBytes[2] = {0, 0};
  float heading = 0.0f;        // radians at the front; forward is (-sin, cos)
  float keptFloat = 0.0f;
  float width = 10.0f;         // metres between the outer columns
  float rowSpacing = 16.0f;    // metres between rows
  float stagger = 8.0f;        // metres each further column sits behind
  Fixed endX = 0, endY = 0;    // 16.16 metres, back end of the grid line
  float endHeading = 0.0f;     // radians there
  Fixed lineX[4] = {}, lineY[4] = {};  // cubics in t, highest power first

  explicit StartGrid(const FixedVec* position) { x = position->x, y = position->y; }

  void Load(WorldReader* file, int version) override;
  void GetPosition(FixedVec* position, uint32_t* heading) override;
  void SetPosition(const FixedVec* position, uint32_t heading) override;
  int GetType() override { return OBJ_START_GRID; }
  // Bounds at the front point, radius 0, centre (x, y, 0); then the grid
  // line into endX, endY, endHeading, lineX and lineY (ComputeLine).
  void ComputeBounds() override;
  // The grid line: its back end and heading there (the record's end with
  // GF_CURVED, else rows x rowSpacing straight behind the front), the two
  // Hermite cubics from the back end (t = 0) to the front (t = 1) whose end
  // slopes are the headings' forward directions times the length, and that
  // length (metres, front to back end). Changes nothing.
  void ComputeLine(Fixed* backX, Fixed* backY, float* backHeading, Fixed outX[4], Fixed outY[4],
                   float* length) const;
  // Place k (0 the pole): row k / columns, column k mod columns, the
  // columns spread over width (mirrored with GF_MIRROR) across the line,
  // each row rowSpacing and each further column stagger behind the front
  // along the line, facing along it; z 0. Places beyond the grid continue
  // the line behind its back end. A grid of no length puts every place at
  // the front with the grid's heading.
  void GetPlace(int k, FixedVec* position, float* heading) const;
};
