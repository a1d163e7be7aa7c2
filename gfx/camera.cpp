#include "gfx/camera.h"

Camera* CurrentView = nullptr;
FixedMatrix CameraAxes;
