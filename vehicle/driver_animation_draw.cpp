// Drawing a seated person: the seam the car drawing calls.
#include "gfx/mesh_object.h"
#include "vehicle/helmet.h"
#include "vehicle/human_model.h"

void DrawOccupant(const OccupantPose* pose, int level, const FixedTransform* view, const Helmet* helmet) {
  if (!pose || !pose->figure || !pose->bones || level < 0 || level >= HUMAN_FIGURE_LODS) return;
  MeshObject* mesh = pose->figure->meshes[level];
  if (mesh) mesh->DrawSkinned(view, pose->bones, pose->boneCount);
  if (!helmet || level >= HELMET_MESH_LODS || !helmet->meshes[level]) return;
  if (!(HumanModel::skeletons[pose->figure->body].word0 & SKELETON_WEARS_HELMET)) return;
  FixedTransform head;
  ComposeTransforms(view, &pose->bones[0], &head);
  // Half a turn about z: the first two columns negated.
  for (int row = 0; row < 3; ++row) {
    head.matrix.m[3 * row] = -head.matrix.m[3 * row];
    head.matrix.m[3 * row + 1] = -head.matrix.m[3 * row + 1];
  }
  const FixedTransform identity{{{65536, 0, 0, 0, 65536, 0, 0, 0, 65536}}, {0, 0, 0}};
  helmet->meshes[level]->transform = head;
  helmet->meshes[level]->Draw(0, 1, &identity);
}
