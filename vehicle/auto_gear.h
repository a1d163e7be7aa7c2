// Automatic shifting of a car: chooses between shifting down, up or keeping
// the gear from the engine's power at the present speed and at the speeds
// the neighbouring gears would give.
//
// Least form for the car's step: the engine's power P(w) is taken as
// w x its combustion torque curve at w.
#pragma once

class Car;

// 1 shift down, 2 shift up, 0 keep the gear.
int DecideGearChange(const Car* car);

// Applies the decision: a downshift opens the clutch for the shift time and
// starts the blip; an upshift starts the throttle cut, opens the clutch and
// pauses further automatic shifts for 1 s. The requested gear then equals
// the gear.
void AutoGear(Car* car);
