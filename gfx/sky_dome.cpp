/*
 * Lays out half a dome as a fan around the pole followed by bands of quads, using the 16-bit angle
 * tables. Vertices go out pole first, then ring by ring, and the indices rely on exactly that
 * order.
 */
#include "gfx/sky_dome.h"

#include <cmath>

void BuildSkyDome(float visibility, float height, float rotation, const FixedVec& camera, int lower,
                  SkyVertex* vertices, uint16_t* indices) {
  // 10430 is about 65536 / (2 pi), and the mask wraps negative angles: -pi / 2 gives -16383, which
  // becomes 49153.
  const int r = static_cast<int>(std::lround(rotation * 10430.0f)) & 0xffff;
  const double rc = CosTable[r], rs = SinTable[r];
  const double rd = visibility * 65536.0;
  const double hd = (lower ? -height : height) * 65536.0;
  // RotationZ rows (cos, -sin, 0), (sin, cos, 0), (0, 0, 1), then the eye.
  auto place = [&](double x, double y, double z) {
    FixedVec p;
    p.x = camera.x + static_cast<Fixed>(std::lround((rc * x - rs * y) / 65536.0));
    p.y = camera.y + static_cast<Fixed>(std::lround((rs * x + rc * y) / 65536.0));
    p.z = camera.z + static_cast<Fixed>(std::lround(z));
    return p;
  };
  vertices[0] = {place(0.0, 0.0, hd), 0.5f, 0.5f};
  for (int l = 0; l < SKY_RINGS; ++l) {
    // 2048 is pi / 16 in table units, so ring 7 reaches 16384, a quarter turn.
    const int ringAngle = (l + 1) * 2048;
    const double z = hd * CosTable[ringAngle] / 65536.0;
    const double radius = rd * SinTable[ringAngle] / 65536.0;
    for (int w = 0; w < SKY_SEGMENTS; ++w) {
      const int a = (2 * w + 1) * 1024;
      const double c = CosTable[a] / 65536.0, s = SinTable[a] / 65536.0;
      const float f = static_cast<float>(l + 1) / 16.0f;
      // The rim height is set to exactly 0 so that both halves meet without a gap. The texture
      // coordinates use the unrotated angle, so the picture turns with the dome.
      vertices[1 + SKY_SEGMENTS * l + w] = {place(radius * c, radius * s, l == SKY_RINGS - 1 ? 0.0 : z),
                                            static_cast<float>(0.5 - f * c), static_cast<float>(0.5 + f * s)};
    }
  }
  int n = 0;
  auto triangle = [&](int a, int b, int c) {
    indices[n++] = static_cast<uint16_t>(a);
    indices[n++] = static_cast<uint16_t>(lower ? c : b);
    indices[n++] = static_cast<uint16_t>(lower ? b : c);
  };
  // The remainder closes the ring: after segment 31 comes segment 0 again.
  auto ring = [](int l, int w) { return 1 + SKY_SEGMENTS * l + (w % SKY_SEGMENTS); };
  for (int w = 0; w < SKY_SEGMENTS; ++w) triangle(ring(0, w), ring(0, w + 1), 0);
  for (int l = 1; l < SKY_RINGS; ++l) {
    for (int w = 0; w < SKY_SEGMENTS; ++w) {
      triangle(ring(l, w), ring(l, w + 1), ring(l - 1, w + 1));
      triangle(ring(l, w), ring(l - 1, w + 1), ring(l - 1, w));
    }
  }
}
