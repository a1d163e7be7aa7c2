// The spectators of a crowd line: placed from the wind's random state when
// the world's crowds are populated, drawn skinned with their own poses.
#include <cmath>
#include <cstring>

#include "base/config.h"
#include "gfx/camera.h"
#include "gfx/mesh_draw_seam.h"
#include "gfx/object3d.h"
#include "vehicle/animation.h"
#include "vehicle/driver_animation.h"
#include "vehicle/human_model.h"
#include "world/crowd_object_record.h"
#include "world/object_camera.h"
#include "world/wind.h"
#include "world/world.h"
#include "world/world_object.h"

namespace {

// The line's heading as a 16-bit angle (1/65536 of a turn), truncated.
int HeadingAngle(float heading) {
  const double a = static_cast<double>(heading) * 10430.0;
  if (!std::isfinite(a) || std::fabs(a) > 2.0e9) return 0;
  return static_cast<int>(a) & 0xFFFF;
}

// The slots of a line: one every CROWD_SLOT_METRES, none for a length
// that is not a positive number.
int SlotCount(float length) {
  if (!(length > 0.0f)) return 0;
  const float slots = length / CROWD_SLOT_METRES;
  return slots >= static_cast<float>(CROWD_MAX_SLOTS) ? CROWD_MAX_SLOTS : static_cast<int>(slots);
}

// A figure usable as a spectator, drawn from the wind seed; -1 when none
// turned up within the search's draws.
int DrawFigure() {
  for (int tries = 0; tries < CROWD_SEARCH_DRAWS; ++tries) {
    const int f = AdvanceWindSeed() % HumanModel::figureCount;
    if (HumanModel::figures[f].kind & HUMAN_PART_CROWD) return f;
  }
  return -1;
}

// A pose of the body for the crowd kind and the value r: plain poses fit
// any value, blended ones only a value inside their range. Null when the
// body has none or none fitted within the search's draws.
const CrowdPose* DrawPose(const HumanBody& body, int crowdKind, float r) {
  if (body.crowdPoseCount <= 0 || crowdKind < 0 || crowdKind > 31) return nullptr;
  for (int tries = 0; tries < CROWD_SEARCH_DRAWS; ++tries) {
    const CrowdPose& p = body.crowdPoses[AdvanceWindSeed() % body.crowdPoseCount];
    if (!((static_cast<uint32_t>(p.kindMask) >> crowdKind) & 1)) continue;
    if (p.flags == 0 || (r > p.rangeMin && r < p.rangeMax)) return &p;
  }
  return nullptr;
}

bool HasFrame(const Anim& a) { return a.frameCount > 0 && a.frames && a.frames[0].pose; }

// The bones of the spectator: the pose's, a blended pose's mix of its two
// key poses at r, or the skeleton's current pose. The skeleton is left as
// it was.
void PoseBones(Skeleton* skeleton, int boneCount, const CrowdPose* pose, float r, OccupantPose* out) {
  out->boneCount = skeleton->boxCount;
  if (pose && boneCount == skeleton->boxCount && HasFrame(pose->first)) {
    if ((pose->flags & CROWD_POSE_BLENDED) && HasFrame(pose->second) && pose->rangeMax > pose->rangeMin) {
      SkeletonPose* kept = skeleton->CapturePose();
      skeleton->BlendPoses(pose->first.frames[0].pose, pose->second.frames[0].pose,
                           (r - pose->rangeMin) / (pose->rangeMax - pose->rangeMin));
      out->bones = skeleton->CapturePose();
      skeleton->SetPose(kept);
      delete[] kept;
    } else {
      out->bones = new FixedTransform[static_cast<size_t>(boneCount)];
      std::memcpy(out->bones, pose->first.frames[0].pose, sizeof(FixedTransform) * static_cast<size_t>(boneCount));
    }
    return;
  }
  out->bones = skeleton->CapturePose();
}

}  // namespace

void CrowdObject::Clear() {
  for (int i = 0; i < spectatorCount; ++i) spectators[i].Free();
  delete[] spectators;
  spectators = nullptr;
  spectatorCount = 0;
}

void CrowdObject::Populate(float density) {
  Clear();
  if (!HumanModel::loaded || HumanModel::figureCount <= 0 || !HumanModel::figures) return;
  const int slots = SlotCount(length);
  if (slots == 0) return;
  const long pct = std::lround(density * 100.0f);
  // Counting pass: the same draws the placing pass sees.
  const uint16_t first = WindSeed;
  int wanted = 0;
  for (int i = 0; i < slots; ++i)
    if (AdvanceWindSeed() % 100 < pct) ++wanted;
  if (wanted == 0) return;
  spectators = new OccupantPose[static_cast<size_t>(wanted)];
  for (int i = 0; i < wanted; ++i) spectators[i].Init();
  WindSeed = first;

  FixedMatrix turn;
  RotationZ(&turn, HeadingAngle(heading));
  const FixedTransform line = {turn, {x, y, 0}};
  const float spacing = length / static_cast<float>(slots);
  for (int i = 0; i < slots && spectatorCount < wanted; ++i) {
    const uint16_t slotDraw = AdvanceWindSeed();
    if (slotDraw % 100 >= pct) continue;
    const float along = static_cast<float>(i) * spacing - length / 2.0f + spacing / 2.0f;
    const float f = (static_cast<float>(i) + 0.5f) / static_cast<float>(slots);
    const float z = startHeight + f * (endHeight - startHeight);
    const float v = startPoseValue + f * (endPoseValue - startPoseValue);
    const int figureIndex = DrawFigure();
    if (figureIndex >= 0) {
      HumanFigure& figure = HumanModel::figures[figureIndex];
      const float size = figure.height + static_cast<float>(static_cast<int>(AdvanceWindSeed() % 201) - 100) * 0.001f;
      const float r = v / size;
      const int body = figure.body;
      const CrowdPose* pose = DrawPose(HumanModel::bodies[body], crowdKind, r);
      OccupantPose& s = spectators[spectatorCount++];
      s.figure = &figure;
      // The figure is modelled at its own height: scaled to the drawn size.
      const float scale = figure.height > 0.0f ? size / figure.height : 1.0f;
      for (int k = 0; k < 9; ++k)
        s.transform.matrix.m[k] = static_cast<Fixed>(std::lround(static_cast<float>(turn.m[k]) * scale));
      const FixedVec local = {static_cast<Fixed>(std::lround(along * 65536.0f)), 0,
                              static_cast<Fixed>(std::lround(z * 65536.0f))};
      ApplyTransform(&line, &local, &s.transform.position);
      PoseBones(&HumanModel::skeletons[body], HumanModel::bodies[body].BoneCount(), pose, r, &s);
    }
    // The figure's own draws leave the slot sequence alone.
    WindSeed = slotDraw;
  }
}

void CrowdObject::Draw() {
  if (spectatorCount == 0 || !CurrentView) return;
  const int clip = TestViewSphere(centre, radius);
  if (clip == VIEW_OUTSIDE) return;
  for (int i = 0; i < spectatorCount; ++i) {
    const OccupantPose& s = spectators[i];
    if (!s.figure || !s.figure->object) continue;
    FixedTransform place;
    place.position = ToCameraSpace(s.transform.position);
    if (clip != 0 && MeshDraw.frustumTestSphere(&place.position, SPECTATOR_RADIUS) == VIEW_OUTSIDE) continue;
    const double d = static_cast<double>(Length3D(place.position.x, place.position.y, place.position.z)) *
                     FovScale / 2.0;
    const Object3D* o = s.figure->object;
    const int levels = o->lodCount < HUMAN_FIGURE_LODS ? o->lodCount : HUMAN_FIGURE_LODS;
    int level = -1;
    for (int l = 0; l < levels; ++l)
      if (static_cast<double>(o->lodDistance[l]) >= d) {
        level = l;
        break;
      }
    if (level < 0) continue;
    MulMatrix(&CameraAxes, &s.transform.matrix, &place.matrix);
    DrawOccupant(&s, level, &place, nullptr);
  }
}

void World::PopulateCrowds() {
  if (!HumanModel::loaded) return;
  for (int i = 0; i < objectCount; ++i)
    if (objects[i]->GetType() == OBJ_CROWD) static_cast<CrowdObject*>(objects[i])->Populate(crowdDensity);
}

void World::ClearCrowds() {
  for (int i = 0; i < objectCount; ++i)
    if (objects[i]->GetType() == OBJ_CROWD) static_cast<CrowdObject*>(objects[i])->Clear();
}
