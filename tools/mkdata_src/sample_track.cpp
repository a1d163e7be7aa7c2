// The sample track "HV1" (code "HV"): a rounded rectangle of two 160 m and
// two 80 m straights joined by 30 m bends, 668 m round, over a gentle rise
// and fall between 4 m and 16 m, on a road 12 m wide. Its configuration is
// "Circuit"; its weathers "Day" and "Evening". The paths and the mesh
// lighting are in the light file "HV.lgh".
#include "sample_data.h"
#include "track_design.h"

namespace {

bool WriteSampleTrack(const std::string& root) {
  const TrackDesign design = {
      "HV1",
      "HV",
      "HV",
      "hv",
      "Circuit",
      // From the middle of the bottom straight, anticlockwise.
      CentreLine({Straight(80), Arc(30, 90), Straight(80), Arc(30, 90), Straight(160), Arc(30, 90), Straight(80),
                  Arc(30, 90), Straight(80)},
                 0.0, -70.0, 0.0, 10.0, {{6.0, 1, 0.0}}),
      6.0,
      12.0,
      {{92, 92, 96, 0}, {92, 92, 96, 0}, 0},
      {{60, 120, 40, 0}, {60, 120, 40, 0}, 0},
      {{200, 40, 40, 0}, {200, 80, 80, 0}, 1},
      {{40, 60, 200, 0}, {40, 60, 200, 0}, 1},
      {{"Day", "hv_sky", {150, 180, 220, 0}, {170, 190, 215, 0}, {255, 240, 210, 0}, {110, 110, 120, 0}, 0.8f, 0.9f,
        0.7f, {150, 170, 200, 0}},
       {"Evening", "hv_dusk", {214, 160, 124, 0}, {200, 150, 130, 0}, {255, 196, 150, 0}, {96, 86, 96, 0}, 0.65f,
        1.9f, 0.25f, {205, 155, 125, 0}}},
      // The middle of the top straight, on the outside.
      0.5,
      1,
  };
  return WriteDesignedTrack(root, design);
}

SampleDataWriter sampleTrack("wld/hv1", WriteSampleTrack);

}  // namespace
