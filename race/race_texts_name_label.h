// The fading of the player names drawn over the cars.
#pragma once

// The alpha of a name label at apparent distance d (metres): 255 up to
// 50 m, then 255 - (d - 50) x 25.5 rounded to the nearest integer, so the
// label fades out at 60 m; never below 0 or above 255.
int NameLabelAlpha(float distance);
