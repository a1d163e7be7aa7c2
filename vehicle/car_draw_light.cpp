/*
 * Blends the four light map cells around a car into one light sample. The point is projected onto
 * the stretch between two path nodes to find an interpolated node, whose lateral axis and outer
 * limits then give the position across, while node index plus fraction gives the position along.
 * Those two become cell coordinates, and the weighted bytes are decoded into the sample.
 */
#include "vehicle/car_draw_light.h"

#include <cstring>

#include "base/sim_math.h"
#include "world/path/path_records.h"

namespace {

// The bytes of cell (column, row) of the map: the 8 extra bytes, then the
// 4 texel bytes.
void CellBytes(const PathLightMap& map, int column, int row, uint8_t out[12]) {
  const size_t i = static_cast<size_t>(row) * static_cast<size_t>(map.width) + static_cast<size_t>(column);
  std::memcpy(out, &map.extra[i], 8);
  std::memcpy(out + 8, &map.texels[i], 4);
}

}  // namespace

int SampleCarLight(const TrackPath* path, const PathLightMap* map, int node, const FixedVec& point,
                   CarLightSample* out) {
  if (!path || !path->nodes || path->nodeCount <= 0 || node < 0 || node >= path->nodeCount) return 0;
  if (!map || map->width <= 0 || map->height <= 0 || !map->texels || !map->extra) return 0;
  const PathNode& a = path->nodes[node];
  // The last node joins back to node 0. With a single node both ends coincide, so the stretch is
  // zero and the fraction stays 0.
  const PathNode& b = path->nodes[node + 1 < path->nodeCount ? node + 1 : 0];

  // The fraction along the stretch and the node there.
  const double sx = (static_cast<double>(b.centre.x) - a.centre.x) / 65536.0;
  const double sy = (static_cast<double>(b.centre.y) - a.centre.y) / 65536.0;
  const double px = (static_cast<double>(point.x) - a.centre.x) / 65536.0;
  const double py = (static_cast<double>(point.y) - a.centre.y) / 65536.0;
  const double stretch = sx * sx + sy * sy;
  double t = stretch > 0.0 ? (px * sx + py * sy) / stretch : 0.0;
  t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
  PathNode here;
  PathNode::Interpolate(a, b, static_cast<float>(t), &here);
  const float width = here.outerHigh - here.outerLow;
  // Written as a negated test so that a NaN width is refused too, before it is used as a divisor.
  if (!(width > 0.0f)) return 0;

  // Across: along the node's lateral axis (direction y, -direction x).
  const double lx = (static_cast<double>(point.x) - here.centre.x) / 65536.0;
  const double ly = (static_cast<double>(point.y) - here.centre.y) / 65536.0;
  // With direction (0, 1), a point 3 m towards +x has lateral 3; limits of -5 and 5 then give
  // across 0.8.
  const float lateral = static_cast<float>(lx * here.direction[1] - ly * here.direction[0]);
  float across = (lateral - here.outerLow) / width;
  across = across < 0.0f ? 0.0f : (across > 1.0f ? 1.0f : across);
  const float along = static_cast<float>((node + t) / path->nodeCount);

  // Bilinear between the four cells about the point (texel centres).
  const float fx = across * static_cast<float>(map->width) - 0.5f;
  const float fy = along * static_cast<float>(map->height) - 0.5f;
  auto floorOf = [](float v) {
    // The cast truncates towards zero, so -0.5 becomes 0 and needs the step down to -1; otherwise
    // the weight would be negative.
    const int i = static_cast<int>(v);
    return static_cast<float>(i) > v ? i - 1 : i;
  };
  const int x0 = floorOf(fx), y0 = floorOf(fy);
  const float wx = fx - static_cast<float>(x0), wy = fy - static_cast<float>(y0);
  auto column = [&](int x) { return x < 0 ? 0 : (x >= map->width ? map->width - 1 : x); };
  // Adding the height before the second remainder turns row -1 into the last row, so light blends
  // across the start of the lap.
  auto row = [&](int y) { return ((y % map->height) + map->height) % map->height; };
  float mixed[12] = {};
  for (int k = 0; k < 4; ++k) {
    uint8_t bytes[12];
    CellBytes(*map, column(x0 + (k & 1)), row(y0 + (k >> 1)), bytes);
    // Bit 0 of k picks the column and bit 1 the row; the four weights sum to 1.
    const float w = ((k & 1) ? wx : 1.0f - wx) * ((k >> 1) ? wy : 1.0f - wy);
    for (int i = 0; i < 12; ++i) mixed[i] += w * bytes[i];
  }

  float d[3] = {(mixed[0] - 127.0f) / 127.0f, (mixed[1] - 127.0f) / 127.0f, (mixed[2] - 127.0f) / 127.0f};
  const float length = SimSqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // Blended directions can cancel out, leaving no length to divide by.
  if (length > 0.0f) {
    for (float& c : d) c /= length;
  } else {
    d[0] = d[1] = 0.0f;
    d[2] = 1.0f;  // straight up
  }
  std::memcpy(out->sunDirection, d, sizeof d);
  out->shade = mixed[3] / 25.5f;
  for (int i = 0; i < 3; ++i) {
    out->skyColour[i] = mixed[4 + i];
    out->secondColour[i] = mixed[8 + i];
    out->stripDirection[i] = here.direction[i];
  }
  out->across = across;
  out->along = along;
  out->uScale = width / static_cast<float>(map->width);
  // Estimates the lap as this stretch's horizontal length times the node count: 10 m, 200 nodes
  // and 500 rows give 4 m per row.
  out->vScale = static_cast<float>(SimSqrt(stretch)) * static_cast<float>(path->nodeCount) / static_cast<float>(map->height);
  return 1;
}
