// Local control sampling: once per frame the local player's wheel,
// joystick, mouse and keys become the 16 items of the session's controls
// (GameSession::controls). The update copies that record into the local
// car when it sends the frame bundle, so the car, the replays and the
// network all see the same values.
//
// While the session's startHold is set, or without a local car, steering
// is centred and throttle, brake, clutch and handbrake are 0.
#pragma once
#include <cstdint>

struct GameSession;

// Fills session->controls from the controls (ReadAxes and IsControlDown),
// adds the horn and flash frame packets of a lock-step game, moves the
// field of view with the zoom controls and sets pulseControls back to
// neutral.
void SampleLocalControls(GameSession* session);

// Mouse steering starts again from straight ahead: the cursor goes to the
// window's centre, the smoothed steer to 0 and the local car's steer item
// to 0x8000. Called when the start lights turn green, so that the car
// leaves its place straight wherever the cursor rested while it waited.
// Nothing unless a live race is steered with the mouse.
void CentreMouseSteering(GameSession* session);

// c x^3 + (1 - c) x; x itself when c is 0.
float ApplyResponseCurve(float x, float c);

// Item 0: 0x8000 centre, 1..0xFFFF (round(o x 32767) + 0x8000 of the
// steering output o in -1..1): the wheel or joystick axis, the mouse
// across the window, or the keyboard (plain, or assisted by the front
// slip angle and the grip limit), smoothed and curved as the settings say.
uint16_t SampleSteer(GameSession* session);
// Items 1, 2, 11, 12, 0..65535; dt in seconds. Axes have a 5 % dead zone
// at rest; keys ramp by "Thr Brk Rate" per second (the clutch key engages
// at once and ramps back).
uint16_t SampleThrottle(GameSession* session, float dt);
uint16_t SampleBrake(GameSession* session, float dt);
uint16_t SampleClutch(GameSession* session, float dt);
uint16_t SampleHandbrake(GameSession* session, float dt);
// Item 14: 255 without an H-shifter, else the gear index of the first gear
// control held (0 reverse, 1 neutral, 2.. forward, at most the car's
// highest), neutral when none is held.
uint16_t SampleGearSelect(GameSession* session);
// Item 15: 0 ahead, 4 and 5 towards positive look angles (beyond pi/4 and
// 3 pi/4), 6 and 7 towards negative ones; 0 when the viewed car is not
// the local car.
uint16_t SampleLookCode(GameSession* session);
// The horn and flash controls: 0 with mouse and keyboard control while a
// screen is open over the race, else the control's state.
int IsHornDown(GameSession* session);
int IsFlashDown(GameSession* session);
