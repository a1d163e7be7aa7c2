// The software rasteriser: fills rectangles and triangles with one 16-bit
// colour into a memory image (the glyph font atlas, number plates).
//
// The target is the image at FillPixels with FillPitch bytes per row and the
// size ScreenWidth x ScreenHeight, which a caller rendering into an image
// sets to the image size for the duration and restores. Rows are drawn only
// inside the clip band ClipRowTop (inclusive) .. ClipRowBottom (exclusive),
// shared with the viewport's clip rows; image renderers set it per band and
// reset it to 0, 0. Spans are also kept inside the image's width and rows
// inside its height, so nothing is written outside the image.
#pragma once
#include <cstdint>

extern uint16_t* FillPixels;  // the target image, 16-bit pixels
extern int FillPitch;         // bytes from one row to the next
extern int ClipRowTop;        // first row drawn
extern int ClipRowBottom;     // first row no longer drawn

// The triangle registers, in quarter pixels (2 fractional bits); the caller
// fills them before each FillTriangle.
extern int TriX[3];
extern int TriY[3];

// Sets the fill colour (a 16-bit pixel value; kept doubled for two-pixel
// writes).
void SetFillColour(uint32_t value);

// Makes a row of the target current.
void SetFillRow(int row);

// Fills pixels x0 .. x1 - 1 of the current row with the fill colour.
void FillSpan(int x0, int x1);

// Fills rows y0 .. y1 - 1, each from x0 to x1 - 1; nothing when y0 >= y1.
void FillRect(int x0, int y0, int x1, int y1, uint32_t colour);

// Fills the whole target.
void ClearSurface(uint32_t colour);

// Fills the triangle in TriX, TriY. The vertices run from the topmost one
// with the next vertex on the left edge and the previous one on the right;
// a triangle of the other winding fills nothing. Pixel rows from the top
// vertex's row to the bottom vertex's row (exclusive) are filled, rows above
// the clip band are stepped but not drawn, and the fill stops at the band's
// bottom. A top vertex above the image draws nothing.
void FillTriangle(uint32_t colour);
