// Picture measures shared by the car picture tests: how much of a frame a
// drawn car covers, and how much of itself a car can show.
#pragma once
#include <cstdint>
#include <vector>

class Car;

// The pixels of a frame (RGB, 3 bytes each, w x h) that are not black, and
// the box round them (left/top 1 << 20 and right/bottom -1 when none).
struct Coverage {
  int count = 0;
  int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
};
Coverage Measure(const std::vector<uint8_t>& rgb, int w, int h);

// The car's body seen from behind, m^2: its width times the height of the
// body's highest point. A kart shows far less of itself than a saloon.
float CarFaceArea(const Car& car);

// The checks every chase-view car picture makes: the car covers at least
// 2.5 % of the frame per m^2 of its face and at most 70 %, clear of the
// left and right edges, centred across within `across` pixels.
void ExpectCarFillsFrame(const Coverage& c, const Car& car, int w, int h, int across);
