// The built-in helmet skins.
//
// A stand-in holding only the name the settings default to; the driver
// helmet code that owns the skins replaces it.
#pragma once

constexpr int HELMET_SKIN_COUNT = 4;

// Skin names, the first being the default of "Lid Tex".
extern const char* const HelmetSkinNames[HELMET_SKIN_COUNT];
