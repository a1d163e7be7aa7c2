// "Coastline": a fast circuit of about 1.1 km on the flat ground behind a
// beach, driven clockwise. A 280 m main straight, a 45 m right-hander, a
// fast 90 m right onto the sea front, where the road swings out round a
// bay (60 m left, 35 m right, 60 m left), a tight 20 m right at the end of
// the front and a 70 m right back onto the main straight. The road is 14 m
// wide and barely rises (between about 1.5 m and 6.5 m). Weathers "Day"
// and "Sunset"; the paths are in the world file.
#include "sample_data.h"
#include "track_design.h"

namespace {

bool WriteCoastline(const std::string& root) {
  const TrackDesign design = {
      "Coastline",
      nullptr,
      "CL",
      "cl",
      "Grand Prix",
      CentreLine({Straight(200), Arc(45, -90), Straight(40, true), Arc(90, -90), Straight(80), Arc(60, 40),
                  Arc(35, -80), Arc(60, 40), Straight(150, true), Arc(20, -90), Straight(120), Arc(70, -90),
                  Straight(80)},
                 0.0, 0.0, 0.0, 4.0, {{1.5, 1, 2.0}, {1.0, 2, 0.3}}),
      7.0,
      14.0,
      {{100, 100, 104, 0}, {100, 100, 104, 0}, 0},
      {{190, 176, 122, 0}, {190, 176, 122, 0}, 0},
      {{200, 40, 40, 0}, {200, 80, 80, 0}, 1},
      {{200, 60, 40, 0}, {200, 60, 40, 0}, 1},
      {{"Day", "cl_sky", {120, 170, 230, 0}, {150, 186, 226, 0}, {255, 248, 230, 0}, {116, 116, 124, 0}, 0.85f, -0.6f,
        0.9f, {130, 170, 215, 0}},
       {"Sunset", "cl_sunset", {228, 150, 102, 0}, {214, 146, 110, 0}, {255, 176, 116, 0}, {100, 82, 84, 0}, 0.6f,
        -1.7f, 0.12f, {220, 150, 110, 0}}},
      // The main straight before the line, across from the pit apron.
      0.96,
      -1,
  };
  return WriteDesignedTrack(root, design);
}

SampleDataWriter coastline("wld/coastline", WriteCoastline);

}  // namespace
