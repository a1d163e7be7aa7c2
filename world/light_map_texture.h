// The light map handed to the car drawing: the loaded track's light-map
// atlas or, with no track, the flat default.
#pragma once

class LightMapAtlas;

// The current light-map atlas; null before the default is made and after
// it is forgotten or freed.
extern LightMapAtlas* LightMapTexture;

// Nothing in the modes without graphics; otherwise frees the flat atlas
// made before, if any, and makes current a new 8 x 8 atlas filled with half
// the ambient colour (each channel at most 255), saturating when "Use 2X
// Tex" is off.
void CreateFlatLightMapTexture();

// Drops the pointer after the device released all textures; a track's
// atlas is left to its world, the flat one (whose textures are gone) is
// released.
void ForgetLightMapTexture();

// Frees the current atlas and clears the pointer (shutdown).
void FreeLightMapTexture();
