// The frame's background, reduced to the frame loop's call until scene
// drawing is built.
#pragma once

// Clears the background of the frame about to be drawn.
void ClearBackground();
