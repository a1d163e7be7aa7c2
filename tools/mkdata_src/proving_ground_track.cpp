// "Proving Ground": a narrow handling course of about 740 m on a hillside,
// driven anticlockwise. A 25 m left, a 40 m right-left flick over the top
// of the hill, an 18 m hairpin, a 30 m right, and two 22 m lefts onto the
// main straight. The road is 9 m wide and climbs and falls between about
// 8 m and 22 m. One weather, "Day"; the paths are in the world file.
#include "sample_data.h"
#include "track_design.h"

namespace {

bool WriteProvingGround(const std::string& root) {
  const TrackDesign design = {
      "Proving Ground",
      nullptr,
      "PG",
      "pg",
      "Handling",
      CentreLine({Straight(70), Arc(25, 90), Straight(50), Arc(40, -35), Arc(40, 35), Straight(60), Arc(18, 180),
                  Straight(30), Arc(30, -90), Straight(60, true), Arc(22, 90), Straight(40, true), Arc(22, 90),
                  Straight(80)},
                 0.0, 0.0, 0.0, 15.0, {{6.0, 1, 0.5}, {1.5, 4, 0.0}}),
      4.5,
      9.0,
      {{80, 80, 84, 0}, {80, 80, 84, 0}, 0},
      {{118, 124, 96, 0}, {118, 124, 96, 0}, 0},
      {{220, 200, 40, 0}, {236, 222, 120, 0}, 1},
      {{220, 200, 40, 0}, {220, 200, 40, 0}, 1},
      {{"Day", "pg_sky", {160, 180, 205, 0}, {172, 188, 208, 0}, {255, 242, 216, 0}, {112, 112, 118, 0}, 0.8f, 0.4f,
        0.75f, {155, 172, 195, 0}}},
      // Beside the main straight before the line, opposite the pit apron.
      0.92,
      -1,
  };
  return WriteDesignedTrack(root, design);
}

SampleDataWriter provingGround("wld/proving_ground", WriteProvingGround);

}  // namespace
