/*
 * Serialises a 3D object tree to a binary file and puts the finished file in place in one step.
 * WriteObject3D emits a record purely by position, with no tags or lengths, so a reader must take
 * the fields in this same order and widths. Each count goes out before the array it governs, and
 * children follow as complete records of their own. SaveObject3D opens a temporary file with the
 * header, has the tree written into it, and moves it over the target only if writing and closing
 * both succeeded.
 */
#include "gfx/object3d_write.h"

#include <string>

#include "base/binary_file.h"
#include "gfx/object3d.h"
#include "platform/files.h"

void WriteObject3D(const Object3D* o, BinaryFile* f) {
  WriteBytes(f, o->name, 16);
  WriteShort(f, o->flags);
  WriteShort(f, o->type);
  WriteShort(f, o->lodCount);
  WriteShort(f, o->mappingSlotCount);
  for (int i = 0; i < o->lodCount && i < OBJECT3D_MAX_LODS; ++i) WriteInt(f, o->lodDistance[i]);
  WriteShort(f, o->pointCount);
  WriteShort(f, o->triangleCount);
  WriteShort(f, o->childCount);
  WriteShort(f, o->shareLod);
  WriteShort(f, o->angleX);
  WriteShort(f, o->angleY);
  WriteShort(f, o->angleZ);
  WriteShort(f, o->angleW);
  WriteInt(f, o->centre.x);
  WriteInt(f, o->centre.y);
  WriteInt(f, o->centre.z);
  WriteColourTable(&o->colours, f);
  // Fields are written one by one rather than as a whole struct, so compiler padding and member
  // order in memory never reach the file.
  for (int i = 0; i < o->pointCount; ++i) {
    const ObjectPoint& p = o->points[i];
    WriteByte(f, p.flags);
    WriteByte(f, p.part);
    WriteBytes(f, p.extra, 2);
    WriteInt(f, p.position.x);
    WriteInt(f, p.position.y);
    WriteInt(f, p.position.z);
  }
  for (int i = 0; i < o->triangleCount; ++i) {
    const ObjectTriangle& t = o->triangles[i];
    WriteShort(f, t.flags);
    WriteShort(f, t.colourSlot);
    WriteByte(f, t.level);
    WriteByte(f, t.mappingSlot);
    for (uint16_t c : t.corners) WriteShort(f, c);
  }
  for (int j = 0; j < o->mappingSlotCount; ++j) {
    WriteShort(f, o->mappingSlots[j].value);
    WriteShort(f, o->mappingSlots[j].mapping);
  }
  // From here each table carries its own count directly in front of its entries, unlike the point,
  // triangle and mapping slot counts at the head of the record.
  WriteInt(f, o->textures.count);
  for (int i = 0; i < o->textures.count; ++i) {
    WriteBytes(f, o->textures.items[i].flags, 4);
    WriteBytes(f, o->textures.items[i].name, 16);
  }
  WriteInt(f, o->surfaces.count);
  for (int i = 0; i < o->surfaces.count; ++i) {
    const SurfaceEntry& s = o->surfaces.items[i];
    WriteBytes(f, s.name, 16);
    WriteByte(f, s.surfaceFlags);
    WriteByte(f, s.orientation);
    WriteByte(f, s.texture);
    WriteByte(f, s.skyFlag);
    WriteByte(f, s.scaleU);
    WriteByte(f, s.scaleV);
    WriteByte(f, s.offsetU);
    WriteByte(f, s.offsetV);
  }
  WriteInt(f, o->mappings.count);
  for (int i = 0; i < o->mappings.count; ++i) {
    const TextureMapping& m = o->mappings.items[i];
    WriteBytes(f, m.name, 16);
    WriteByte(f, m.kind);
    WriteBytes(f, m.extra, 3);
    WriteInt(f, m.sMin);
    WriteInt(f, m.sMax);
    WriteInt(f, m.tMin);
    WriteInt(f, m.tMax);
    WriteInt(f, m.frontSurface);
    WriteInt(f, m.backSurface);
  }
  // The recursion finishes child 0 with all its descendants before child 1 starts. Child records
  // carry no file header.
  for (int i = 0; i < o->childCount; ++i) WriteObject3D(&o->children[i], f);
}

int SaveObject3D(const Object3D* object, Screen* screen, const char* path) {
  const std::string temporary = std::string(path) + ".tmp";
  BinaryFile f;
  CreateBinaryFile(&f, screen, temporary.c_str(), "KVEOBJ", 0, OBJECT3D_MAX_VERSION);
  if (!f.file) return 0;
  WriteObject3D(object, &f);
  // The error flag must be read before fclose, which ends the stream. fclose is tested as well
  // because it flushes buffered bytes, and a full disk may show only then.
  const bool written = std::ferror(f.file) == 0;
  const bool closed = std::fclose(f.file) == 0;
  f.file = nullptr;
  if (!written || !closed || !MoveFileReplacing(temporary.c_str(), path)) {
    DeleteFileA(temporary.c_str());
    return 0;
  }
  return 1;
}
