#include "screens/car_preview_frame.h"

#include "base/sim_math.h"
#include "gfx/engine/display_setup.h"
#include "vehicle/car.h"

namespace {

// DrawCarPreview's eye looks 6 degrees down at its target.
constexpr int kCameraPitch = 1092;  // 1/65536 of a turn

}  // namespace

FixedVec PreviewTargetInFrame(const Car& car, int heading, float distance, float fovScale, const ScreenFrame& frame) {
  // The camera's axes, as DrawCarPreview and the view build them from the
  // direction back to the eye.
  FixedMatrix turn;
  RotationZX(&turn, heading & 0xffff, kCameraPitch);
  FixedVec dir;
  MulMatrixVec(&turn, &UnitY, &dir);
  const float dx = dir.x / 65536.0f, dy = dir.y / 65536.0f, dz = dir.z / 65536.0f;
  const float g = SimSqrt(dx * dx + dy * dy);
  if (g <= 0.0f || ScreenWidth <= 0 || ScreenHeight <= 0) return car.position;
  const float a = dy / g, b = dx / g;
  const float right[3] = {-a, b, 0.0f};
  const float up[3] = {-b * dz, -a * dz, g};
  // Metres per screen unit across at the distance; down, the screen's
  // shape shortens them.
  const float across = distance * fovScale * 0.5f;
  const float sx = (frame.x0 + frame.x1) * 0.5f / (IsWideScreen() ? 3.0f : 1.0f);
  const float sy = (frame.y0 + frame.y1) * 0.5f;
  const float h = across * sx;
  const float v = across * sy * static_cast<float>(ScreenHeight) / static_cast<float>(ScreenWidth);
  Fixed shift[3];
  for (int i = 0; i < 3; ++i) shift[i] = SimRound((up[i] * v - right[i] * h) * 65536.0f);
  return FixedVec{car.position.x + shift[0], car.position.y + shift[1], car.position.z + shift[2]};
}
