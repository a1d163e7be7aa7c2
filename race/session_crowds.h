// The spectators of a race: graphics only, yet drawn from the wind's random
// state so that every machine places the same ones. Their draws are taken
// under the race's own wind seed, and WindSeed is given back afterwards,
// so that a race steps the same with or without graphics.
#pragma once

struct Race;

// Clears the world's crowds and places them again under the race's wind
// seed; WindSeed is the same afterwards as before.
void RepopulateSessionCrowds(const Race* race);
