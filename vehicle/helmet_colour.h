// The default helmet colour, reduced to start-up's call until helmets are
// built.
#pragma once

void InitDefaultHelmetColour();
