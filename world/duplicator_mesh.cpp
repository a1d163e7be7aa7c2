// The model table's meshes: each entry's model built once at its scale,
// drawn for the model objects that a hit has set moving.
#include "gfx/camera.h"
#include "gfx/mesh_building.h"
#include "gfx/mesh_object.h"
#include "gfx/object3d.h"
#include "vehicle/physics_body.h"
#include "world/pot.h"
#include "world/model_object_record.h"
#include "world/pot_placement.h"
#include "world/world.h"

void Duplicator::BuildMesh() {
  if (!object && !pot) return;
  MeshObject* built = static_cast<MeshObject*>(mesh);
  if (!built) built = new MeshObject;
  const Fixed s = static_cast<Fixed>(scale * 65536.0f + 0.5f);
  if (kind == 0 && object) {
    DestroyMeshTree(built);
    built->Reset();
    LoadObject3DMaterials(object, 0, 0, 0, 0);
    BuildMeshObject(object, built, nullptr, 0, 1, 0, nullptr, nullptr, s, s, 0);
  } else if (kind == 1 && pot) {
    const PotPlacement place = {static_cast<uint16_t>(pot->potCount < 6 ? 6 : pot->potCount), 1, 1};
    pot->BuildMesh(built, &place, scale);
  }
  mesh = built;
}

void Duplicator::Free() {
  delete static_cast<MeshObject*>(mesh);
  mesh = nullptr;
  delete object;
  object = nullptr;
  delete pot;
  pot = nullptr;
}

void ModelObject::DrawBody() {
  Duplicator* entry = CurrentWorld && modelIndex >= 0 && modelIndex < CurrentWorld->duplicatorCount
                          ? &CurrentWorld->duplicators[modelIndex]
                          : nullptr;
  if (!body || !entry || !CurrentView) return;
  if (!entry->mesh) entry->BuildMesh();
  MeshObject* mesh = static_cast<MeshObject*>(entry->mesh);
  if (!mesh) return;
  // The body turns about its centre of mass: the mesh's origin lies at the
  // body position minus the orientation times that centre.
  FixedMatrix r;
  FloatToFixedMatrix(&body->orientation, &r);
  const FixedVec c = {static_cast<Fixed>(body->centre.x * 65536.0f), static_cast<Fixed>(body->centre.y * 65536.0f),
                      static_cast<Fixed>(body->centre.z * 65536.0f)};
  FixedVec turned, origin, relative;
  MulMatrixVec(&r, &c, &turned);
  SubVec(&body->position, &turned, &origin);
  SubVec(&origin, &CurrentView->position, &relative);
  FixedTransform view;
  MulMatrix(&CameraAxes, &r, &view.matrix);
  MulMatrixVec(&CameraAxes, &relative, &view.position);
  mesh->Draw(0, 1, &view);
}
