// The light map handed to the car drawing: the loaded track's light-map
// atlas or, with no track, the flat default.
#pragma once

class LightMapAtlas;

// The current light-map atlas; null before the default is made and after
// it is forgotten or freed.
extern LightMapAtlas* LightMapTexture;

// Nothing in the modes without graphics; otherwise frees the current atlas
// and makes current an 8 x 8 atlas filled with half the ambient colour
// (each channel at most 255), saturating when "Use 2X Tex" is off.
void CreateFlatLightMapTexture();

// Drops the pointer after the device released all textures; the atlas
// itself is not freed.
void ForgetLightMapTexture();

// Frees the current atlas and clears the pointer (shutdown).
void FreeLightMapTexture();
