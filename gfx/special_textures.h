// Special textures: the render targets and software-drawn textures of the
// number plates, the mirror and the clocks.
//
// Reduced to what the display set-up calls until the special textures are
// built: making them after the device exists and clearing their targets
// after the back buffer changed.
#pragma once

// Makes the special textures on the device; 1 on success.
int CreateSpecialTextures();

// Clears the special render targets after a back-buffer change.
void ClearSpecialTargets();
