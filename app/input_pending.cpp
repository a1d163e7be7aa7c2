#include "app/input_pending.h"

HWND MainWindow = nullptr;
uint8_t KeyState[260] = {};
MouseState Mouse = {};
int32_t ScreenWidth = 0;
int32_t ScreenHeight = 0;
int32_t HeadTrackerState = 2;

