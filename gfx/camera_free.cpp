/*
 * Moves and turns the current camera from keys and mouse, and finds the ground point under the
 * cursor. Turning changes only heading and pitch; UpdateCameraDirection must run afterwards to
 * bring dir into line. Key movement and panning start from GetCameraTarget, so while the camera
 * glides they add to where it is going, not to where it is. Panning relies on PickPoint, which
 * reads the cursor from the shared CameraMouse.
 */
#include "gfx/camera_free.h"

#include <cmath>
#include <cstdlib>

#include "base/config.h"
#include "base/game_clock.h"
#include "gfx/camera.h"
#include "gfx/camera_motion.h"
#include "gfx/engine/display_setup.h"
#include "platform/window.h"

int FreeCameraMode = 0;
Fixed FreeCameraZoom = 65536;
CameraMouseState CameraMouse{};

namespace {

// Height of the plane PickPoint meets; PickPointAtHeight sets it for one call and puts 0 back.
Fixed g_pickHeight = 0;

bool Held(const uint8_t* keys, int vk, int arrow = -1) {
  return keys[vk] != 0 || (arrow >= 0 && keys[arrow] != 0);
}

Fixed RoundFixed(double x) { return static_cast<Fixed>(std::nearbyint(x)); }

void Normalise3(float v[3]) {
  float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (len == 0.0f) return;
  for (int i = 0; i < 3; i++) v[i] /= len;
}

}  // namespace

void UpdateCameraDirection() {
  Camera* c = CurrentView;
  if (c == nullptr) return;
  c->zoom = FreeCameraZoom;
  FixedMatrix r;
  RotationZX(&r, c->heading, c->pitch);
  const FixedVec ahead{0, 65536, 0};
  MulMatrixVec(&r, &ahead, &c->dir);
}

void KeyboardCamera(const uint8_t* heldKeys, Fixed* speed) {
  Camera* c = CurrentView;
  if (c == nullptr) return;
  double dt = FrameMs / 1000.0;
  // The power makes the change independent of the frame rate: two frames of 0.5 s each double the
  // speed, the same x4 as a single second.
  if (Held(heldKeys, VK_PRIOR)) *speed = RoundFixed(std::pow(4.0, dt) * *speed);
  if (Held(heldKeys, VK_NEXT)) *speed = RoundFixed(std::pow(0.25, dt) * *speed);
  Fixed step = *speed;
  if (FreeCameraMode == 2 && Held(heldKeys, VK_SHIFT)) step = *speed * 16;
  FixedVec position, dir;
  GetCameraTarget(&position, &dir);
  bool up = Held(heldKeys, VK_UP, 256), down = Held(heldKeys, VK_DOWN, 257);
  bool right = Held(heldKeys, VK_RIGHT, 258), left = Held(heldKeys, VK_LEFT, 259);
  // Ctrl keeps the arrows from moving the camera sideways in every mode; in mode 2 they scale the
  // height instead.
  if (Held(heldKeys, VK_CONTROL)) {
    if (FreeCameraMode != 2) return;
    if (up) c->position.z = RoundFixed(std::pow(4.0, dt) * position.z);
    if (down) c->position.z = RoundFixed(std::pow(0.25, dt) * position.z);
    return;
  }
  double forward = (up ? dt : 0.0) - (down ? dt : 0.0);
  double side = (right ? dt : 0.0) - (left ? dt : 0.0);
  if (forward == 0.0 && side == 0.0) return;
  if (FreeCameraMode == 2) {
    // Speed grows with twice the height, but is never scaled below 1.0: at 10 m the step is x20,
    // at 0.2 m it stays x1.
    int64_t height = std::llabs(2ll * c->position.z);
    step = fixmul(step, static_cast<Fixed>(std::max<int64_t>(65536, std::min<int64_t>(height, INT32_MAX))));
  }
  FixedVec f{-dir.x, -dir.y, 0};
  // A vertical view has no horizontal heading, so the camera stays put.
  if (!NormaliseVec(&f)) return;
  FixedVec s{f.y, -f.x, 0};
  Fixed along = RoundFixed(step * forward), across = RoundFixed(step * side);
  c->position.x = position.x + fixmul(f.x, along) + fixmul(s.x, across);
  c->position.y = position.y + fixmul(f.y, along) + fixmul(s.y, across);
  c->position.z = position.z;
}

void MouseCamera(const CameraMouseState& mouse) {
  Camera* c = CurrentView;
  // Stored even when no button is held, so that PickPoint always has the latest cursor.
  CameraMouse = mouse;
  if (c == nullptr || (!mouse.left && !mouse.right)) return;
  int dx = mouse.dx, dy = mouse.dy;
  if (mouse.right && !mouse.left && !mouse.control) {
    if (CfgScreenOptions & 16) {
      dx = -dx;
      dy = -dy;
    }
    // The cast wraps at a full turn: 65530 plus one pixel (36) gives 30.
    c->heading = static_cast<uint16_t>(c->heading + dx * 36);
    int pitch = c->pitch - dy * 18;
    // 15474 is about 85 degrees, which keeps dir short of vertical so that it retains a heading;
    // mode 1 keeps the pitch at 45 degrees or more.
    int low = FreeCameraMode == 1 ? 8192 : -15474;
    pitch = std::max(low, std::min(15474, pitch));
    c->pitch = static_cast<int16_t>(pitch);
    return;
  }
  if (mouse.left && mouse.right && FreeCameraMode == 2) {
    // A nearly level view is left alone, which also keeps dir.z from being 0 in the division
    // below.
    if (std::abs(c->dir.z) <= 512 || ScreenHeight == 0) return;
    // With a screen height of 600, dragging by 20 pixels gives 660 / 600, a factor of 1.1.
    Fixed f = static_cast<Fixed>((static_cast<int64_t>(ScreenHeight + 3 * dy) * 65536) / ScreenHeight);
    Fixed move;
    if (!(CfgEditorOptions & 1)) {
      Fixed zoomed = fixmul(FreeCameraZoom, f);
      move = zoomed - FreeCameraZoom;
      FreeCameraZoom = zoomed;
    } else {
      // Distance along dir from the plane z = 0 to the eye. Scaling it keeps the ground point in
      // view fixed: at z = 10 m and dir.z = 0.5 it is 20 m, and a factor of 1.1 backs the eye off
      // by 2 m.
      Fixed e = static_cast<Fixed>((static_cast<int64_t>(c->position.z) << 16) / c->dir.z);
      move = fixmul(e, f) - e;
    }
    c->position.x += fixmul(c->dir.x, move);
    c->position.y += fixmul(c->dir.y, move);
    c->position.z += fixmul(c->dir.z, move);
    return;
  }
  // Pan: the ground under the previous mouse position follows the mouse.
  FixedVec target, dir, before, now;
  GetCameraTarget(&target, &dir);
  // PickPoint takes the cursor from CameraMouse, so the previous position is put there for the
  // first pick and the real state is restored before the second.
  CameraMouse.x = mouse.x - mouse.dx;
  CameraMouse.y = mouse.y - mouse.dy;
  int okBefore = PickPointAtHeight(&before, 0);
  CameraMouse = mouse;
  int okNow = PickPointAtHeight(&now, 0);
  if (okBefore && okNow) {
    // The camera moves against the ground shift: if the picked point moved by +2 m in x, the
    // camera moves by -2 m. If either pick fails, nothing moves.
    c->position.x = target.x - (now.x - before.x);
    c->position.y = target.y - (now.y - before.y);
  }
}

FloatMatrix GetCameraBasis() {
  FloatMatrix m{};
  const Camera* c = CurrentView;
  if (c == nullptr) return m;
  float f[3] = {-static_cast<float>(c->dir.x), -static_cast<float>(c->dir.y),
                -static_cast<float>(c->dir.z)};
  // Normalising also removes the 16.16 scale, so the components need no division by 65536. A
  // vertical view leaves right and up zero.
  Normalise3(f);
  float r[3] = {f[1], -f[0], 0.0f};
  Normalise3(r);
  float u[3] = {r[1] * f[2] - r[2] * f[1], r[2] * f[0] - r[0] * f[2], r[0] * f[1] - r[1] * f[0]};
  for (int i = 0; i < 3; i++) {
    m.m[3 * i + 0] = r[i];
    m.m[3 * i + 1] = u[i];
    m.m[3 * i + 2] = f[i];
  }
  return m;
}

int PickPoint(FixedVec* out) {
  if (CurrentView == nullptr || ScreenWidth == 0) return 0;
  FixedVec pos, dir;
  GetCameraTarget(&pos, &dir);
  float w = static_cast<float>(ScreenWidth);
  // Both offsets are divided by the width, since pixels are square and the scale is horizontal.
  float a = (static_cast<float>(CameraMouse.x) - static_cast<float>(ScreenWidth / 2)) / w * EditorViewScale;
  float b = (static_cast<float>(ScreenHeight / 2) - static_cast<float>(CameraMouse.y)) / w * EditorViewScale;
  float ray[3] = {a, b, 1.0f};
  Normalise3(ray);
  FloatMatrix basis = GetCameraBasis();
  float world[3];
  for (int i = 0; i < 3; i++) {
    world[i] = basis.m[3 * i] * ray[0] + basis.m[3 * i + 1] * ray[1] + basis.m[3 * i + 2] * ray[2];
  }
  // Rejects rays near or above the horizon, whose hit would be very far away or absent, and keeps
  // the divisor below non-zero.
  if (!(world[2] < -0.02f)) return 0;
  double h = g_pickHeight, dz = static_cast<double>(pos.z) - h;
  // From 10 m up, a ray of (0.6, 0, -0.8) lands 0.6 x 10 / 0.8 = 7.5 m away in x.
  out->x = RoundFixed(pos.x - world[0] * dz / world[2]);
  out->y = RoundFixed(pos.y - world[1] * dz / world[2]);
  out->z = g_pickHeight;
  return 1;
}

int PickPointAtHeight(FixedVec* out, Fixed height) {
  g_pickHeight = height;
  int r = PickPoint(out);
  g_pickHeight = 0;
  return r;
}
