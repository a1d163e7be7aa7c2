/*
 * Defines the shared window, key, mouse and head-tracker state and the driving control settings,
 * each with the value it holds until other code changes it.
 */
#include "app/input_pending.h"

HWND MainWindow = nullptr;
uint8_t KeyState[260] = {};
MouseState Mouse = {};
int32_t ScreenWidth = 0;
int32_t ScreenHeight = 0;
int32_t HeadTrackerState = 2;

int32_t DeadZoneOff = 0;
int32_t UseFF = 1;
int32_t SkipFF = 0;
float CombinedNonLinear = 0.0f;
float ThrBrkRate = 4.0f;
float KBSteerRate = 0.4f;
float KBReturnRate = 0.2f;
float KBFastMul = 2.0f;
float KBSlowMul = 0.5f;
float KBLimitMul = 0.8f;
float SpeedSteerReductionKB = 1.0f;
float HalfReduceSpeedKB = 50.0f;
