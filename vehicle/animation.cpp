/*
 * Reads keyframe animations and crowd poses from binary files into heap arrays and releases them
 * again. LoadAnim opens a file and passes it to Anim::Read, whose BinaryFile form wraps it in an
 * ObjectReader, so one parser serves both sources; CrowdPose::Read runs that parser for one or two
 * channels. The structs have no destructors, so an owner has to call Free, and a refused record
 * ends in Free itself. Reset and Init drop their pointers without releasing them.
 */
#include "vehicle/animation.h"

#include <cstring>

#include "base/binary_file.h"
#include "gfx/object3d_reader.h"
#include "vehicle/physics_skeleton.h"

namespace {

float ReadF32(ObjectReader* f) {
  const uint32_t bits = static_cast<uint32_t>(f->S32());
  float v;
  static_assert(sizeof v == sizeof bits);
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

void ReadTransformFrom(ObjectReader* f, FixedTransform* t) {
  for (Fixed& e : t->matrix.m) e = f->S32();
  t->position.x = f->S32();
  t->position.y = f->S32();
  t->position.z = f->S32();
}

}  // namespace

void AnimFrame::Free() {
  delete[] pose;
  pose = nullptr;
}

void Anim::Reset() {
  animWord = 0;
  animScale = 1.0f;
  frameCount = 0;
  frames = nullptr;
}

void Anim::Free() {
  // The poses go first, because deleting the frame array would lose the last pointers to them.
  for (int i = 0; i < frameCount && frames; ++i) frames[i].Free();
  delete[] frames;
  Reset();
}

int Anim::Read(ObjectReader* f, int boneCount) {
  Free();
  animWord = f->S32();
  animScale = ReadF32(f);
  const int32_t n = f->S32();
  if (f->failed || n < 0 || n > ANIM_MAX_FRAMES || boneCount < 1) {
    Free();
    return 0;
  }
  if (n == 0) return 1;
  frames = new AnimFrame[n];
  // Setting the count before the poses are read lets Free release a half-read record: frames not
  // yet reached hold a null pose, which delete[] accepts.
  frameCount = n;
  for (int i = 0; i < n && !f->failed; ++i) {
    frames[i].key = ReadF32(f);
    frames[i].pose = new FixedTransform[boneCount];
    for (int b = 0; b < boneCount; ++b) ReadTransformFrom(f, &frames[i].pose[b]);
  }
  if (f->failed) {
    Free();
    return 0;
  }
  return 1;
}

int Anim::Read(BinaryFile* file, int boneCount) {
  ObjectReader reader(file);
  return Read(&reader, boneCount);
}

void Anim::FromSkeleton(const Skeleton* skeleton) {
  Free();
  frames = new AnimFrame[1];
  frameCount = 1;
  frames[0].key = 0.0f;
  frames[0].pose = skeleton->CapturePose();
}

int LoadAnim(Anim* anim, const char* path, int boneCount) {
  BinaryFile f;
  int extra = 0, version = 0;
  OpenBinaryFile(&f, nullptr, path, "KVANIM", &extra, &version, ANIM_MAX_VERSION);
  if (!f.file) {
    anim->Free();
    return 0;
  }
  const int ok = anim->Read(&f, boneCount);
  CloseBinaryFile(&f);
  return ok;
}

int CrowdPose::Read(ObjectReader* f, int boneCount) {
  Free();
  flags = f->S32();
  kindMask = f->S32();
  f->Bytes(name, 16);
  name[15] = 0;
  int ok = first.Read(f, boneCount);
  if (ok && (flags & CROWD_POSE_BLENDED)) {
    ok = second.Read(f, boneCount);
    rangeMin = ReadF32(f);
    rangeMax = ReadF32(f);
  } else {
    rangeMin = 0.0f;
    rangeMax = 1.0f;
  }
  if (!ok || f->failed) {
    Free();
    return 0;
  }
  return 1;
}

void CrowdPose::Free() {
  first.Free();
  second.Free();
}

void OccupantPose::Init() {
  // 65536 is 1.0 in 16.16, so this is the identity rotation at the origin.
  transform = FixedTransform{{{65536, 0, 0, 0, 65536, 0, 0, 0, 65536}}, {0, 0, 0}};
  boneCount = 0;
  bones = nullptr;
  figure = nullptr;
}

void OccupantPose::Free() {
  delete[] bones;
  bones = nullptr;
  boneCount = 0;
}
