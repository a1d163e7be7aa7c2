#include "gfx/camera.h"

Camera DefaultCamera;
Camera* CurrentView = nullptr;
FixedMatrix CameraAxes;
int32_t ViewTop = 0, ViewBottom = 0;

void CameraInit(Camera* camera, const FixedVec& position, const FixedVec& direction, Fixed projectionScale,
                Fixed zoom, const FixedVec& sunVector) {
  camera->position = position;
  camera->dir = direction;
  camera->projectionScale = projectionScale;
  camera->zoom = zoom;
  camera->sunDirection = sunVector;
  if (!NormaliseVec(&camera->sunDirection)) camera->sunDirection = ZeroVector;
  CurrentView = camera;
}
