// Loading the current world's textures after the device changed.
//
// Reduced to the call the display set-up makes until the world's textures
// are built.
#pragma once

// Starts loading the textures of the current world again; nothing without
// a world.
void StartTexturePreload();
