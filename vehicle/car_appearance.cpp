/*
 * Checks which skin picture a car can use, and writes skin name, body and rim colours and plate
 * placement into the tables of its 3D object. The result of CheckCarSkin fits the fallback
 * argument of ApplyCarColours, where null keeps the selected set's own skin name. A fallback
 * replaces only that name: the colours still come from the selected set. Body and rims share
 * SetMasters, which writes the master colours first and resolves the row last, so that dependants
 * see the new values.
 */
#include "vehicle/car_appearance.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "base/binary_file.h"
#include "gfx/colour_config.h"
#include "gfx/number_plate.h"
#include "gfx/object3d.h"
#include "vehicle/car.h"

int SkinNameIsSafe(const char* name, size_t maxLength) {
  if (!name || !name[0]) return 0;
  size_t n = strnlen(name, maxLength);
  for (size_t i = 0; i < n; ++i) {
    char c = name[i];
    if (c == '/' || c == '\\' || c == ':') return 0;
    // A single dot is allowed: "a.b" passes, while "a..b" is refused at index 1.
    if (c == '.' && i + 1 < n && name[i + 1] == '.') return 0;
  }
  return 1;
}

ColourConfig* CheckCarSkin(Car* car) {
  ColourConfig* fallback = car->colourCount > 0 ? car->colourSets : nullptr;
  const ColourConfig* selected = car->colours;
  if (!selected || !SkinNameIsSafe(selected->name, COLOUR_CONFIG_NAME_SIZE)) return fallback;
  char path[64];
  // The name may fill its field without a terminator, so this length goes into the format as a
  // precision and stops the read at the field's end.
  int n = static_cast<int>(strnlen(selected->name, COLOUR_CONFIG_NAME_SIZE));
  snprintf(path, sizeof path, "data\\skins\\%.*s.jpg", n, selected->name);
  if (FileExists(path)) return nullptr;
  snprintf(path, sizeof path, "data\\skins_x\\%.*s.jpg", n, selected->name);
  if (FileExists(path)) return nullptr;
  return fallback;
}

namespace {

// The master slot 0..3 for a colour named "M1".."M4" (either case), else -1.
int MasterIndex(const char* name) {
  if ((name[0] == 'M' || name[0] == 'm') && name[1] >= '1' && name[1] <= '4' && name[2] == 0) {
    return name[1] - '1';
  }
  return -1;
}

void SetMasters(Object3D* object, const Colour* colours) {
  ColourTable& table = object->colours;
  if (table.rows == 0 || !table.entries) return;
  for (int slot = 0; slot < table.slots; ++slot) {
    ColourTableEntry* e = table.Entry(0, slot);
    // One byte longer than the field and zeroed, so a full field still ends; MasterIndex needs the
    // zero to tell "M1" (0) from "M12" (-1).
    char name[sizeof e->name + 1] = {};
    memcpy(name, e->name, sizeof e->name);
    int k = MasterIndex(name);
    if (k < 0) continue;
    e->colour.r = colours[k].r;
    e->colour.g = colours[k].g;
    e->colour.b = colours[k].b;
  }
  table.Resolve(0);
}

}  // namespace

void ApplyCarColours(Object3D* object, const ColourConfig* selected, const ColourConfig* fallback) {
  if (!object || !selected) return;
  const ColourConfig* skin = fallback ? fallback : selected;
  for (int i = 0; i < object->textures.count; ++i) {
    TextureEntry& t = object->textures.items[i];
    if (t.flags[0] & 1) memcpy(t.name, skin->name, sizeof t.name);
  }
  SetMasters(object, selected->first);
}

void ApplyCarRimColours(Object3D* shape, const ColourConfig* selected) {
  if (!shape || !selected) return;
  SetMasters(shape, selected->second);
}

void SetPlateTexCoords(Object3D* object, int plateHandle) {
  if (!object) return;
  for (int i = 0; i < object->surfaces.count; ++i) {
    SurfaceEntry& s = object->surfaces.items[i];
    if (s.texture >= object->textures.count) continue;
    char name[17] = {};
    memcpy(name, object->textures.items[s.texture].name, 16);
    if (strcasecmp(name, "s_plate") != 0) continue;
    s.offsetU = 0;
    s.scaleU = 64;
    s.scaleV = 16;
    s.offsetV = static_cast<uint8_t>(PlateVOffset(plateHandle));
  }
  // A child's surfaces index its own texture list, so each child gets a full call with the same
  // handle.
  for (int c = 0; c < object->childCount; ++c) SetPlateTexCoords(&object->children[c], plateHandle);
}
