// Drawing a mesh world object: the level of detail by distance, the piece
// kept within its distance range, the combined meshes' groups marked, and
// transparent objects handed to the depth sort.
#include <algorithm>
#include <cmath>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/language_texts.h"
#include "ui/message_list.h"
#include "gfx/camera.h"
#include "gfx/depth_sort.h"
#include "gfx/engine/mesh.h"
#include "gfx/engine/transforms.h"
#include "gfx/lit_colour.h"
#include "gfx/mesh_piece.h"
#include "world/world.h"
#include "world/world_object_mesh.h"

namespace {

constexpr int FRUSTUM_OUTSIDE = 256;

// The identity as the device's matrix: combined meshes hold world metres.
Matrix4 IdentityMatrix4() {
  Matrix4 m{};
  SetIdentityMatrix(&m);
  return m;
}

}  // namespace

bool LevelLightData::Make(const LevelLighting* level) {
  made = false;
  if (!level || level->b.count <= 0) return false;
  // The builder takes one entry per output vertex and cannot tell how many
  // the file gave: the rest get the ambient light with the sun.
  const size_t room = std::max<size_t>(static_cast<size_t>(level->b.count), BUILDER_MAX_VARIANTS);
  entries.assign(room, BuilderLight{AmbientRed, AmbientGreen, AmbientBlue, 1});
  for (int i = 0; i < level->b.count; ++i) {
    const uint32_t v = level->b.values[i];
    entries[i] = BuilderLight{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                              static_cast<uint8_t>(v >> 24)};
  }
  // C holds the triangle splits: a 16-bit triangle and a 16-bit edge each.
  data.entries = entries.data();
  data.splitCount = level->c.count;
  data.extraVertexRoom = level->cExtra;
  data.splits = reinterpret_cast<const BuilderSplit*>(level->c.values);
  static_assert(sizeof(BuilderSplit) == sizeof(uint32_t));
  made = true;
  return true;
}

LevelLighting* MeshWorldObject::GetLevelLighting(int level) const {
  const World* w = CurrentWorld;
  if (!w || level < 0 || level >= MESH_MAX_LODS || w->scheme < 0 || w->scheme >= lightingCount) return nullptr;
  const SchemeLighting& s = lighting[w->scheme];
  if ((s.flags & 3) != 3 || !s.levels) return nullptr;
  return &s.levels[level];
}

void MeshWorldObject::SetPieceRange(DrawPiece* built, int level) const {
  if (!built || level < 0 || level >= lodCount) return;
  built->words[0] = level > 0 ? static_cast<int32_t>(0.95 * lods[level - 1].distance) : 0;
  built->words[1] = static_cast<int32_t>(1.05 * lods[level].distance);
}

void MeshWorldObject::Draw() {
  if (hidden || !CurrentView) return;
  FixedVec relative, v;
  SubVec(&centre, &CurrentView->position, &relative);
  MulMatrixVec(&CameraAxes, &relative, &v);
  const int clip = FrustumTestSphere(v, radius);
  if (clip == FRUSTUM_OUTSIDE) {
    shadowMask = 0;
    return;
  }
  int distance = 0;
  if (transparent || CfgUseTrackLOD || lods[0].meshIndex < 0) {
    const double length = std::sqrt(static_cast<double>(relative.x) * relative.x +
                                    static_cast<double>(relative.y) * relative.y +
                                    static_cast<double>(relative.z) * relative.z);
    const int64_t beyond = std::max<int64_t>(0, static_cast<int64_t>(length) - radius);
    const int64_t fov = CurrentView->projectionScale > 0 ? CurrentView->projectionScale
                                                         : static_cast<int64_t>(std::lround(FovScale * 65536.0f));
    distance = static_cast<int>(std::min<int64_t>(beyond * fov / 131072, INT32_MAX));
  }
  if (transparent && CurrentWorld) {
    CurrentWorld->QueueTransparent(this, distance);
    return;
  }
  DrawLod(distance, 0, 0, clip);
}

void MeshWorldObject::DrawLod(int distance, int render, int shadowCount, int) {
  const int d = static_cast<int>(std::lround(static_cast<double>(distance) * LodScale));
  int level = -1;
  for (int l = 0; l < lodCount && l < MESH_MAX_LODS; ++l)
    if (lods[l].distance >= d) {
      level = l;
      break;
    }
  World* w = CurrentWorld;
  if (lods[0].meshIndex >= 0 && w && w->combinedCount > 0) {
    if (level >= 0 && lods[level].meshIndex >= 0 && lods[level].meshIndex < w->combinedCount) {
      Mesh* mesh = static_cast<Mesh*>(w->combinedMeshes[lods[level].meshIndex]);
      const int group = lods[level].group;
      if (mesh && group >= 0 && group < mesh->groupCount) {
        if (shadowMask)
          mesh->MarkShadowGroup(group, shadowMask);
        else
          mesh->MarkRenderGroup(group);
        if (render) {
          const Matrix4 world = IdentityMatrix4();
          if (shadowMask)
            mesh->RenderWithShadows(shadowCount, &world, nullptr);
          else
            mesh->Render(&world, nullptr, 1);
        }
      }
    }
    shadowMask = 0;
    return;
  }
  if (piece && (d < piece->words[0] || (piece->words[1] != -1 && d > piece->words[1]))) ReleasePiece();
  if (!piece) {
    if (level >= 0) BuildLod(level, 0);
    if (!piece) {
      // Beyond every level (or nothing to build): an empty piece that
      // lasts until the object comes nearer.
      piece = new DrawPiece;
      if (level >= 0) {
        SetPieceRange(piece, level);
      } else {
        piece->words[0] = lodCount > 0 ? lods[std::min(lodCount, MESH_MAX_LODS) - 1].distance : 0;
        piece->words[1] = -1;
      }
    }
  }
  piece->Draw();
  shadowMask = 0;
}

namespace {

void DrawSortedObject(void* object, int32_t key, int shadowCount) {
  static_cast<MeshWorldObject*>(object)->DrawLod(key, 1, shadowCount, 0);
}

}  // namespace

void World::QueueTransparent(MeshWorldObject* object, int key) {
  DepthSortNode* node = AddDepthSortNode(key);
  if (!node) {
    // The sort is full: the object is drawn at once rather than lost.
    AddErrorMessage(TXT_3a_maxalpha);
    object->DrawLod(key, 1, 0, 0);
    return;
  }
  node->object = object;
  node->draw = DrawSortedObject;
}
