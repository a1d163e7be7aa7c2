// The light map handed to the car drawing: the loaded track's light-map
// atlas or, with no track, the flat default.
#pragma once

class LightMapAtlas;

// The current light-map atlas; null before the default is made and after
// it is forgotten or freed.
extern LightMapAtlas* LightMapTexture;

// Texture size and overlap (texels) of a track's light-map atlas.
constexpr int LIGHT_MAP_TEXTURE_SIZE = 512;
constexpr int LIGHT_MAP_OVERLAP = 32;

// True when the current world's selected configuration has a light map
// (with both its cell arrays) for the selected light scheme.
bool HasSelectedLightMap();

// With such a light map (and graphics), frees the atlas made before and
// makes current a new one from the map's texels (width cells across, the
// height along the path), saturating when "Use 2X Tex" is off; otherwise
// the flat one. Returns the number of textures made.
int CreateLightMapTexture();

// Nothing in the modes without graphics; otherwise frees the flat atlas
// made before, if any, and makes current a new 8 x 8 atlas filled with half
// the ambient colour (each channel at most 255), saturating when "Use 2X
// Tex" is off.
void CreateFlatLightMapTexture();

// Drops the pointer after the device released all textures; the atlas
// made here (whose textures are gone) is released with it.
void ForgetLightMapTexture();

// Frees the current atlas and clears the pointer (shutdown).
void FreeLightMapTexture();
