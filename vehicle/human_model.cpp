/*
 * Reads the human model file into parts and bodies, then builds a skeleton per body and a figure
 * per part and colour row. ReadModel leaves whatever it has read in the globals, so LoadFrom frees
 * bodies and parts when the file is refused and builds only from an accepted one. Figures borrow
 * the objects of the parts, so teardown takes figures and skeletons first, then bodies and parts.
 * The figure lookups give fixed fallback values while loaded is 0.
 */
#include "vehicle/human_model.h"

#include <cstring>

#include "base/binary_file.h"
#include "base/language_texts.h"
#include "ui/message_list.h"
#include "gfx/mesh_building.h"
#include "gfx/mesh_object.h"
#include "gfx/object3d.h"
#include "gfx/object3d_reader.h"
#include "gfx/palette.h"

namespace HumanModel {

int32_t loaded = 0;
int32_t bodyCount = 0;
int32_t partCount = 0;
int32_t figureCount = 0;
HumanBody* bodies = nullptr;
Skeleton* skeletons = nullptr;
HumanPart* parts = nullptr;
HumanFigure* figures = nullptr;

namespace {

const char* const MODEL_PATH = "data\\hmn\\hmn.hmn";

// Copies the bits instead of converting the integer: 0x3F800000 must become 1.0, not 1065353216.
float ReadF32(ObjectReader* f) {
  const uint32_t bits = static_cast<uint32_t>(f->S32());
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

void ReadBox(ObjectReader* f, SkeletonBox* b) {
  b->flags = f->S32();
  // Not stored in the file; BuildSkeleton sets it.
  b->firstBody = 0;
  b->halfX = ReadF32(f);
  b->halfY = ReadF32(f);
  b->halfZ = ReadF32(f);
  b->x = f->S32();
  b->y = f->S32();
  b->z = f->S32();
  b->angleZ = ReadF32(f);
  b->angleX = ReadF32(f);
  b->angleY = ReadF32(f);
  b->colour.r = static_cast<uint8_t>(f->Byte());
  b->colour.g = static_cast<uint8_t>(f->Byte());
  b->colour.b = static_cast<uint8_t>(f->Byte());
  b->colour.flags = static_cast<uint8_t>(f->Byte());
}

// The box indices are taken as they come; ReadBody checks them against the body's box count.
void ReadJoint(ObjectReader* f, SkeletonJoint* j) {
  j->type = f->S32();
  j->flags = f->S32();
  j->x = f->S32();
  j->y = f->S32();
  j->z = f->S32();
  j->angleZ = ReadF32(f);
  j->angleX = ReadF32(f);
  j->angleY = ReadF32(f);
  j->limit1 = ReadF32(f);
  j->limit2 = ReadF32(f);
  j->boxA = f->S32();
  j->boxB = f->S32();
}

// Must run on a new body before FreeBody can, because the array is allocated without clearing its
// pointers and counts.
void InitBody(HumanBody* b) {
  b->density = 1000.0f;
  b->boxCount = b->jointCount = b->crowdPoseCount = 0;
  b->boxes = nullptr;
  b->joints = nullptr;
  b->crowdPoses = nullptr;
  for (Anim& a : b->anims) a.Reset();
}

void FreeBody(HumanBody* b) {
  delete[] b->boxes;
  delete[] b->joints;
  for (Anim& a : b->anims) a.Free();
  for (int i = 0; i < b->crowdPoseCount && b->crowdPoses; ++i) b->crowdPoses[i].Free();
  delete[] b->crowdPoses;
  // Back to the empty state, so freeing the same body again does nothing.
  InitBody(b);
}

void FreeBodies() {
  for (int i = 0; i < bodyCount && bodies; ++i) FreeBody(&bodies[i]);
  delete[] bodies;
  bodies = nullptr;
  bodyCount = 0;
}

void FreeParts() {
  // A part that was never reached has a null object, since the array is allocated zeroed.
  for (int i = 0; i < partCount && parts; ++i) delete parts[i].object;  // ~Object3D frees it
  delete[] parts;
  parts = nullptr;
  partCount = 0;
}

// Must run before FreeBodies, which clears the bodyCount that gives the number of skeletons here.
void FreeSkeletonsAndFigures() {
  for (int i = 0; i < figureCount && figures; ++i)
    for (MeshObject*& m : figures[i].meshes) {
      delete m;  // ~MeshObject releases the tree
      m = nullptr;
    }
  delete[] figures;
  figures = nullptr;
  figureCount = 0;
  if (skeletons) {
    for (int i = 0; i < bodyCount; ++i) skeletons[i].Free();
    delete[] skeletons;
  }
  skeletons = nullptr;
}

// Every point of the object and its children names a box of the body.
bool PointPartsFit(const Object3D* o, int boxCount) {
  for (int i = 0; i < o->pointCount; ++i)
    if (o->points[i].part >= boxCount) return false;
  // Children are tied to the same body, so the same box limit holds for them.
  for (int c = 0; c < o->childCount; ++c)
    if (!PointPartsFit(&o->children[c], boxCount)) return false;
  return true;
}

bool ReadBody(ObjectReader* f, BinaryFile* file, int version, HumanBody* b) {
  b->density = ReadF32(f);
  int32_t n = f->S32();
  // The count is checked before it sizes an allocation, and a failed read is refused whatever
  // value it gave.
  if (f->failed || n < 0 || n > HUMAN_MAX_BOXES) return false;
  b->boxes = n ? new SkeletonBox[n]() : nullptr;
  b->boxCount = n;
  for (int i = 0; i < n; ++i) ReadBox(f, &b->boxes[i]);
  n = f->S32();
  if (f->failed || n < 0 || n > HUMAN_MAX_JOINTS) return false;
  b->joints = n ? new SkeletonJoint[n]() : nullptr;
  b->jointCount = n;
  for (int i = 0; i < n; ++i) {
    ReadJoint(f, &b->joints[i]);
    const SkeletonJoint& j = b->joints[i];
    // Both ends of a joint must name an existing box: with 10 boxes, 0 to 9.
    if (j.boxA < 0 || j.boxA >= b->boxCount || j.boxB < 0 || j.boxB >= b->boxCount) return false;
  }
  if (f->failed) return false;
  // Files up to version 120 end the body here; its animations stay reset and it has no crowd
  // poses.
  if (version <= 120) return true;
  // Taken only once the boxes are read, because the count comes from them and their mirrored
  // copies.
  const int bones = b->BoneCount();
  n = f->S32();
  if (f->failed || n < 0 || n > HUMAN_ANIM_SLOTS) return false;
  for (int i = 0; i < n; ++i)
    if (!b->anims[i].Read(file, bones)) return false;
  n = f->S32();
  if (f->failed || n < 0 || n > HUMAN_MAX_CROWD_POSES) return false;
  b->crowdPoses = n ? new CrowdPose[n] : nullptr;
  b->crowdPoseCount = n;
  for (int i = 0; i < n; ++i)
    if (!b->crowdPoses[i].Read(f, bones)) return false;
  return !f->failed;
}

// Reads parts and bodies; false when anything is out of range (what was
// read is freed by the caller).
bool ReadModel(BinaryFile* file, int version) {
  ObjectReader f(file);
  int32_t n = f.S32();
  if (f.failed || n < 0 || n > HUMAN_MAX_PARTS) return false;
  parts = n ? new HumanPart[n]() : nullptr;
  partCount = n;
  for (int i = 0; i < n; ++i) {
    HumanPart& p = parts[i];
    p.kind = f.S32();
    // The stored kind is still read to keep the file position, then older files get both kinds, 1
    // | 2 = 3.
    if (version < 230) p.kind = HUMAN_PART_SEATABLE | HUMAN_PART_CROWD;
    p.body = f.S32();
    p.height = ReadF32(&f);
    // Hung on the part before it is read, so FreeParts also deletes an object whose reading
    // failed.
    p.object = new Object3D;
    InitObject3D(p.object);
    if (f.failed || !ReadObject3D(p.object, file, version, 1, 0)) return false;
  }
  n = f.S32();
  if (f.failed || n < 0 || n > HUMAN_MAX_BODIES) return false;
  bodies = n ? new HumanBody[n] : nullptr;
  bodyCount = n;
  // All bodies are initialised before the first is read, because a failure in any of them makes
  // FreeBodies walk the whole array.
  for (int i = 0; i < n; ++i) InitBody(&bodies[i]);
  for (int i = 0; i < n; ++i)
    if (!ReadBody(&f, file, version, &bodies[i])) return false;
  // Parts precede bodies in the file, so their body indices and point parts can be checked only
  // now.
  for (int i = 0; i < partCount; ++i) {
    const HumanPart& p = parts[i];
    if (p.body < 0 || p.body >= bodyCount) return false;
    if (!PointPartsFit(p.object, bodies[p.body].boxCount)) return false;
  }
  return true;
}

void BuildSkeletonsAndFigures() {
  skeletons = bodyCount ? new Skeleton[bodyCount] : nullptr;
  for (int b = 0; b < bodyCount; ++b) {
    int seatable = 0;
    // One seatable part is enough to make the body's skeleton seatable.
    for (int i = 0; i < partCount; ++i)
      if (parts[i].body == b && (parts[i].kind & HUMAN_PART_SEATABLE)) seatable = 1;
    BuildSkeleton(&bodies[b], &skeletons[b], seatable);
  }
  figureCount = 0;
  // Counted first to allocate once. Parts with 3 and 2 colour rows give 5 figures: 0 to 2 for the
  // first part, 3 and 4 for the second.
  for (int i = 0; i < partCount; ++i) figureCount += parts[i].object->colours.rows;
  figures = figureCount ? new HumanFigure[figureCount]() : nullptr;
  int next = 0;
  for (int i = 0; i < partCount; ++i) {
    HumanPart& p = parts[i];
    HumanBody& body = bodies[p.body];
    // One captured pose serves all rows and levels of the part and is deleted after them.
    FixedTransform* pose = skeletons[p.body].CapturePose();
    for (int row = 0; row < p.object->colours.rows; ++row) {
      HumanFigure& fig = figures[next++];
      fig.kind = p.kind;
      fig.body = p.body;
      fig.height = p.height;
      fig.object = p.object;
      for (int level = 0; level < HUMAN_FIGURE_LODS; ++level) {
        MeshObject* mesh = new MeshObject;
        mesh->Reset();
        // A level the object lacks still gets a mesh object, reset but not built, so no entry of
        // meshes is null.
        if (level < p.object->lodCount) {
          LoadObject3DMaterials(p.object, 0, 0, 0, 0);
          BuildMeshObject(p.object, mesh, nullptr, level, 0, row, body.boxes, pose, 65536, 65536, 0);
        }
        fig.meshes[level] = mesh;
      }
    }
    delete[] pose;
  }
}

}  // namespace

int LoadFrom(Screen* screen, const char* path) {
  if (loaded) return 1;
  BinaryFile file;
  int extra = 0, version = 0;
  OpenBinaryFile(&file, screen, path, "KVHSYS", &extra, &version, HUMAN_MODEL_MAX_VERSION);
  if (!file.file) return 0;
  const bool ok = ReadModel(&file, version);
  // Closed before the result is tested, so a refused file is closed too.
  CloseBinaryFile(&file);
  if (!ok) {
    FreeBodies();
    FreeParts();
    AddMessagePair(TXT_3a_badhuman, path, &Palette[9]);
    return 0;
  }
  BuildSkeletonsAndFigures();
  loaded = 1;
  return 1;
}

int Load(Screen* screen) { return LoadFrom(screen, MODEL_PATH); }

void Unload() {
  if (!loaded) return;
  FreeSkeletonsAndFigures();
  FreeBodies();
  FreeParts();
  loaded = 0;
}

// Bodies and parts are kept and the file is not read again. Pointers into the old figures or
// skeletons are invalid afterwards.
void Rebuild() {
  if (!loaded) return;
  FreeSkeletonsAndFigures();
  BuildSkeletonsAndFigures();
}

int FindFirstFigure(int body) {
  if (!loaded) return 0;
  for (int i = 0; i < figureCount; ++i)
    if ((figures[i].kind & HUMAN_PART_SEATABLE) && figures[i].body == body) return i;
  // One past the last index, so callers must compare with figureCount before using the result.
  return figureCount;
}

int FindLastFigure(int body) {
  if (!loaded) return 0;
  for (int i = figureCount - 1; i >= 1; --i)
    if ((figures[i].kind & HUMAN_PART_SEATABLE) && figures[i].body == body) return i;
  // Also the answer when only figure 0 matches, so 0 does not tell a match from none.
  return 0;
}

int GetFigureBody(int index) {
  // The fallback 2 is also a real body index when the file holds three or more bodies.
  if (!loaded || index < 0 || index >= figureCount) return 2;
  return figures[index].body;
}

}  // namespace HumanModel
