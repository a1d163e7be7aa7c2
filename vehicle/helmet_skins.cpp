#include "vehicle/helmet_skins.h"

const char* const HelmetSkinNames[HELMET_SKIN_COUNT] = {"lid_plain", "lid_stripe", "lid_stars", "lid_flame"};
