// The light map handed to the car drawing: the track's atlas or, with no
// track, the flat default. Until the light-map atlas is built this only
// records which one is current.
#pragma once

// 0 none, 1 the flat 8 x 8 default light map.
extern int LightMapTexture;

// Nothing in the modes without graphics; otherwise makes the flat default
// light map current.
void CreateFlatLightMapTexture();

// Drops the pointer after the device released all textures.
void ForgetLightMapTexture();

// Frees the current light map and clears the pointer (shutdown).
void FreeLightMapTexture();
