// Keyframe animations of the human skeletons: each frame holds one
// FixedTransform per bone (the skeleton's bodies in order). They come from
// "KVANIM" files under "data\move" (a driver's steering and a passenger's
// seated animation, one file per car and body) and from the human model
// file (each body's animation slots and crowd poses).
//
// Anim record, little-endian: s32 animWord, f32 animScale, s32 frameCount,
// then per frame f32 key and one transform per bone (nine 16.16 matrix
// values row by row, then the 16.16 position). The bone count is not
// stored: the reader takes it from the figure's skeleton.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"

struct BinaryFile;
struct ObjectReader;
struct Skeleton;

constexpr int ANIM_MAX_VERSION = 247;
// Most frames one animation may hold; a larger count is refused.
constexpr int ANIM_MAX_FRAMES = 256;
// Bytes of one bone transform in a file.
constexpr int ANIM_TRANSFORM_BYTES = 48;

struct AnimFrame {
  float key = 0.0f;                 // kept from the file
  FixedTransform* pose = nullptr;   // bone count transforms, new[]; owned

  // Frees the pose.
  void Free();
};

struct Anim {
  int32_t animWord = 0;        // kept from the file
  float animScale = 1.0f;      // kept from the file; 1.0 for an empty or built animation
  int32_t frameCount = 0;
  AnimFrame* frames = nullptr; // frameCount frames, new[]; null without frames

  // animScale 1.0, animWord 0, no frames (nothing is freed).
  void Reset();
  // Frees every frame's pose, then the frames, then resets.
  void Free();
  // Reads one record with the bone count in place of the present frames.
  // A frame count below 0 or above ANIM_MAX_FRAMES, a bone count below 1,
  // or a record cut short is refused: 0, and the animation is left empty
  // (reset). A frame count of 0 leaves frames null. 1 on success.
  int Read(ObjectReader* file, int boneCount);
  int Read(BinaryFile* file, int boneCount);
  // A one-frame animation (key 0, animScale 1.0) whose pose is the
  // skeleton's current pose, in place of the present frames.
  void FromSkeleton(const Skeleton* skeleton);
};

// Opens the path as a "KVANIM" file (version up to 247; no messages) and
// reads one Anim at the bone count into the animation. 1 on success; 0 when
// the open failed or the record was refused (the animation is then empty).
int LoadAnim(Anim* anim, const char* path, int boneCount);

// The pose has a second channel and a blend range.
constexpr int32_t CROWD_POSE_BLENDED = 0x4;

// A pose of a crowd member. File form: s32 flags, s32 kindMask, 16-byte
// name, the first Anim; with CROWD_POSE_BLENDED the second Anim, then f32
// rangeMin and rangeMax.
struct CrowdPose {
  int32_t flags = 0;       // CROWD_POSE_BLENDED
  int32_t kindMask = 0;    // bit n: crowd objects of kind n may use the pose
  char name[16] = {};
  Anim first;
  Anim second;             // empty without CROWD_POSE_BLENDED
  float rangeMin = 0.0f;   // 0 without CROWD_POSE_BLENDED
  float rangeMax = 1.0f;   // 1 without CROWD_POSE_BLENDED

  // Reads the record; 0 when a channel is refused (both are then empty).
  int Read(ObjectReader* file, int boneCount);
  // Frees both channels.
  void Free();
};

// The pose of one person in a car: where the figure sits and where each of
// its bones is.
struct HumanFigure;
struct OccupantPose {
  FixedTransform transform;   // the identity when made
  int32_t boneCount;
  FixedTransform* bones;      // boneCount, new[]; owned
  HumanFigure* figure;        // the figure drawn with the pose

  // Identity transform, no bones, no figure.
  void Init();
  // Frees the bones (none left, count 0).
  void Free();
};
