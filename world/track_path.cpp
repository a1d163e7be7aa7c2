/*
 * Reads path records from a world file, and reverses node arrays and light maps in place. ReadPath
 * empties the path first, then takes the fields in file order, checking the node and light map
 * counts before allocating for them. A damaged part marks the shared reader as failed, which stops
 * the loops and makes ReadPath free everything at the end.
 */
#include "world/track_path.h"

#include <algorithm>
#include <utility>

#include "base/binary_file.h"
#include "world/world_file_reader.h"

namespace {

// The object lists are read through their own reader, which works on the
// BinaryFile; the world reader's position is the file's, so they share it.
bool ReadIdList(ObjectIdList* list, WorldReader* f, int version) {
  // The count and its entries must all still be in the file.
  int64_t count = f->PeekS32();
  // The count is only peeked, because list->Read reads it again. Adding 1 covers the count's own
  // four bytes: 300 ids need 301 * 4 = 1204 bytes.
  if (count < 0 || !f->CheckCount(count + 1, int64_t{MAX_OBJECT_IDS} + 1, 4) || list->Read(f->file, version) != 1) {
    f->failed = true;
    return false;
  }
  return true;
}

}  // namespace

// Node record: value, centre, direction, four limits, camera, three lists.
constexpr int MIN_NODE_BYTES = 4 + 12 + 12 + 16 + 4 + 12;

void ReadPathNode(PathNode* n, WorldReader* f, int version) {
  n->value = f->S32();
  n->centre.x = f->S32();
  n->centre.y = f->S32();
  n->centre.z = f->S32();
  for (float& d : n->direction) d = f->F32();
  n->outerLow = f->F32();
  n->outerHigh = f->F32();
  n->roadLow = f->F32();
  n->roadHigh = f->F32();
  n->camera = f->S32();
  for (ObjectIdList& l : n->visibilityChanges) ReadIdList(&l, f, version);
  n->ResetSlots();
}

bool ReadPath(TrackPath* p, WorldReader* f, int version) {
  p->Free();
  p->flags = f->S32();
  f->Bytes(p->pathBytes, 4);
  int32_t n = f->S32();
  // A node takes at least 60 bytes, its three lists being empty, so 100 nodes need 6000 bytes left
  // in the file.
  if (!f->CheckCount(n, PATH_MAX_NODES, MIN_NODE_BYTES)) return false;
  p->nodes = n ? new PathNode[n] : nullptr;
  p->nodeCount = n;
  for (int i = 0; i < n && !f->Failed(); ++i) ReadPathNode(&p->nodes[i], f, version);
  for (ObjectIdList& l : p->visibilityBase) ReadIdList(&l, f, version);
  int32_t maps = f->S32();
  if (!f->CheckCount(maps, PATH_MAX_LIGHT_MAPS, 8)) {
    p->Free();
    return false;
  }
  p->lightMaps = maps ? new PathLightMap[maps] : nullptr;
  p->lightMapCount = maps;
  for (int i = 0; i < maps && !f->Failed(); ++i) {
    PathLightMap& m = p->lightMaps[i];
    int32_t w = f->S32();
    int32_t h = f->S32();
    // Each side is checked before the product. A cell takes 12 bytes, 4 for the texel and 8 for
    // the extra value, so a 64 x 32 map needs 24576.
    if (!f->CheckCount(w, LIGHT_MAP_MAX_SIDE, 0) || !f->CheckCount(h, LIGHT_MAP_MAX_SIDE, 0) ||
        !f->CheckCount(int64_t{w} * h, int64_t{LIGHT_MAP_MAX_SIDE} * LIGHT_MAP_MAX_SIDE, 12))
      break;
    m.width = w;
    m.height = h;
    int64_t cells = int64_t{w} * h;
    if (cells > 0) {
      m.texels = new uint32_t[cells];
      m.extra = new uint64_t[cells];
      ReadBytes(f->file, m.texels, static_cast<int>(cells * 4));
      ReadBytes(f->file, m.extra, static_cast<int>(cells * 8));
    }
  }
  if (f->Failed()) {
    p->Free();
    return false;
  }
  return true;
}

void ReversePath(PathNode* nodes, int count) {
  for (int i = 0; i < count / 2; ++i) std::swap(nodes[i], nodes[count - 1 - i]);
  for (int i = 0; i < count; ++i) {
    PathNode& n = nodes[i];
    for (float& d : n.direction) d = -d;
    // Turning round swaps the sides: limits -6 and 4 become -4 and 6, so low stays below high.
    float lo = n.outerLow;
    n.outerLow = -n.outerHigh;
    n.outerHigh = -lo;
    lo = n.roadLow;
    n.roadLow = -n.roadHigh;
    n.roadHigh = -lo;
    n.IdealX = -n.IdealX;
    for (ObjectIdList& l : n.visibilityChanges) l.ReverseMasks();
  }
}

void ReverseLightMap(PathLightMap* m, int r) {
  int64_t n = int64_t{m->width} * m->height;
  if (n <= 0 || !m->texels) return;
  std::reverse(m->texels, m->texels + n);
  std::reverse(m->extra, m->extra + n);
  // In C++ the remainder of a negative r is negative or zero, so n is added: with n = 10, r = -3
  // gives 7.
  int64_t k = ((r % n) + n) % n;
  std::rotate(m->texels, m->texels + k, m->texels + n);
  std::rotate(m->extra, m->extra + k, m->extra + n);
}
