// Every test program runs with the floors plugged together as the program
// runs them, before its first test.
#include "app/plug_ins.h"

namespace {

const bool kFloorsPlugged = (PlugInFloors(), true);

}  // namespace
