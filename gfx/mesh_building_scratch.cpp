// The steps shared by every build from an Object3D.
#include <cstring>
#include <strings.h>

#include "base/language_texts.h"
#include "base/message_sink.h"
#include "base/sim_math.h"
#include "gfx/mesh_building_local.h"
#include "gfx/skeleton_box.h"

// Gathers an object's triangles into one shared scratch area and turns its surface descriptions
// into texture coordinates. TakeTriangle adds a triangle and finds or makes its vertices through
// links kept in the object's points; FinishPass then settles the normals and texture coordinates
// of the vertices added from a given index on. The links are indices into the scratch area, so
// they have to be reset whenever it starts over. The remaining helpers set up a node and pick
// usable levels and colour rows.
BuildScratch Scratch;

namespace {

constexpr int TAKE_TRIANGLE_LIMIT = BUILD_SCRATCH_SIZE - 1;  // 4351
// The gap below the buffer's end leaves room for the three vertices one triangle can add: from
// 4346, the highest count let through, they bring it to 4349.
constexpr int TAKE_VERTEX_LIMIT = BUILD_SCRATCH_SIZE - 5;    // 4347

// The affine maps of the eight surface orientations: u = a pu + b pv + e,
// v = c pu + d pv + f, as (a, b, c, d, e, f).
constexpr float ORIENTATIONS[8][6] = {
    {1, 0, 0, 1, 0, 0},  {0, 1, -1, 0, 0, 1}, {-1, 0, 0, -1, 1, 1}, {0, -1, 1, 0, 1, 0},
    {-1, 0, 0, 1, 1, 0}, {0, 1, 1, 0, 0, 0},  {1, 0, 0, -1, 0, 1},  {0, -1, -1, 0, 1, 1},
};

float Clamp01(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }

int NewVertex(const BuildInputs& in, const ObjectPoint& point, int side, const ColourTableEntry* entry, int slot) {
  const int k = Scratch.vertexCount++;
  ScratchVertex* s = &Scratch.vertices[k];
  std::memset(s, 0, sizeof *s);
  s->next = NO_LINK;
  s->head = static_cast<uint32_t>(k);
  s->v.colour = &entry->colour;
  s->v.slot = static_cast<uint8_t>(slot & 0xFF);
  s->v.mirrored = static_cast<uint8_t>(side);
  s->source = point.position;
  // Negating in unsigned arithmetic wraps for the lowest 32-bit value, where a signed minus would
  // be undefined.
  if (side) s->source.x = static_cast<int32_t>(0u - static_cast<uint32_t>(s->source.x));
  if (in.boxes) {
    const SkeletonBox& box = in.boxes[point.part];
    int bone = box.firstBody;
    // For a box flagged as mirrored the twin side uses the next bone: firstBody 6 gives bone 7.
    if (side && (box.flags & SKELETON_BOX_MIRRORED)) ++bone;
    s->v.bone = static_cast<uint8_t>(bone);
    // Stored relative to the bone, so that moving the vertex by that bone's transform brings it
    // back to its source position.
    ApplyInverseTransform(&in.bones[bone], &s->source, &s->v.position);
  } else {
    s->v.bone = 0;
    s->v.position = {fixmul(s->source.x, in.xScale), fixmul(s->source.y, in.yzScale), fixmul(s->source.z, in.yzScale)};
  }
  return k;
}

// Model-space position of a scratch vertex (skeleton vertices taken back
// through their bone, which gives the source position).
const FixedVec& ModelPosition(const BuildInputs& in, const ScratchVertex& s) {
  return in.boxes ? s.source : s.v.position;
}

}  // namespace

int ClampColourRow(const Object3D* object, int row) {
  // With 4 rows, row 9 becomes 3 and row -2 becomes 0. Without rows the result is still 0, so
  // ColourRow tests for that case first.
  if (row >= object->colours.rows) row = object->colours.rows - 1;
  return row < 0 ? 0 : row;
}

const ColourTableEntry* ColourRow(const Object3D* object, int row) {
  if (!object->colours.entries || object->colours.rows == 0) return nullptr;
  return &object->colours.entries[ClampColourRow(object, row) * object->colours.slots];
}

void ResetPointLinks(Object3D* object) {
  for (int i = 0; i < object->pointCount; ++i) {
    object->points[i].used = NO_LINK;
    object->points[i].twinLink = NO_LINK;
  }
}

bool CornersLocal(const ObjectTriangle& t) {
  return !((t.corners[0] | t.corners[1] | t.corners[2]) & CORNER_PARENT);
}

void TakeTriangle(const BuildInputs& in, const ObjectTriangle& t, bool mirroredPass) {
  if (Scratch.triangleCount >= TAKE_TRIANGLE_LIMIT || Scratch.vertexCount >= TAKE_VERTEX_LIMIT) return;
  if (!in.row || t.colourSlot >= in.object->colours.slots) return;
  // All corners are checked before a vertex is made, so a refused triangle leaves nothing behind
  // in the scratch area.
  for (uint16_t ref : t.corners)
    if ((ref & CORNER_INDEX_MASK) >= in.object->pointCount) return;  // read objects never hold these
  const ColourTableEntry* entry = &in.row[t.colourSlot];
  // Mirroring x turns a triangle inside out; taking the corners backwards in the mirrored pass
  // restores its facing.
  static const int ORDER[2][3] = {{0, 1, 2}, {2, 1, 0}};
  int visited[3];
  for (int n = 0; n < 3; ++n) {
    const uint16_t ref = t.corners[ORDER[mirroredPass][n]];
    ObjectPoint& point = in.object->points[ref & CORNER_INDEX_MASK];
    const int side = ((ref & CORNER_TWIN) || mirroredPass) ? 1 : 0;
    uint16_t& link = side ? point.twinLink : point.used;
    int k;
    if (link == NO_LINK) {
      k = NewVertex(in, point, side, entry, t.colourSlot);
      link = static_cast<uint16_t>(k);
      // A point on the mirror plane is its own twin. Sharing one vertex between both links joins
      // the two halves there, and its normal gathers triangles from both sides.
      if (point.flags & POINT_ON_MIRROR) point.used = point.twinLink = static_cast<uint16_t>(k);
    } else if (in.firstOfChain) {
      k = link;
    } else {
      k = link;
      // Colours are compared by address, so two slots holding equal values still get separate
      // vertices. If the chain ends without a match, a new vertex is linked on, with the chain's
      // first vertex as its head.
      while (Scratch.vertices[k].v.colour != &entry->colour) {
        if (Scratch.vertices[k].next == NO_LINK) {
          const int head = static_cast<int>(Scratch.vertices[k].head);
          const int made = NewVertex(in, point, side, entry, t.colourSlot);
          Scratch.vertices[made].head = static_cast<uint32_t>(head);
          Scratch.vertices[k].next = static_cast<uint32_t>(made);
          k = made;
          break;
        }
        k = static_cast<int>(Scratch.vertices[k].next);
      }
    }
    visited[n] = k;
  }
  MeshTriangle* out = &Scratch.triangles[Scratch.triangleCount++];
  out->v[0] = visited[2];
  out->v[1] = visited[1];
  out->v[2] = visited[0];
  out->key = &entry->colour;
  const FixedVec& p0 = ModelPosition(in, Scratch.vertices[visited[0]]);
  const FixedVec& p1 = ModelPosition(in, Scratch.vertices[visited[1]]);
  const FixedVec& p2 = ModelPosition(in, Scratch.vertices[visited[2]]);
  const float k = 1.0f / 65536.0f;
  // Widened to 64 bits first, as the difference of two 32-bit coordinates can overflow.
  auto metres = [k](int32_t to, int32_t from) { return static_cast<float>(int64_t{to} - from) * k; };
  const float ax = metres(p1.x, p0.x), ay = metres(p1.y, p0.y), az = metres(p1.z, p0.z);
  const float bx = metres(p2.x, p0.x), by = metres(p2.y, p0.y), bz = metres(p2.z, p0.z);
  const float nx = ay * bz - az * by;
  const float ny = az * bx - ax * bz;
  const float nz = ax * by - ay * bx;
  const float length = SimSqrt(nx * nx + ny * ny + nz * nz);
  // A degenerate triangle gets the zero normal, which also hides it.
  if (length > 0.0f) {
    const float s = 65536.0f / length;
    out->normal = {SimRound(nx * s), SimRound(ny * s), SimRound(nz * s)};
  } else {
    out->normal = {0, 0, 0};
  }
  for (int n = 0; n < 3; ++n) {
    FixedVec* sum = &Scratch.vertices[visited[n]].v.normal;
    sum->x += out->normal.x;
    sum->y += out->normal.y;
    sum->z += out->normal.z;
  }
}

void FinishPass(const BuildInputs& in, int first, const TextureMapping* mapping, const SurfaceEntry* surface) {
  for (int k = first; k < Scratch.vertexCount; ++k) {
    ScratchVertex* s = &Scratch.vertices[k];
    if (static_cast<int>(s->head) != k) continue;
    NormaliseVec(&s->v.normal);  // a zero sum stays zero
    if (in.boxes) {
      // The transpose of a rotation is its inverse, so this takes the model-space normal into the
      // bone's frame, where the position already is.
      const FixedMatrix& m = in.bones[s->v.bone].matrix;
      FixedMatrix transposed;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) transposed.m[3 * i + j] = m.m[3 * j + i];
      FixedVec n = s->v.normal;
      MulMatrixVec(&transposed, &n, &s->v.normal);
    }
  }
  for (int k = first; k < Scratch.vertexCount; ++k) {
    ScratchVertex* s = &Scratch.vertices[k];
    if (static_cast<int>(s->head) != k) s->v.normal = Scratch.vertices[s->head].v.normal;
    // The source position is used, not the scaled one, so the scales of a build do not shift the
    // texture.
    if (mapping && surface) MapTexture(&s->source, mapping, surface, &s->v.u, &s->v.v);
  }
}

void MapTexture(const FixedVec* p, const TextureMapping* m, const SurfaceEntry* s, float* u, float* v) {
  float ps = 0.0f;
  float pt = 0.0f;
  const float x = static_cast<float>(p->x), y = static_cast<float>(p->y), z = static_cast<float>(p->z);
  switch (m->kind) {
    case 1: ps = -x; pt = z; break;
    case 2: ps = x; pt = z; break;
    case 3: ps = y; pt = z; break;
    case 4: ps = -y; pt = z; break;
    case 5: ps = x; pt = y; break;
    case 6: ps = -x; pt = y; break;
    default: break;
  }
  float pu = 0.0f;
  float pv = 0.0f;
  if (m->sMax != m->sMin) {
    const float range = static_cast<float>(m->sMax) - static_cast<float>(m->sMin);
    // With sMin 0, sMax 131072, scaleU 32 and offsetU 16, a ps of 65536 gives 0.5 * 0.5 + 0.25 =
    // 0.5. Points beyond the range are held at its edge. An empty range skips the division and
    // leaves 0.
    pu = Clamp01((ps - static_cast<float>(m->sMin)) / range) * (s->scaleU / 64.0f) + s->offsetU / 64.0f;
  }
  if (m->tMax != m->tMin) {
    const float range = static_cast<float>(m->tMax) - static_cast<float>(m->tMin);
    pv = 1.0f - (Clamp01((pt - static_cast<float>(m->tMin)) / range) * (s->scaleV / 64.0f) + s->offsetV / 64.0f);
  }
  // Orientation 1 turns (0.25, 0.5) into u = 0.5 and v = 1 - 0.25 = 0.75. The mask keeps the index
  // within the eight rows.
  const float* o = ORIENTATIONS[s->orientation & 7];
  *u = o[0] * pu + o[1] * pv + o[4];
  *v = o[2] * pu + o[3] * pv + o[5];
}

const char* SurfaceTextureName(const Object3D* object, const SurfaceEntry* s, char out[17]) {
  // A name that fills all 16 bytes has no terminator of its own; the 17th byte, cleared here,
  // supplies it.
  std::memset(out, 0, 17);
  if (s->texture < object->textures.count) std::memcpy(out, object->textures.items[s->texture].name, 16);
  return out;
}

void NoteAlphaKind(MeshNode* node, const char* name) {
  const size_t length = std::strlen(name);
  // The suffix needs something before it: a name that is just ALPHA sets no flag.
  if (length <= 5) return;
  if (strcasecmp(name + length - 5, "ALPHA") == 0) node->alphaBlend = 1;
  if (strcasecmp(name + length - 5, "ATEST") == 0) node->alphaTest = 1;
}

void WarnMixedAlpha(const MeshNode* node) {
  if (node->alphaBlend && node->alphaTest) Report(TXT_3a_alphaats, REPORT_ERROR);
}

void SetUpNode(Object3D* object, MeshNode* node, int level) {
  node->type = object->type;
  node->alphaBlend = 0;
  node->alphaTest = 0;
  RotationZXY(&node->transform.matrix, static_cast<uint16_t>(object->angleZ), static_cast<uint16_t>(object->angleX),
              static_cast<uint16_t>(object->angleY));
  node->transform.position = object->centre;
  const int l = level < 0 ? 0 : (level >= OBJECT3D_MAX_LODS ? OBJECT3D_MAX_LODS - 1 : level);
  node->farDistance = object->lodDistance[l];
  // A level begins where the one before it ends: level 2 spans lodDistance[1] to lodDistance[2],
  // and level 0 starts at 0.
  node->nearDistance = l > 0 ? object->lodDistance[l - 1] : 0;
  object->builtMesh = node;
}

int ChildLevel(const Object3D* child, int level) {
  if (child->shareLod) return level;
  // For a child with 2 levels, level 3 becomes 1; a child without levels gets 0.
  int l = level < child->lodCount - 1 ? level : child->lodCount - 1;
  return l < 0 ? 0 : l;
}

int ChildRow(const Object3D* child, int row) {
  int r = row < child->colours.rows - 1 ? row : child->colours.rows - 1;
  return r < 0 ? 0 : r;
}
