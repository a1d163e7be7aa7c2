// The human model: every person the program draws (the drivers and
// passengers in the cars, the spectators of the world's crowd objects). It
// is one global, read once at start-up (with graphics) from
// "data\hmn\hmn.hmn" (format "KVHSYS").
//
// The file holds body parts (3D objects whose points are tied to the boxes
// of a body) and bodies (articulated skeletons of boxes joined by joints,
// with animations and crowd poses). From them the model builds one
// Skeleton of BoxBody rigid bodies per body and one HumanFigure (skinned
// meshes at four levels of detail) per part and colour row.
//
// File, little-endian, after the common header (versions up to 247, v):
//   s32 partCount; per part s32 kind (3 when v < 230), s32 body, f32 height,
//     then a standalone Object3D record of version v with its children;
//   s32 bodyCount; per body f32 density, s32 boxCount and that many 44-byte
//     boxes, s32 jointCount and that many 48-byte joints, and only when
//     v > 120: s32 animation count (at most 18) and the animations, s32
//     crowd pose count and the crowd poses, all at the body's bone count
//     (its boxes plus its mirrored boxes).
#pragma once
#include <cstdint>

#include "vehicle/animation.h"
#include "vehicle/physics_skeleton.h"
#include "gfx/skeleton_box.h"
#include "vehicle/skeleton_joint.h"

struct Object3D;
struct MeshObject;
struct Screen;

constexpr int HUMAN_MODEL_MAX_VERSION = 247;
constexpr int HUMAN_ANIM_SLOTS = 18;
constexpr int HUMAN_FIGURE_LODS = 4;

// Part kinds.
constexpr int32_t HUMAN_PART_SEATABLE = 0x1;  // the figure can sit in a car
constexpr int32_t HUMAN_PART_CROWD = 0x2;     // it can stand in a crowd

// Limits of what a file may hold; a larger count is refused.
constexpr int HUMAN_MAX_PARTS = 64;
constexpr int HUMAN_MAX_BODIES = 16;
constexpr int HUMAN_MAX_BOXES = 64;       // bones: at most 128, below the 256 of a vertex's bone byte
constexpr int HUMAN_MAX_JOINTS = 128;
constexpr int HUMAN_MAX_CROWD_POSES = 64;

// Index of the male and the female body.
constexpr int HUMAN_BODY_MALE = 0;
constexpr int HUMAN_BODY_FEMALE = 1;

struct HumanPart {
  int32_t kind;        // HUMAN_PART_SEATABLE, HUMAN_PART_CROWD
  int32_t body;        // the HumanBody whose skeleton moves the part
  float height;        // m, used by the crowd placement
  Object3D* object;    // owned; each point's part byte is a box of the body; colour rows are the variants
};

struct HumanBody {
  float density;          // kg/m^3 (1000 before reading)
  int32_t boxCount;
  int32_t jointCount;
  int32_t crowdPoseCount;
  SkeletonBox* boxes;     // boxCount, new[]
  SkeletonJoint* joints;  // jointCount, new[]
  Anim anims[HUMAN_ANIM_SLOTS];
  CrowdPose* crowdPoses;  // crowdPoseCount, new[]

  // Boxes plus mirrored boxes: the bodies of its skeleton.
  int BoneCount() const;
};

struct HumanFigure {
  int32_t kind;         // the part's kind
  int32_t body;         // the part's body index
  float height;         // the part's, m
  Object3D* object;     // the part's object (not owned)
  MeshObject* meshes[HUMAN_FIGURE_LODS];  // level of detail 0 to 3, owned
};

namespace HumanModel {

extern int32_t loaded;
extern int32_t bodyCount;
extern int32_t partCount;
extern int32_t figureCount;
extern HumanBody* bodies;      // bodyCount
extern Skeleton* skeletons;    // bodyCount, one per body
extern HumanPart* parts;       // partCount
extern HumanFigure* figures;   // figureCount

// Does nothing when already loaded. Reads "data\hmn\hmn.hmn"; when the
// open fails (missing file, wrong magic, version above 247: reported on the
// screen when one is given) nothing is built and the model stays unloaded.
// A file whose counts, body or box indices, point part bytes, animation
// counts or frame counts are out of range, or that is cut short, is refused
// as a whole with "Human model file is damaged :" and the path on the
// message list, and the model stays unloaded. Otherwise builds skeletons
// and figures and sets loaded. Returns loaded.
int Load(Screen* screen = nullptr);

// Reads the model from a path (Load's work, for any path).
int LoadFrom(Screen* screen, const char* path);

// When loaded: frees skeletons and figures, then the bodies (boxes,
// joints, animations, crowd poses), then the parts (objects); clears loaded.
void Unload();

// When loaded: frees the skeletons and figures and builds them again.
void Rebuild();

// The first figure whose kind has HUMAN_PART_SEATABLE and whose body is the
// argument; figureCount when none; 0 when not loaded.
int FindFirstFigure(int body);

// The same search from the last figure down to figure 1 (figure 0 is never
// tested); 0 when none is found or the model is not loaded.
int FindLastFigure(int body);

// The figure's body; 2 when not loaded or the index is outside
// 0..figureCount - 1.
int GetFigureBody(int index);

}  // namespace HumanModel

// The skeleton of a body (built in the body's order): one BoxBody per box
// and one more per mirrored box, one SkeletonLink per joint and one more
// per mirrored joint, placed at rest. Sets each box's firstBody. The
// skeleton's word0 gets SKELETON_WEARS_HELMET when seatable is non-zero.
void BuildSkeleton(HumanBody* body, Skeleton* skeleton, int seatable);
