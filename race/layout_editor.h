// The autocross layout editor inside the free view: the edit keys, the
// markers, the panel rows and the questions on leaving. Every change goes
// out as a layout packet through the frame bundle and takes effect when it
// comes back; the editor never adds or removes world objects itself.
#pragma once
#include <cstdint>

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
// The key list's edit keys while placing, from y; the next free row.
float AddLayoutEditorKeys(FreeViewScreen* view, float y);
// The questions before leaving the free view; true when it may close now.
bool LayoutEditorMayExit(FreeViewScreen* view);
// The name of a marker kind (0 object, 1 start position, ...).
const char* LayoutKindName(int kind);
