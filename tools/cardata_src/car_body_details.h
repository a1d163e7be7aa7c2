// The drawn details of a car body: lamps and glows named as the car model
// build looks for them, the number plate on "s_plate", the skin texture on
// the paint, the colour row "M1".."M4" and three levels of detail (the
// farthest the bare shell, which gives the physics hull).
// Applied to the bodies once their physical values are settled: it adds
// shell area on the nearest level and so changes the mass model.
#pragma once

struct Object3D;

// Adds the details to a one-level body shell whose triangles all paint one
// colour: lamp quads on the nose and tail faces placed from the shell's
// extent, their colour entries, textures, surfaces and mappings, and the
// shell's triangles repeated on levels 1 and 2. skinName is the texture
// name the default colour set's skin replaces.
void AddBodyDetails(Object3D* body, const char* skinName);
