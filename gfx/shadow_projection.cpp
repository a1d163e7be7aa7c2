// The matrices of shadow casters and projectors.
#include <cmath>
#include <cstdio>

#include "gfx/projected_shadow.h"

// The size is formatted first, then the leading 0 is overwritten: first 'A' with cellSize 128
// gives "A~!SHTX128". outSize must be at least 1, since out[0] is written in any case.
void ShadowTextureName(char* out, int outSize, char first, int cellSize) {
  std::snprintf(out, static_cast<size_t>(outSize), "0~!SHTX%d", cellSize);
  out[0] = first;
}

int ShadowCastersPerRow(int shadowCasters) {
  if (shadowCasters == 1) return 1;
  return shadowCasters <= 4 ? 2 : 4;
}

// Returns 1 on success, 0 without meshes and -1 when the light or the shape allows no projection.
// The bounds and both matrices are written only on success, so after 0 or -1 they still hold their
// earlier values.
int BuildCasterProjection(ShadowCaster* caster, int cellSize) {
  if (caster->meshes.empty()) return 0;
  const Matrix4& first = caster->meshes[0]->lastWorld;
  const float mx = first.m[3][0], my = first.m[3][1];
  const float h = caster->lightZ - caster->groundHeight;
  if (!(h > 0.0f)) return -1;  // a light on or under the ground throws nothing
  float ux = mx - caster->lightX, uy = my - caster->lightY;
  const float lengthSquared = ux * ux + uy * uy;
  // With the light almost straight above the first mesh (within about 3 cm) the direction has no
  // usable length, so the x axis stands in and the division by nearly zero is avoided.
  if (lengthSquared <= 0.001f) {
    ux = 1.0f;
    uy = 0.0f;
  } else {
    const float length = std::sqrt(lengthSquared);
    ux /= length;
    uy /= length;
  }
  // Ground frame: the ground is z = 0 and the light is at z = 1.
  Matrix4 s = {{{ux, uy, 0.0f, 0.0f}, {uy, -ux, 0.0f, 0.0f}, {0.0f, 0.0f, h, 0.0f}, {mx, my, caster->groundHeight, 1.0f}}};
  Matrix4 toFrame;
  InvertMatrix(&toFrame, &s);
  const float light[3] = {caster->lightX, caster->lightY, caster->lightZ};
  float lightInFrame[3];
  TransformPoint(lightInFrame, light, &toFrame);
  Matrix4 p;
  SetIdentityMatrix(&p);
  // Projects along the ray from the light onto z = 0. With the light at x = -2, z = 1, a point at
  // x = 0, z = 0.5 gets w = 0.5 and lands at (0 + 0.5 * 2) / 0.5 = 2. Depth comes out as 0.5 for
  // every point.
  p.m[2][0] = -lightInFrame[0];
  p.m[2][1] = -lightInFrame[1];
  p.m[2][2] = -0.5f;
  p.m[2][3] = -1.0f;
  p.m[3][2] = 0.5f;
  p.m[3][3] = 1.0f;

  float lo[3] = {0.0f, 0.0f, 0.0f}, hi[3] = {0.0f, 0.0f, 0.0f};
  bool any = false;
  for (Mesh* mesh : caster->meshes) {
    Matrix4 toLight;
    MatrixMultiply(&mesh->lastWorld, &toLight, &toFrame);
    // The three bits of corner pick minimum or maximum per axis: corner 5 is max x, min y, max z.
    for (int corner = 0; corner < 8; corner++) {
      const float c[3] = {corner & 1 ? mesh->boxMax[0] : mesh->boxMin[0],
                          corner & 2 ? mesh->boxMax[1] : mesh->boxMin[1],
                          corner & 4 ? mesh->boxMax[2] : mesh->boxMin[2]};
      float f[3];
      TransformPoint(f, c, &toLight);
      const float w = 1.0f - f[2];
      if (!(w > 0.0f)) return -1;  // at or above the light: no projection onto the ground
      const float q[3] = {(f[0] - f[2] * lightInFrame[0]) / w, (f[1] - f[2] * lightInFrame[1]) / w,
                          (0.5f - 0.5f * f[2]) / w};
      for (int k = 0; k < 3; k++) {
        if (!any || q[k] < lo[k]) lo[k] = q[k];
        if (!any || q[k] > hi[k]) hi[k] = q[k];
      }
      any = true;
    }
  }
  // 1.2307692 is 1 / 0.8125, which leaves the margin around the caster. For lo 0 and hi 2 the
  // scale is 0.8125 and the offset -0.8125, so the edges land on -0.8125 and 0.8125.
  const float hx = (hi[0] - lo[0]) / 2.0f * 1.2307692f;
  const float hy = (hi[1] - lo[1]) / 2.0f * 1.2307692f;
  if (!(hx > 0.0f) || !(hy > 0.0f)) return -1;  // a flat caster covers no texel
  caster->minX = lo[0];
  caster->minY = lo[1];
  caster->minZ = lo[2];
  caster->maxX = hi[0];
  caster->maxY = hi[1];
  caster->maxZ = hi[2];
  // Fit: the caster fills its cell from -0.8125 to 0.8125 in clip units.
  Matrix4 fit;
  SetIdentityMatrix(&fit);
  fit.m[0][0] = 1.0f / hx;
  fit.m[1][1] = 1.0f / hy;
  fit.m[3][0] = 0.1875f - (lo[0] / hx + 1.0f);
  fit.m[3][1] = 0.1875f - (lo[1] / hy + 1.0f);
  Matrix4 sp;
  MatrixMultiply(&toFrame, &sp, &p);
  MatrixMultiply(&sp, &caster->casterMatrix, &fit);
  caster->textureMatrix = caster->casterMatrix;
  // Clip range -1..1 becomes texture range 0..1 with y turned over, since v runs downwards; the
  // shift adds 1.5 texels in u and 1 in v.
  ScaleMatrix(&caster->textureMatrix, 0.5f, -0.5f, 1.0f);
  TranslateMatrix(&caster->textureMatrix, 0.5f + 1.5f / cellSize, 0.5f + 1.0f / cellSize, 0.0f);
  return 1;
}

// Fills the same matrix and texture fields as a caster's, but from the projector's own placement
// and picture; v is not turned over here.
void BuildProjector(ShadowCaster* caster) {
  Matrix4 s;
  InvertMatrix(&s, &caster->projectorMatrix);
  Matrix4 p;
  SetIdentityMatrix(&p);
  // w becomes z / tan(angle), so the picture widens with distance; at pi / 4 its edge lies at x =
  // z. The angle must not be 0.
  p.m[2][3] = 1.0f / std::tan(caster->projectorAngle);
  p.m[3][3] = 0.0f;
  MatrixMultiply(&s, &caster->casterMatrix, &p);
  caster->textureMatrix = caster->casterMatrix;
  ScaleMatrix(&caster->textureMatrix, 0.5f, 0.5f, 1.0f);
  TranslateMatrix(&caster->textureMatrix, 0.5f, 0.5f, 0.0f);
  caster->shadowTexture = caster->projectorTexture;
}
