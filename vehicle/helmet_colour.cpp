#include "vehicle/helmet_colour.h"

void InitDefaultHelmetColour() {}
