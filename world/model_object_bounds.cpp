// Where a model object's entry of the model table stands: the placement
// transform, the levels of detail and the bounding sphere.
#include <algorithm>
#include <cmath>

#include "base/sim_math.h"
#include "gfx/mesh_building.h"
#include "gfx/object3d.h"
#include "world/pot.h"
#include "world/model_object_record.h"
#include "world/world.h"

namespace {

// Radians to the 16-bit angle units of the rotation tables (truncating). An
// angle beyond the range of int, or not a number, turns as 0.
int AngleUnits(float radians) {
  // Half a turn, 3.14159 radians, comes to 32766 after truncation, just under half of 65536.
  const float units = radians * 10430.0f;
  // The limit is the largest float below 2^31. The negated test also catches NaN, which fails the
  // comparison; casting either to int would be undefined.
  if (!(std::fabs(units) <= 2147483520.0f)) return 0;
  return static_cast<int>(units);
}

}  // namespace

const Duplicator* ModelObject::GetModelEntry() const {
  if (modelIndex < 0 || !CurrentWorld || modelIndex >= CurrentWorld->duplicatorCount) return nullptr;
  return &CurrentWorld->duplicators[modelIndex];
}

void ModelObject::GetPlacement(FixedTransform* out) const {
  RotationZXY(&out->matrix, AngleUnits(heading), AngleUnits(pitch), AngleUnits(roll));
  const Duplicator* entry = GetModelEntry();
  const float scale = entry ? entry->scale : 1.0f;
  // The scale goes into the matrix only: the position stays in world metres, and the matrix is no
  // longer a pure rotation.
  for (Fixed& e : out->matrix.m) e = static_cast<Fixed>(std::lround(static_cast<float>(e) * scale));
  out->position = {x, y, static_cast<Fixed>(std::lround(height * 65536.0f))};
}

int ModelObject::GetBuildKind() const {
  const Duplicator* entry = GetModelEntry();
  if (entry && entry->kind == 0 && entry->object) return 2;
  if (entry && entry->kind == 1 && entry->pot) return 1;
  return 3;
}

void ModelObject::ComputeBounds() {
  BoundsAtPosition();
  centre = {x, y, static_cast<Fixed>(std::lround(height * 65536.0f))};
  // Runs before the entry check so that a missing entry also clears the model and profile taken
  // earlier.
  TakeBodyValues();
  const Duplicator* entry = GetModelEntry();
  if (!entry) {
    radius = 0;
    return;
  }
  FixedTransform placement;
  GetPlacement(&placement);
  FixedVec localCentre = {0, 0, 0};
  float localRadius = 0.0f;  // metres
  if (entry->kind == 0 && entry->object) {
    Object3D* o = entry->object;
    lodCount = std::min<int>(o->lodCount, MESH_MAX_LODS);
    for (int i = 0; i < lodCount; ++i) lods[i].distance = o->lodDistance[i];
    Fixed r = 0;
    ComputeObject3DBounds(o, &localCentre, &r);
    localRadius = r / 65536.0f;
  } else if (entry->kind == 1 && entry->pot) {
    Pot* p = entry->pot;
    // Raises the count in the shared profile itself, so other objects placed from the same entry
    // see the minimum too.
    if (p->potCount < 6) p->potCount = 6;
    const Fixed distance = static_cast<Fixed>(std::lround(p->potRadius * 65536.0f));
    lodCount = 0;
    auto addLevel = [this](Fixed d, int rings, int16_t finest) {
      LodEntry& l = lods[lodCount++];
      l.distance = d;
      l.rings = static_cast<int16_t>(rings);
      l.marks[0] = finest;
      l.marks[1] = 1;
    };
    addLevel(distance, p->potCount, 1);
    // From 14 rings the half is at least 7; with 13 it would be 6, no finer than the last level.
    if (p->potCount >= 14) addLevel(2 * distance, p->potCount / 2, 0);
    addLevel(4096 * 65536, 6, 0);
    if (p->count > 0) {
      float low = p->points[0].y, high = p->points[0].y;
      for (int i = 1; i < p->count; ++i) low = std::min(low, p->points[i].y), high = std::max(high, p->points[i].y);
      const float mid = (low + high) / 2.0f;
      localCentre = {0, 0, static_cast<Fixed>(std::lround(mid * 65536.0f))};
      // The sphere's centre lies on the axis at mid height, and x counts as distance from the
      // axis: points (1, 0) and (1, 2) give mid 1 and radius about 1.41.
      for (int i = 0; i < p->count; ++i)
        localRadius = std::max(localRadius, SimHypot(p->points[i].x, p->points[i].y - mid));
    }
  }
  // The placement matrix already carries the scale, so the local centre goes in unscaled; the
  // radius bypasses the matrix and is scaled separately.
  ApplyTransform(&placement, &localCentre, &centre);
  radius = static_cast<Fixed>(std::lround(localRadius * entry->scale * 65536.0f));
}
