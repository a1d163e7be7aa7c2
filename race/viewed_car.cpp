#include "race/viewed_car.h"

Car* ViewedCar = nullptr;
int FreeViewActive = 0;
int CameraDetached = 0;

Car* GetViewedCar() { return ViewedCar; }
int IsFreeViewActive() { return FreeViewActive; }
int IsCameraDetached() { return CameraDetached; }
