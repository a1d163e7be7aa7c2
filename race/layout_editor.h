// The autocross layout editor inside the free view: the edit keys, the
// markers, the panel rows and the questions on leaving. Every change goes
// out as a layout packet through the frame bundle and takes effect when it
// comes back; the editor never adds or removes world objects itself.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"

struct FreeViewScreen;
struct LayoutObject;

// The record for the point under the mouse, on the plane FreeViewHeight
// below the camera: kind 0 an object of the selected type, 1 a start
// position, 2 to 5 the finish and checkpoints 1 to 3 with the marker
// width. 1 when a point was found.
int PickLayoutRecord(FreeViewScreen* view, LayoutObject* out, int kind);
// The edit keys M, O, Delete, S, F, 1, 2 and 3, each once per press.
void EditLayoutKeys(FreeViewScreen* view);
// Comma and period turn the heading, E and W widen and narrow the marker
// width (2 to 30 m) over dt seconds.
void LayoutRotateAndWidthKeys(FreeViewScreen* view, float dt);
// Kinds 1 to 5: a start position, the finish line, checkpoints 1 to 3.
void AddLayoutMarker(FreeViewScreen* view, int kind);
// The half width a marker width gives (to the nearest metre, ties to even).
int MarkerHalfWidth(float width);
// The editor's rows of the free view's panel from y down, the object
// markers and the edit keys while placing; the next free row.
float AddLayoutEditorRows(FreeViewScreen* view, float y);
// The key list's edit keys while placing, from the row at y upwards; the
// next free row above them.
float AddLayoutEditorKeys(FreeViewScreen* view, float y);
// The questions before leaving the free view; true when it may close now.
bool LayoutEditorMayExit(FreeViewScreen* view);
// The name of a marker kind (0 object, 1 start position, ...).
const char* LayoutKindName(int kind);

// A marker's flat shape on the ground, in world space (16.16 m): the start
// position (kind 1) an arrow 2 m long and 1 m wide along the heading in
// green; the finish line and checkpoints 1 to 3 (kinds 2 to 5) a bar 1 m
// deep across the heading, halfWidth metres to each side, in their colours.
// Other kinds have no shape.
struct LayoutMarkerShape {
  int triangleCount;
  FixedVec corner[5][3];
  uint8_t r, g, b;
};
void MakeLayoutMarkerShape(Fixed x, Fixed y, float height, float heading, int halfWidth, int kind,
                           LayoutMarkerShape* out);
// The shape drawn through the 3D batch (at height metres).
void DrawLayoutMarker(Fixed x, Fixed y, float height, float heading, int halfWidth, int kind);
// While placing with the editor shown: every marker 1/8 m over its stored
// height, and at the mouse the preview of the chosen model turned by the
// heading or, with no model chosen, of the selected marker's kind with the
// current width and heading.
void DrawLayoutEditorOverlay(FreeViewScreen* view);
// A flat strip of the width (m) from a to b, 1/8 m above them; a square of
// the width when they meet.
void DrawGroundSegment(const FixedVec& a, const FixedVec& b, float width, uint8_t red, uint8_t green, uint8_t blue);
