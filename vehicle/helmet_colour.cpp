/*
 * Holds the default helmet colour, all zero until InitDefaultHelmetColour runs.
 */
#include "vehicle/helmet_colour.h"

#include "vehicle/helmet.h"

Colour DefaultHelmetColour = {0, 0, 0, 0};

void InitDefaultHelmetColour() { DefaultHelmetColour = Colour{180, 180, 180, 0}; }
