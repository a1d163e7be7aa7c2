// Loading the current world's textures again after the device changed.
#pragma once

// Starts the current world's texture preload (its rebuild phase at the
// preload step); nothing without a world.
void StartTexturePreload();
