/*
 * Defines the built-in skin names; the default repeats the first.
 */
#include "vehicle/helmet_skins.h"

#include "vehicle/helmet.h"

const char* const HelmetSkinNames[HELMET_SKIN_COUNT] = {"HEplain", "HEstripe", "HEstars", "HEflame"};

const char* const DefaultHelmetSkin = "HEplain";
