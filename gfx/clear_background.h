// The frame's background: the current block texture in a screen corner and,
// while no 3D view lies behind the interface, the clear to black.
#pragma once

// Draws the current "BlockTex" material (when it exists) as one black quad
// through the 2D batch at screen x 0.97..1.0, y 0.98..1.0 with texture
// coordinates 0..0.01; then, when the top display mode is 0 (menus only)
// or 1 (a screen over the view), clears the target and depth to black.
// In the world and in-car views (2, 3) the sky covers the background and
// nothing is cleared. Called at the start of every drawn frame.
void ClearBackground();
