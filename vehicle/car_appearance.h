// Car appearance: the skin, the colours and the number-plate placement of a
// car's 3D object.
//
// A car's colour set names a skin picture ("data\skins\<name>.jpg", else
// "data\skins_x\<name>.jpg") and gives four body colours and four rim
// colours. A set whose skin cannot be found falls back to the car's first
// built-in set. Skin names come from files and packets, so a name that
// would reach outside the skins folder is refused as missing.
#pragma once
#include <cstddef>

struct ColourConfig;
struct Object3D;
class Car;

// 1 when a skin or helmet name stays inside the skins folder: not empty and
// without "/", "\", ":" or "..", within maxLength bytes (the name need not
// be terminated when it fills them).
int SkinNameIsSafe(const char* name, size_t maxLength);

// The car's skin check: null when the selected colour set's skin name is
// safe and its picture opens from "data\skins" or "data\skins_x"; otherwise
// (also for an empty name or no selected set) the car's first built-in set,
// the default (null when the car has none).
ColourConfig* CheckCarSkin(Car* car);

// Every texture entry of the object whose flag bit 0 is set gets the skin
// name of the fallback set, or of the selected set without a fallback; the
// row-0 colours named "M1".."M4" (either case) get the selected set's first
// four colours; then row 0 is resolved into its dependants.
void ApplyCarColours(Object3D* object, const ColourConfig* selected, const ColourConfig* fallback);

// The rim colours: row-0 "M1".."M4" of the coloured shape's table get the
// selected set's second four colours, then row 0 is resolved.
void ApplyCarRimColours(Object3D* shape, const ColourConfig* selected);

// Every surface of the object (and its children) textured "s_plate" (any
// case) shows the car's plate: u offset 0, width 64, height 16 and the v
// offset of its plate handle (see PlateVOffset).
void SetPlateTexCoords(Object3D* object, int plateHandle);
