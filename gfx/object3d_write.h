// Writing 3D objects in the current "KVEOBJ" form (version 247), the form
// the reader of gfx/object3d.h reads back unchanged. The sample-data
// generator writes the cars', the helmet's and the track objects' models
// with it.
#pragma once

struct BinaryFile;
struct Object3D;
// Writes one object record and its children, depth first, to a file in
// file mode.
void WriteObject3D(const Object3D* object, BinaryFile* file);

// Writes the object as a "KVEOBJ" file of version 247: the header, then
// the record. The file is written beside the path and renamed over it, so
// a failed write leaves an older file whole. Returns 1, or 0 when the file
// cannot be created (reported on the owner, a screen) or written.
int SaveObject3D(const Object3D* object, void* owner, const char* path);
