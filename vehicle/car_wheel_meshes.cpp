// The wheel meshes of a car, one per axle.
#include <strings.h>

#include "base/sim_math.h"
#include "gfx/mesh_building.h"
#include "gfx/mesh_object.h"
#include "vehicle/car.h"

namespace {

// The spoke colour of the car's coloured shape.
const ColourTableEntry* SpokeEntry(const ColourTable& table) {
  const int count = table.rows * table.slots;
  if (!table.entries || count <= 0) return nullptr;
  // The comparison ignores case and stops at the size of the name field, so a name that fills its
  // field is not read past the end.
  for (int i = 0; i < count; ++i)
    if (strncasecmp(table.entries[i].name, "M2spoke", sizeof table.entries[i].name) == 0) return &table.entries[i];
  return &table.entries[0];
}

// Turns a ratio into 16.16 fixed point, where 65536 is 1.0.
Fixed ScaleOf(float ratio) { return SimRound(ratio * 65536.0f); }

}  // namespace

void Car::BuildWheelMeshes() {
  const ColourTableEntry* spoke = colouredShape ? SpokeEntry(colouredShape->colours) : nullptr;
  // The colour goes into the shared wheel object before the loop, so both axles' meshes are built
  // after the change.
  if (spoke && wheelObject.colours.entries && wheelObject.colours.rows * wheelObject.colours.slots > 0)
    wheelObject.colours.entries[0].colour = spoke->colour;
  for (int index = 0; index < 2; ++index) {
    Axle& axle = axles[index];
    delete axle.hubMesh;
    // Cleared at once, since an empty wheel object skips the rest and a stale pointer would be
    // deleted again on the next call.
    axle.hubMesh = nullptr;
    if (wheelObject.pointCount == 0 || wheelObject.triangleCount == 0) continue;
    Fixed xScale = 65536, yzScale = 65536;
    const Axle& front = axles[1];
    // The wheel object fits the front axle; only the rear is stretched, so a 0.25 m tyre behind a
    // 0.20 m one gives 1.25, or 81920.
    if (index == 0 && !(definitionFlags & CARDEF_WHEELS_NOT_RESCALED) && front.tyreWidth > 0.0f &&
        front.tyreRadius > 0.0f) {
      xScale = ScaleOf(axle.tyreWidth / front.tyreWidth);
      yzScale = ScaleOf(axle.tyreRadius / front.tyreRadius);
    }
    axle.hubMesh = new MeshObject;
    LoadObject3DMaterials(&wheelObject, 0, 0, 0, 0);
    BuildMeshObject(&wheelObject, axle.hubMesh, nullptr, 0, 1, 0, nullptr, nullptr, xScale, yzScale, 0);
    if (latheCount > 1) axle.hubMesh->Lathe(latheCount);
  }
}
