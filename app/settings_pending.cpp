/*
 * Starts with 64-pixel shadows, no wide screen and an empty description.
 */
#include "app/settings_pending.h"


int ShadowTextureSize = 64;

int WideScreen = 0;
const char* ChosenAdapterDescription() { return ""; }
