// What a generated track is made of. Every sample track is one closed
// circuit, "<name>.wld", laid along its centre line:
//
// - one configuration, a closed, reversible driving path with a node
//   every 2.5 m and checkpoints 1 to 3 at the line and at a third and two
//   thirds of the lap;
// - cross-sections every 10 m (outer limit, road edge, a kerb on the left,
//   road, outer limit) with grass, kerb and road surfaces between them, and
//   a paved pit apron on the right just past the line;
// - a start grid of 2 x 8 places ending 5 m behind the line, with its
//   place markers, four pit places on the apron, and the start-light
//   gantry over the road just past the line;
// - tyre stacks on the outside of every bend, a cone at each apex, trees
//   clear of the track, a crowd line, a flag at the line, four trackside
//   cameras at the corners of the track's box and their areas;
// - concrete barriers 1.5 m beyond the outer limit, behind the tyre stacks
//   of every bend and behind the pit places (the pit wall), with a strip
//   of verge leading to them;
// - its light schemes, each with a light map of the path and the sky
//   pictures it names.
//
// The pictures are small ones in "data\pic", named after the track's
// picture prefix.
#pragma once
#include <string>
#include <vector>

#include "gfx/colour.h"
#include "track_centre_line.h"

// A texture of the track: the colour its picture is drawn in (with
// `stripes`, every other 16 columns lighter) and the average colour the
// texture record keeps.
struct TextureLook {
  Colour picture;
  Colour average;
  int stripes;
};

// One weather of the track.
struct SchemeDesign {
  const char* name;     // shown in the track selection
  const char* sky;      // sky picture "<sky>.raw" and its environment "<sky>_E.raw"
  Colour skyColour;     // the sky picture's colour, the horizon and the fog colour
  Colour envColour;     // the environment picture's colour
  Colour colour2;       // the second light colour
  Colour ambientColour;
  float ambientLevel;
  float sunHeading;     // radians
  float sunElevation;   // radians
  Colour lightSky;      // the sky's colour in the path's light cells
};

struct TrackDesign {
  const char* name;           // as in the track table
  const char* lightFile;      // code of the light file "<code>.lgh" that holds the paths, or null
  const char* fogCode;        // track code the fog of the schemes is corrected for
  const char* picturePrefix;  // "<prefix>_road.raw" ...
  const char* configName;
  CentreLine line;
  double roadHalf;   // metres from the centre line to a road edge
  double outerHalf;  // metres to an outer limit
  TextureLook road, grass, kerb, flag;
  std::vector<SchemeDesign> schemes;
  double crowdShare; // where the crowd line's middle is, as a share of the lap
  int crowdSide;     // 1 right of the road, -1 left
};

// Builds the track and writes its world file (and light file), its
// texture pictures and its sky pictures under root; false on failure.
bool WriteDesignedTrack(const std::string& root, const TrackDesign& design);
