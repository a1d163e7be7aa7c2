// The default helmet colour, set at start-up.
#pragma once

// Sets DefaultHelmetColour (vehicle/helmet.h) to grey (180, 180, 180).
void InitDefaultHelmetColour();
