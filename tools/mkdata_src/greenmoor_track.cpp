// "Greenmoor": a club circuit of about 1.3 km over rolling farmland,
// driven anticlockwise. Out of the start a 45 m left-hander, a tight 25 m
// left straight into a 60 m right kink, a long straight to a 30 m hairpin,
// esses of 60 m, a fast 80 m sweeper, the second long straight and a 35 m
// left onto the main straight. The road is 11 m wide; the height rolls
// three times over the lap between about 3 m and 21 m. Weathers "Day" and
// "Overcast"; the paths are in the world file. Asked for, the generator
// writes the same circuit four times as long instead (about 5.2 km), for
// measuring the loader on a large track.
#include "sample_data.h"
#include "track_design.h"

namespace {

// The circuit with every straight and radius k times as long.
TrackDesign GreenmoorDesign(const char* name, const char* code, const char* prefix, double k) {
  return TrackDesign{
      name,
      nullptr,
      code,
      prefix,
      "Club",
      CentreLine({Straight(70 * k), Arc(45 * k, 90), Straight(110 * k), Arc(25 * k, 70), Arc(60 * k, -40),
                  Straight(80 * k, true), Arc(30 * k, 120), Straight(30 * k), Arc(60 * k, -30), Arc(60 * k, 30),
                  Straight(30 * k), Arc(80 * k, 50), Straight(60 * k, true), Arc(35 * k, 70), Straight(80 * k)},
                 0.0, 0.0, 0.0, 12.0, {{6.0, 1, 0.5}, {3.0, 3, 1.0}}),
      5.5,
      11.0,
      {{86, 86, 90, 0}, {86, 86, 90, 0}, 0},
      {{52, 112, 44, 0}, {52, 112, 44, 0}, 0},
      {{40, 130, 60, 0}, {90, 170, 100, 0}, 1},
      {{30, 120, 50, 0}, {30, 120, 50, 0}, 1},
      {{"Day", "gm_sky", {140, 176, 216, 0}, {164, 190, 214, 0}, {255, 244, 220, 0}, {110, 114, 120, 0}, 0.8f, 2.4f,
        0.8f, {145, 172, 205, 0}},
       {"Overcast", "gm_cloud", {168, 172, 178, 0}, {176, 178, 182, 0}, {214, 214, 220, 0}, {132, 132, 138, 0}, 0.9f,
        2.4f, 1.1f, {172, 174, 180, 0}}},
      // Halfway down the second long straight, on its outside.
      0.8,
      1,
  };
}

bool WriteGreenmoor(const std::string& root) {
  return WriteDesignedTrack(root, GreenmoorDesign("Greenmoor", "GM", "gm", LongGreenmoor ? 4.0 : 1.0));
}

SampleDataWriter greenmoor("wld/greenmoor", WriteGreenmoor);

}  // namespace

bool LongGreenmoor = false;
