// Automatic shifting of a car. The decision (Car::DecideGearChange, also the
// shift hint of the race display) compares the engine's power at the present
// speed with the power the neighbouring gears would give at the same road
// speed. Power at engine speed w: (friction torque + drive torque x (1 + b))
// x w, b the maximum boost of a turbocharged engine, else 0.
#pragma once

class Car;
struct Engine;

// The engine's power at w (rad/s) as the shift decision weighs it, W.
float ShiftPower(const Engine& engine, float w);

// Applies Car::DecideGearChange: a downshift (1) opens the clutch for the
// shift time, takes the gear down one slot and starts the blip; an upshift
// (2) takes the gear up one slot, starts the throttle cut, opens the clutch
// and pauses further automatic shifts for 1 s. The requested gear then
// equals the gear in every case. A car in neutral with the throttle
// pressed, no shift button held and no gear selected directly takes first
// gear instead, its clutch opened for the shift time. Called by the car
// step when automatic shifting is on and the car is not remote.
void AutoGear(Car* car);
