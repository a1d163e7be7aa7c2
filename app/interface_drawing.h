// The interface overlay, reduced to the frame loop's call until interface
// drawing is built: the message lines are expired here each frame.
#pragma once

// Draws the buttons and the message lines of this frame.
void DrawInterface();
