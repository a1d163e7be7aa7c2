// The drawn details of a car body: lamps and glows named as the car model
// build looks for them, the number plate on "s_plate", the skin texture on
// the paint, the colour row "M1".."M4" and three levels of detail (the
// farthest the bare closed shell, which gives the physics hull).
// Applied to the bodies once their physical values are settled: it adds
// shell area on the nearest level and so changes the mass model.
#pragma once

struct Object3D;
struct ObjectPoint;
struct ObjectTriangle;

#include <cstdint>

// Where a shell triangle goes, written in its level field before the call:
// on every level, on the drawn levels only (0 and 1), or on the farthest
// level only. An open cockpit is cut into the drawn shell while the hull
// keeps the closed one.
enum ShellLevels : uint8_t { SHELL_ALL_LEVELS = 0, SHELL_DRAWN_ONLY = 1, SHELL_HULL_ONLY = 2 };

// The colour of a shell triangle, written in its colour slot before the
// call: the paint ("M1") or the dark trim ("M2") of the cockpit tub.
enum ShellColour : uint16_t { SHELL_PAINT = 0, SHELL_TRIM = 1 };

// The colour slots of a body that AddBodyDetails has finished, for the
// parts added after it: the paint ("M1"), the trim ("M2"), the panels
// ("M3") and the plain white of the plate, which shows a texture as it is.
constexpr uint16_t BODY_SLOT_PAINT = 0, BODY_SLOT_TRIM = 1, BODY_SLOT_PANEL = 2, BODY_SLOT_WHITE = 18;
// The mapping slot of the paint (the skin over the whole body).
constexpr uint8_t BODY_PAINT_MAPPING_SLOT = 0;

// Adds the details to a one-level body shell whose triangles carry their
// ShellLevels and ShellColour: lamp quads on the nose and tail faces placed
// from the extent of all the shell's points, their colour entries,
// textures, surfaces and mappings, and the shell's triangles repeated on
// the levels their ShellLevels names. skinName is the texture name the
// default colour set's skin replaces.
void AddBodyDetails(Object3D* body, const char* skinName);

// Gives the object the point and triangle arrays (allocated with new[]) in
// place of its own, which are freed.
void SetObjectGeometry(Object3D* object, ObjectPoint* points, int pointCount, ObjectTriangle* triangles,
                       int triangleCount);
