/*
 * Turns type codes and world file records into track objects. The header's fields are read first,
 * the factory picks the class from the type code, and the new object then reads the rest of its
 * record itself. The caller receives the finished object or null.
 */
#include "world/world_object.h"

#include "world/camera_object_record.h"
#include "world/chain_object_record.h"
#include "world/cloth_flag_object_record.h"
#include "world/crowd_object_record.h"
#include "world/model_object_record.h"
#include "world/start_grid_object_record.h"
#include "world/surface_object_record.h"
#include "world/tree_object_record.h"
#include "world/world_file_reader.h"

WorldObject* NewWorldObject(int type, const FixedVec* p) {
  switch (type) {
    case OBJ_MODEL: return new ModelObject(p);
    case OBJ_CHAIN: return new ChainObject(p);
    case OBJ_SURFACE: return new SurfaceObject();
    case OBJ_CAMERA: return new CameraObject(p);
    case OBJ_TREE: return new TreeObject(p);
    case OBJ_CROWD: return new CrowdObject(p);
    case OBJ_CLOTH_FLAG: return new ClothFlag(p);
    case OBJ_START_GRID: return new StartGrid(p);
    default: return nullptr;
  }
}

WorldObject* CreateWorldObject(WorldReader* f, int version, int* unknownType) {
  *unknownType = -1;
  int type = f->Byte();
  int direction = f->Byte();
  int route = f->U16();
  FixedVec p = {0, 0, 0};
  if (type != OBJ_SURFACE) {
    p.x = f->S32();
    p.y = f->S32();
  }
  // Tested before the type is looked up, so a header cut short leaves *unknownType at -1 and is
  // not taken for an unknown type.
  if (f->Failed()) return nullptr;
  WorldObject* o = NewWorldObject(type, &p);
  if (!o) {
    *unknownType = type;
    return nullptr;
  }
  o->directionMask = static_cast<uint16_t>(direction);
  o->routeMask = static_cast<uint16_t>(route);
  o->Load(f, version);
  // The half-read object is deleted here because the caller gets only null.
  if (f->Failed()) {
    delete o;
    return nullptr;
  }
  return o;
}
