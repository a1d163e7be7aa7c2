/*
 * Gives the shared mode, settings and random seed their storage and starting values.
 */
#include "world/world_pending.h"

int ProgramMode = MODE_NORMAL;
int CustomTextures = 0;
int SimpleTrack = 0;
uint16_t RandomSeed = 0;

void FreeGraphicsResources(int) {}
