// The ranges that bound a player's own setup, all from the car's built-in
// setups and its mass model.
#include "base/sim_math.h"
#include "vehicle/car_class_presets.h"
#include "vehicle/car.h"
#include "world/world.h"

namespace {

constexpr float kAeroFactor = 2.224908f;

// Mean of one axle value over the built-in setups (0 without any).
template <typename Field>
float MeanOverSetups(const Car& car, int axle, Field field) {
  // Avoids dividing by zero; the ride height range then becomes -0.1 to 0.1 and the tyre pressure
  // range 0 to 0.
  if (car.setupCount <= 0) return 0.0f;
  float sum = 0.0f;
  for (int32_t i = 0; i < car.setupCount; ++i) {
    // Axle 0 is the rear; any other value selects the front.
    const SetupAxle& a = axle ? car.setups[i].setup.front : car.setups[i].setup.rear;
    sum += field(a);
  }
  return sum / static_cast<float>(car.setupCount);
}

}  // namespace

// Class 0 may use every type, classes 4 to 11 the lower half, and all remaining values the upper
// half.
void Car::GetTyreTypeRange(int* low, int* high) const {
  if (carClass == 0) {
    *low = 0;
    *high = 7;
  } else if (carClass >= 4 && carClass <= 11) {
    *low = 0;
    *high = 3;
  } else {
    *low = 4;
    *high = 7;
  }
}

void Car::GetRideHeightRange(int axle, float* low, float* high) const {
  float mean = MeanOverSetups(*this, axle, [](const SetupAxle& a) { return a.rideHeight; });
  *low = mean - 0.1f;
  *high = mean + 0.1f;
}

void Car::GetTrackWidthRange(int axle, float* low, float* high) const {
  float mean = MeanOverSetups(*this, axle, [](const SetupAxle& a) { return a.track; });
  *low = mean - 0.04f;
  *high = mean + 0.04f;
}

// The margin is proportional, unlike the fixed offsets above: a mean of 200 gives 100 to 300.
void Car::GetTyrePressureRange(int axle, float* low, float* high) const {
  float mean = MeanOverSetups(*this, axle, [](const SetupAxle& a) { return a.tyrePressure; });
  *low = mean * 0.5f;
  *high = mean * 1.5f;
}

// Weight with occupants plus downforce at an estimated top speed, in newtons. The brake and
// suspension ranges both scale from it. Gravity is negative, hence the sign change: 1000 kg with
// two occupants weighs 1140 x 9.81, about 11183 N.
float Car::EstimateLoad() const {
  const float g = CurrentWorld ? CurrentWorld->gravity : -9.81f;
  const float occupants = 70.0f * ((definitionFlags & CARDEF_REAR_SEATS) ? 5.0f : 2.0f);
  float load = -g * (mass + occupants);
  const CarClass& c = GetCarClass(carClass);
  const float a = ClassAeroScale(c);
  if (a != 0.0f) {
    // Drag grows with v squared, so the power to overcome it grows with v cubed; the cube root of
    // power over the drag factor is the speed where they balance.
    const float v = SimPow(engine.maximumPower * drivetrainEfficiency /
                               (a * kAeroFactor / 2.0f + ClassBaseDrag(c)),
                           1.0f / 3.0f);
    load += a * kAeroFactor * v * v;
  }
  return load;
}

// A load of 15000 N on a 0.3 m tyre gives a high of 1845 and a low of about 443. The radius of
// axle 1 serves for the whole car.
void Car::GetBrakeTorqueRange(float* low, float* high) const {
  *high = EstimateLoad() * axles[1].tyreRadius * 0.41f;
  *low = 0.24f * *high;
}

// All limits are proportional to the load: 15000 N gives springs from 6000 to 150000.
void Car::GetSuspensionRanges(float* springLow, float* springHigh, float* dampLow, float* dampHigh,
                              float* antiRollHigh) const {
  const float load = EstimateLoad();
  *springHigh = 10.0f * load;
  *springLow = 0.04f * *springHigh;
  *dampHigh = 0.98f * load;
  *dampLow = 0.04f * *dampHigh;
  *antiRollHigh = 0.6666f * (10.0f * load);
}

// A driver within 0.2 m of the centre line leaves no front passenger seat, even when the
// definition flag is set.
void Car::GetPassengerSeats(int* front, int* rear) const {
  *front = (definitionFlags & CARDEF_FRONT_PASSENGER) && (driverPosition.x > 0.2f || driverPosition.x < -0.2f);
  *rear = (definitionFlags & CARDEF_REAR_SEATS) != 0;
}
