// Every test program runs with the higher floors plugged into the lower
// ones, as the program is from start-up on: tests that drive a race run it
// on the frame stream the network carries.
#include "app/floor_plugs.h"

namespace {

const bool FloorsPlugged = (PlugHigherFloors(), true);

}  // namespace
