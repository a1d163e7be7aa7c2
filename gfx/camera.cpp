/*
 * Turns the current camera's position and direction into the values that drawing, culling and
 * picking read. UpdateCameraMatrix builds the axes from dir and then calls SetViewport, which
 * derives the projection, view-axis vectors, frustum planes and view matrix from those axes.
 * ProjectToScreen and FrustumTestSphere only read the results, so they are right only after such
 * an update. The functions that use CurrentView do nothing, or return 0, while it is null.
 */
#include "gfx/camera.h"

#include <cmath>

#include "base/config.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/engine_device.h"
#include "gfx/engine/transforms.h"
#include "gfx/lit_colour.h"
#include "gfx/palette.h"

Camera DefaultCamera;
Camera PreviewCamera;
Camera* CurrentView = nullptr;
FixedMatrix CameraAxes = {{65536, 0, 0, 0, 65536, 0, 0, 0, 65536}};
int32_t ViewTop = 0, ViewBottom = 0;
FixedVec FrustumPlanes[4];

namespace {

// Shifts before dividing, in 64 bits, so that the fraction survives: 1.0 / 2.0 is (65536 << 16) /
// 131072 = 32768. A zero divisor gives 0.
Fixed Div16(int64_t a, int64_t b) { return b == 0 ? 0 : static_cast<Fixed>((a << 16) / b); }

int32_t RoundToInt(float x) { return static_cast<int32_t>(std::nearbyint(x)); }

}  // namespace

void CameraInit(Camera* camera, const FixedVec& position, const FixedVec& direction, Fixed projectionScale,
                Fixed zoom, const FixedVec& sunVector) {
  camera->position = position;
  camera->dir = direction;
  camera->projectionScale = projectionScale;
  camera->zoom = zoom;
  camera->sunDirection = sunVector;
  // A sun vector that cannot be normalised leaves a zero direction.
  if (!NormaliseVec(&camera->sunDirection)) camera->sunDirection = ZeroVector;
  camera->spare = 0;
  camera->specular = 0;
  camera->lightSchemeValue = 0.3f;
  camera->sunColour = Palette[7];
  camera->sunColour.flags = 0;
  camera->sunRed = camera->sunGreen = camera->sunBlue = 255;
  camera->heading = 0xE800;
  camera->pitch = 0x0C00;
  camera->distanceValue = 0x1900000;
  camera->spareVector = ZeroVector;
  camera->fieldOfView = 0.0f;
  CurrentView = camera;
}

void UpdateLightColours() {
  Camera* c = CurrentView;
  if (c == nullptr) return;
  c->sunColour = CfgSunColour;
  // The intensity becomes 16.16, so the shift by 16 gives plain integers again: 0.5 is 32768 and
  // turns a byte of 200 into 100.
  int64_t k = static_cast<int64_t>(std::nearbyint(CfgSunIntensity * 65536.0f));
  c->sunRed = static_cast<int32_t>((c->sunColour.r * k) >> 16);
  c->sunGreen = static_cast<int32_t>((c->sunColour.g * k) >> 16);
  c->sunBlue = static_cast<int32_t>((c->sunColour.b * k) >> 16);
  c->skyHighRed = c->skyHighColour.r;
  c->skyHighGreen = c->skyHighColour.g;
  c->skyHighBlue = c->skyHighColour.b;
  // A ground byte of 200 already means full ambient. 100 gives 127, while 220 would give 280 and
  // is capped to fit the byte.
  auto ambient = [](int ground) { return static_cast<uint8_t>(std::min(255, ground * 255 / 200)); };
  AmbientRed = ambient(c->groundColour.r);
  AmbientGreen = ambient(c->groundColour.g);
  AmbientBlue = ambient(c->groundColour.b);
  // These stay signed: a sky darker than the ground gives a negative difference, for example 100
  // against 200 gives -127.
  HemisphereDiffRed = (c->skyHighRed - c->groundColour.r) * 255 / 200;
  HemisphereDiffGreen = (c->skyHighGreen - c->groundColour.g) * 255 / 200;
  HemisphereDiffBlue = (c->skyHighBlue - c->groundColour.b) * 255 / 200;
}

void UpdateCameraMatrix() {
  Camera* c = CurrentView;
  if (c == nullptr) return;
  const FixedVec& d = c->dir;
  // The horizontal length of dir. It is 0 for a vertical view, which has no heading to build a
  // right axis from.
  Fixed g = Length2D(d.x, d.y);
  if (g != 0) {
    Fixed a = Div16(d.y, g), b = Div16(d.x, g);
    // The third row is -dir, the looking direction, so view z grows ahead of the eye. For dir (0,
    // -1, 0), a is -1 and b is 0, which gives the rows (1, 0, 0), (0, 0, 1) and (0, 1, 0).
    CameraAxes = FixedMatrix{{-a, b, 0,                                   // right
                              -fixmul(b, d.z), -fixmul(a, d.z), g,        // up
                              -fixmul(b, g), -fixmul(a, g), -d.z}};       // back
  }
  // Must follow the new axes, which it uses, and precede the horizon, which needs the centreY and
  // focalLength it sets.
  SetFullViewport();
  if (g == 0) return;
  // The looking direction flattened to the ground plane; the row it projects to is the horizon. A
  // level view gives v.y = 0 and the centre row, and looking down moves the horizon up.
  FixedVec level{-d.x, -d.y, 0}, v;
  MulMatrixVec(&CameraAxes, &level, &v);
  if (v.z != 0) {
    c->horizonY = c->centreY - static_cast<int32_t>(static_cast<int64_t>(v.y) * c->focalLength / v.z);
  }
}

void SetViewport(int x0, int y0, int x1, int y1, int cx, int cy) {
  Camera* c = CurrentView;
  int w = x1 - x0, h = y1 - y0;
  if (c == nullptr) return;
  const float fovScale = c->fieldOfView > 0.0f ? c->fieldOfView : FovScale;
  // Returns before anything is written, so the old projection stays whole. The negated comparison
  // also rejects NaN.
  if (w <= 0 || h <= 0 || !(fovScale > 0.0f) || !std::isfinite(fovScale)) return;
  ViewTop = y0;
  ViewBottom = y1;
  if (EngineDevice != nullptr) SetDeviceViewport(cx - w / 2, cy - h / 2, w, h);
  float farDistance = 8192.0f;
  SetProjection(fovScale, 0.25f / fovScale, farDistance);
  c->centreX = cx;
  c->centreY = cy;
  c->projectionScale = RoundToInt(fovScale * 65536.0f);
  // The scale divides the focal length below, so it must not round to 0.
  if (c->projectionScale <= 0) c->projectionScale = 1;
  // With w = 800, h = 600 and scale 1.0 this is 49152 (0.75), and the focal length is 800 pixels.
  c->verticalProjectionScale = static_cast<Fixed>(static_cast<int64_t>(c->projectionScale) * h / w);
  c->halfViewWidth = fovScale / 2.0f;
  c->focalLength = static_cast<int32_t>((static_cast<int64_t>(w) * 65536) / c->projectionScale);
  MulMatrixVec(&CameraAxes, &c->sunDirection, &c->sunDirectionView);
  const FixedVec up{0, 0, 65536};
  MulMatrixVec(&CameraAxes, &up, &c->upView);
  Fixed s = c->projectionScale, sy = c->verticalProjectionScale;
  // Each normal's z is the slope of its edge: centred at scale 1.0, the left plane keeps x >= -z /
  // 2. The lower plane uses y1 because rows grow downwards while view y grows upwards.
  FrustumPlanes[0] = FixedVec{65536, 0, static_cast<Fixed>(static_cast<int64_t>(s) * (cx - x0) / w)};
  FrustumPlanes[1] = FixedVec{-65536, 0, static_cast<Fixed>(static_cast<int64_t>(s) * (x1 - cx) / w)};
  FrustumPlanes[2] = FixedVec{0, 65536, static_cast<Fixed>(static_cast<int64_t>(sy) * (y1 - cy) / h)};
  FrustumPlanes[3] = FixedVec{0, -65536, static_cast<Fixed>(static_cast<int64_t>(sy) * (cy - y0) / h)};
  // Unit normals make the dot products in FrustumTestSphere true distances, comparable with a
  // radius.
  for (FixedVec& p : FrustumPlanes) NormaliseVec(&p);
  // The view matrix: translation by -position, then the rotation whose
  // columns are the rows of CameraAxes.
  Matrix4 view{};
  const float k = 1.0f / 65536.0f;
  for (int i = 0; i < 3; i++) {
    for (int j = 0; j < 3; j++) view.m[i][j] = static_cast<float>(CameraAxes.m[3 * j + i]) * k;
  }
  float p[3] = {c->position.x * k, c->position.y * k, c->position.z * k};
  // The eye's own position, rotated and negated, so that the matrix takes the eye to the origin.
  for (int j = 0; j < 3; j++) {
    view.m[3][j] = -(p[0] * view.m[0][j] + p[1] * view.m[1][j] + p[2] * view.m[2][j]);
  }
  view.m[3][3] = 1.0f;
  SetViewMatrix(&view);
}

void SetFullViewport() {
  SetViewport(0, 0, ScreenWidth, ScreenHeight, ScreenWidth >> 1, ScreenHeight >> 1);
}

int ProjectToScreen(const FixedVec& point, float* sx, float* sy) {
  const Camera* c = CurrentView;
  if (c == nullptr || ScreenHeight == 0) return 0;
  FixedVec rel, v;
  SubVec(&point, &c->position, &rel);
  MulMatrixVec(&CameraAxes, &rel, &v);
  if (v.z < NEAR_DISTANCE) return 0;
  // Scales so that the left and right edges lie at -1 and 1: at 10 m with a half width of 0.5, x =
  // 2.5 m gives 0.5. The half width is horizontal, so y also needs the width / height ratio.
  float inv = 1.0f / ((static_cast<float>(v.z) / 65536.0f) * c->halfViewWidth);
  float x = inv * static_cast<float>(v.x) / 65536.0f;
  float y = -inv * static_cast<float>(v.y) / 65536.0f * static_cast<float>(ScreenWidth) /
            static_cast<float>(ScreenHeight);
  *sx = x;
  *sy = y;
  return x >= -1.0f && x < 1.0f && y >= -1.0f && y < 1.0f ? 1 : 0;
}

int FrustumTestSphere(const FixedVec& c, Fixed r) {
  if (static_cast<int64_t>(c.z) + r < NEAR_DISTANCE) return 256;
  // Starts with all six bits and clears one for each plane the sphere lies wholly inside; 0
  // therefore means fully visible, and 256 cannot be mistaken for a mask.
  int mask = 0x3F;
  if (static_cast<int64_t>(c.z) - r > NEAR_DISTANCE) mask &= ~1;
  if (c.z > FAR_DISTANCE) return 256;
  mask &= ~2;
  // Follows the order of FrustumPlanes, where lower comes before upper, so the last two bits are
  // swapped.
  static const int kBits[4] = {4, 8, 32, 16};  // left, right, lower, upper
  for (int i = 0; i < 4; i++) {
    Fixed d = DotProduct(&c, &FrustumPlanes[i]);
    // With r = 65536, a distance of -70000 is outside, 0 crosses the plane and keeps its bit, and
    // 70000 clears it.
    if (d < -r) return 256;
    if (d > r) mask &= ~kBits[i];
  }
  return mask;
}
