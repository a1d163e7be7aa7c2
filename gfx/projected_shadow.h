// Projected shadows, reduced to the shadow texture size that the settings
// and the device limits choose until the shadows are built.
#pragma once

// Side of the shadow texture, pixels: 32 when "Shadow Mode" is 1, else 64.
extern int ShadowTextureSize;
