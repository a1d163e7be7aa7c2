// Mass properties of a hull taken as a shell of thin triangles.
#include "vehicle/physics_body.h"
#include "vehicle/physics_float_ops.h"

namespace {

float Component(FloatVec v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

}  // namespace

int PhysicsBody::ComputeMassFromHull(float density) {
  // First pass: mass and centre of the faces.
  for (int32_t f = 0; f < faceCount; ++f) {
    FloatVec p0 = faces[f].corners[0]->hullPosition;
    FloatVec p1 = faces[f].corners[1]->hullPosition;
    FloatVec p2 = faces[f].corners[2]->hullPosition;
    float m = LengthOf(Cross(p1 - p0, p2 - p0)) * 0.5f * density;
    mass += m;
    centre += (p0 + p1 + p2) * (m * (1.0f / 3.0f));
  }
  if (!(mass > 0.0f)) return 0;
  centre = centre * (1.0f / mass);

  // Second pass: each face as a point mass at its centroid plus its own
  // spread about the centroid.
  float* I = inertia.m;
  for (int32_t f = 0; f < faceCount; ++f) {
    FloatVec p[3] = {faces[f].corners[0]->hullPosition, faces[f].corners[1]->hullPosition,
                     faces[f].corners[2]->hullPosition};
    float m = LengthOf(Cross(p[1] - p[0], p[2] - p[0])) * 0.5f * density;
    FloatVec g = (p[0] + p[1] + p[2]) * (1.0f / 3.0f);
    FloatVec q = g - centre;
    I[0] += m * (q.y * q.y + q.z * q.z);
    I[4] += m * (q.x * q.x + q.z * q.z);
    I[8] += m * (q.x * q.x + q.y * q.y);
    I[1] -= m * q.x * q.y;
    I[2] -= m * q.x * q.z;
    I[5] -= m * q.y * q.z;
    FloatVec e[3] = {p[0] - g, p[1] - g, p[2] - g};
    // s[a][b] = sum_i e_a,i e_b,i - 1/2 sum_{i != j} e_a,i e_b,j
    float s[3][3];
    for (int a = 0; a < 3; ++a) {
      for (int b = 0; b < 3; ++b) {
        float same = 0.0f;
        float cross = 0.0f;
        for (int i = 0; i < 3; ++i) {
          same += Component(e[i], a) * Component(e[i], b);
          for (int j = 0; j < 3; ++j)
            if (i != j) cross += Component(e[i], a) * Component(e[j], b);
        }
        s[a][b] = same - 0.5f * cross;
      }
    }
    float w = m / 18.0f;
    I[0] += w * (s[1][1] + s[2][2]);
    I[4] += w * (s[0][0] + s[2][2]);
    I[8] += w * (s[0][0] + s[1][1]);
    I[1] -= w * s[0][1];
    I[2] -= w * s[0][2];
    I[5] -= w * s[1][2];
  }
  I[3] = I[1];
  I[6] = I[2];
  I[7] = I[5];
  if (!inverseInertia.SetInverse(&inertia)) return 0;

  radius = 0.0f;
  for (int32_t i = 0; i < pointCount; ++i) {
    points[i].localPosition = points[i].hullPosition - centre;
    float r = LengthOf(points[i].localPosition);
    if (r > radius) radius = r;
  }
  return 1;
}
