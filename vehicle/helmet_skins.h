// The built-in helmet skins: JPEG pictures "data\skins\<name>.jpg" shipped
// with the data.
#pragma once

constexpr int HELMET_SKIN_COUNT = 4;

// Skin names, the first being the default of "Lid Tex" and the skin a
// missing or unchosen one falls back to (DefaultHelmetSkin).
extern const char* const HelmetSkinNames[HELMET_SKIN_COUNT];
