#include "gfx/camera.h"

#include <cmath>

Camera DefaultCamera;
Camera* CurrentView = nullptr;
int32_t ViewTop = 0, ViewBottom = 0;

void CameraInit(Camera* camera, const int32_t position[3], const int32_t direction[3], int32_t projectionScale,
                int32_t zoom, const int32_t sunVector[3]) {
  double length = 0;
  for (int i = 0; i < 3; ++i) {
    camera->position[i] = position[i];
    camera->direction[i] = direction[i];
    length += static_cast<double>(sunVector[i]) * sunVector[i];
  }
  length = std::sqrt(length);
  for (int i = 0; i < 3; ++i)
    camera->sunDirection[i] = length > 0 ? static_cast<int32_t>(std::lround(sunVector[i] / length * 65536.0)) : 0;
  camera->projectionScale = projectionScale;
  camera->zoom = zoom;
  CurrentView = camera;
}
