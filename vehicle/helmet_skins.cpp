#include "vehicle/helmet_skins.h"

#include "vehicle/helmet.h"

const char* const HelmetSkinNames[HELMET_SKIN_COUNT] = {"lid_plain", "lid_stripe", "lid_stars", "lid_flame"};

const char* const DefaultHelmetSkin = "lid_plain";
