// The world's 16 x 16 map-square grid: the checkpoint count, the bounds of
// the solid objects, the object list of each square for contact queries
// and the list of resting bodies of each square for the physics step.
#include <strings.h>

#include <algorithm>
#include <cstdlib>

#include "base/language_texts.h"
#include "ui/message_list.h"
#include "base/sim_math.h"
#include "gfx/object3d.h"
#include "world/layout_checkpoints.h"
#include "vehicle/physics_body.h"
#include "world/model_object_record.h"
#include "world/start_grid_object_record.h"
#include "world/surface_object_record.h"
#include "world/world.h"
#include "world/world_object.h"

namespace {

// The floor also keeps the cell sizes above zero when the box is empty or inverted, and the cell
// sizes are divisors in the range and pool calculations below.
constexpr Fixed MIN_CELL = 0xA0000;  // 10 m
constexpr int N = WORLD_GRID_SIZE;

// Bounds in 64 bits, so that sums and differences of two Fixed coordinates cannot overflow before
// they are halved or divided.
struct Box {
  int64_t minX, minY, maxX, maxY;
  void Grow(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    minX = std::min(minX, x0), minY = std::min(minY, y0);
    maxX = std::max(maxX, x1), maxY = std::max(maxY, y1);
  }
};

}  // namespace

// Takes the highest checkpoint number on a surface of the current configuration, not the number of
// such surfaces: numbers 1, 3 and 3 give 3. With no matching surface the result is 0.
void World::CountCheckpoints() {
  checkpointCount = 0;
  for (int i = 0; i < objectCount; ++i) {
    if (!objects[i]->IsSurface()) continue;
    const SurfaceObject* s = static_cast<const SurfaceObject*>(objects[i]);
    if (InConfig(s->checkRouteMask)) checkpointCount = std::max<int32_t>(checkpointCount, s->checkpoint);
  }
}

int World::GetCheckpointCount() const {
  return LayoutCheckpoints.checkpointCount != 0 ? LayoutCheckpoints.checkpointCount : checkpointCount;
}

// With all set, every object is done; without it, only those that have no mesh. Pass 0 takes the
// chains and pass 1 the rest.
void World::ComputeObjectBounds(int all) {
  // Cross-sections first: the surfaces are built from their points.
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < objectCount; ++i)
      if ((objects[i]->GetType() == OBJ_CHAIN) == (pass == 0) && (all || !objects[i]->HasMesh()))
        objects[i]->ComputeBounds();
}

// Reads the objects' bounds, so ComputeObjectBounds has to run first, and lays out the grid that
// BuildMapSquares and the body lists then use.
void World::FindStartObjects() {
  lampObjectCount = 0;
  startGrid = nullptr;
  startCount = pitCount = 0;
  std::fill(std::begin(startPlaces), std::end(startPlaces), nullptr);
  std::fill(std::begin(pitPlaces), std::end(pitPlaces), nullptr);
  // The box starts as the point at the origin and only grows, so it contains the origin even when
  // all the ground lies to one side, and a world without ground objects gets an empty box there.
  Box box{0, 0, 0, 0};
  const int directionBit = 1 << (reversed ? 1 : 0);
  for (int i = 0; i < objectCount; ++i) {
    WorldObject* o = objects[i];
    // This comes before the configuration test: ground of every configuration counts towards
    // extent and centre, while start objects must fit the current route and direction.
    if (o->IsGround()) box.Grow(o->minX, o->minY, o->maxX, o->maxY);
    if (!config || !InConfig(o->routeMask) || !(o->directionMask & directionBit)) continue;
    if (o->IsModel()) {
      ClassifyStartObject(static_cast<ModelObject*>(o));
    } else if (o->GetType() == OBJ_START_GRID) {
      if (startGrid)
        AddErrorMessage(TXT_3a_morestgr);
      else
        startGrid = static_cast<StartGrid*>(o);
    }
  }
  extent = static_cast<Fixed>(std::max({std::llabs(box.minX), std::llabs(box.minY), std::llabs(box.maxX),
                                        std::llabs(box.maxY)}));
  centre = {static_cast<Fixed>((box.minX + box.maxX) / 2), static_cast<Fixed>((box.minY + box.maxY) / 2), 0};
  Box grid = box;
  if (config) {
    SetCurrentPaths();
    const TrackPath* p = currentPath;
    if (p && p->nodeCount > 0) {
      Box pathBox{p->nodes[0].centre.x, p->nodes[0].centre.y, p->nodes[0].centre.x, p->nodes[0].centre.y};
      for (int n = 0; n < p->nodeCount; ++n) {
        const PathNode& node = p->nodes[n];
        // The node's lateral axis is (direction y, - direction x).
        const float lx = node.direction[1], ly = -node.direction[0];
        // Each node adds two points, 20 m beyond its outer edges on either side. Offsets are in
        // metres and become 16.16 before they are added to the centre.
        for (float offset : {node.outerLow - 20.0f, node.outerHigh + 20.0f}) {
          int64_t px = int64_t{node.centre.x} + SimRound(lx * offset * 65536.0f);
          int64_t py = int64_t{node.centre.y} + SimRound(ly * offset * 65536.0f);
          pathBox.Grow(px, py, px, py);
        }
      }
      // The grid covers only the part of the ground box near the path. If the two boxes do not
      // meet, the differences below turn negative and the minimum cell size takes over.
      grid = {std::max(box.minX, pathBox.minX), std::max(box.minY, pathBox.minY), std::min(box.maxX, pathBox.maxX),
              std::min(box.maxY, pathBox.maxY)};
    }
  } else {
    currentPath = pathWithNodes = rubberPath = drivingPath = nullptr;
  }
  // A 3200 m wide box gives 200 m cells. A 100 m one would give 6.25 m, so the 10 m minimum
  // applies and the grid reaches 160 m, past the box; its far edges are therefore worked out again
  // from the cell size.
  cellWidth = static_cast<Fixed>(std::max<int64_t>((grid.maxX - grid.minX) / N, MIN_CELL));
  cellHeight = static_cast<Fixed>(std::max<int64_t>((grid.maxY - grid.minY) / N, MIN_CELL));
  gridMinX = static_cast<Fixed>(grid.minX);
  gridMinY = static_cast<Fixed>(grid.minY);
  gridMaxX = gridMinX + N * cellWidth;
  gridMaxY = gridMinY + N * cellHeight;
  // The second and third lamps show what the first shows.
  for (int k = 1; k < 3; ++k) {
    lamps[k].unlit = lamps[0].unlit;
    lamps[k].lit = lamps[0].lit;
  }
}

// Sorts one model into the lamps, the pit places or the start places. The lamp test comes first
// and returns, so a lamp with a model is not also taken as a place.
void World::ClassifyStartObject(ModelObject* m) {
  if ((m->flags & MF_START_LAMP) && m->modelIndex >= 0) {
    if (lampObjectCount >= 16) return;
    lampObjects[lampObjectCount++] = m;
    // The first lamp's 3D object names the colours the four lamps drive.
    if (lampObjectCount != 1 || m->modelIndex >= duplicatorCount) return;
    const Duplicator& d = duplicators[m->modelIndex];
    if (d.kind != 0 || !d.object) return;
    static const char* const names[4] = {"l_red1", "l_red2", "l_red3", "l_green"};
    ColourTable& table = d.object->colours;
    for (int k = 0; k < 4; ++k)
      for (int e = 0; e < table.rows * table.slots; ++e) {
        ColourTableEntry& entry = table.entries[e];
        // The comparison ignores case and is limited to the size of the name field, so a name that
        // fills the field without a terminator is not read past its end.
        if (strncasecmp(entry.name, names[k], sizeof entry.name) != 0) continue;
        // The target points into the object's own colour table, so it holds only as long as that
        // table does. The colour found there is kept as the unlit one.
        lamps[k].target = &entry.colour;
        lamps[k].unlit = entry.colour;
        break;
      }
    return;
  }
  // Place numbers count from 1 and the arrays from 0, so number 1 goes into slot 0; a number
  // outside the range is ignored.
  if (!(m->flags & MF_PLACE) || m->placeNumber < 1 || m->placeNumber > WORLD_MAX_PLACES) return;
  if (m->flags & MF_PIT) {
    if (pitCount < WORLD_MAX_PLACES) {
      pitPlaces[m->placeNumber - 1] = m;
      ++pitCount;
    }
  } else if (startCount < WORLD_MAX_PLACES) {
    startPlaces[m->placeNumber - 1] = m;
    ++startCount;
  }
}

// Works in two passes: the first counts the objects of each square, the second fills one shared
// array in the same order. A square's objects are the objectCount entries from firstEntry on. Both
// passes must use the same two tests, or the entries would run past the array or into the next
// square's.
void World::BuildMapSquares() {
  delete[] squareObjects;
  squareObjects = nullptr;
  auto overlaps = [this](const WorldObject* o, int i, int j) {
    int64_t x0 = int64_t{gridMinX} + int64_t{i} * cellWidth, y0 = int64_t{gridMinY} + int64_t{j} * cellHeight;
    // The edges are inclusive, so an object that touches the line between two squares is listed in
    // both, and a large one in every square it reaches.
    return o->maxX >= x0 && o->minX <= x0 + cellWidth && o->maxY >= y0 && o->minY <= y0 + cellHeight;
  };
  auto listed = [this](WorldObject* o) { return o->IsGround() && InConfig(o->routeMask); };
  int64_t total = 0;
  for (int j = 0; j < N; ++j)
    for (int i = 0; i < N; ++i) {
      cells[j][i] = GridCell{};
      for (int k = 0; k < objectCount; ++k) cells[j][i].objectCount += listed(objects[k]) && overlaps(objects[k], i, j);
      total += cells[j][i].objectCount;
    }
  if (total == 0) return;
  squareObjects = new WorldObject*[total];
  int32_t next = 0;
  for (int j = 0; j < N; ++j)
    for (int i = 0; i < N; ++i) {
      if (cells[j][i].objectCount) cells[j][i].firstEntry = next;
      for (int k = 0; k < objectCount; ++k)
        if (listed(objects[k]) && overlaps(objects[k], i, j)) squareObjects[next++] = objects[k];
    }
}

// Gives the inclusive range of squares under the square box around a circle. With 10 m cells from
// 0, a centre at 25 m and a radius of 10 m give columns 1 to 3. When it returns 0 the outputs are
// left unset.
int World::GetMapSquareRange(int32_t* x0, int32_t* x1, int32_t* y0, int32_t* y1, Fixed cx, Fixed cy,
                             Fixed r) const {
  if (cellWidth <= 0 || cellHeight <= 0) return 0;
  // The division rounds towards zero, so a circle that ends less than one cell short of the low
  // edge still counts as reaching the first column.
  int64_t i0 = (int64_t{cx} - r - gridMinX) / cellWidth, i1 = (int64_t{cx} + r - gridMinX) / cellWidth;
  int64_t j0 = (int64_t{cy} - r - gridMinY) / cellHeight, j1 = (int64_t{cy} + r - gridMinY) / cellHeight;
  if (i0 > N - 1 || i1 < 0 || j0 > N - 1 || j1 < 0) return 0;
  auto clamp = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, N - 1)); };
  *x0 = clamp(i0), *x1 = clamp(i1), *y0 = clamp(j0), *y1 = clamp(j1);
  return 1;
}

// Adding an object twice is harmless: squares that already list it are passed over, and only newly
// reached ones take a node.
void World::AddBodyToMapSquares(ModelObject* object) {
  if (!object || !object->body) return;
  const PhysicsBody* body = object->body;
  int32_t x0, x1, y0, y1;
  if (!GetMapSquareRange(&x0, &x1, &y0, &y1, body->position.x, body->position.y,
                         SimRound(body->radius * 65536.0f)))
    return;
  for (int32_t j = y0; j <= y1; ++j)
    for (int32_t i = x0; i <= x1; ++i) {
      bool present = false;
      for (BodyNode* n = bodyHeads[j][i]; n && !present; n = n->next) present = n->body == object;
      if (present) continue;
      BodyNode* node = nullptr;
      // A node is free while its body is null. The search goes once round the pool, starting after
      // the node taken last, which avoids passing over the nodes in use at the front each time.
      for (int32_t k = 0; k < bodyNodeCount && !node; ++k) {
        BodyNode* candidate = &bodyNodes[(nextBodyNode + k) % bodyNodeCount];
        if (!candidate->body) node = candidate;
      }
      // With the pool used up, the object is missing from this square only; the remaining squares
      // are still tried.
      if (!node) {
        AddErrorMessage(TXT_3a_bodynode);
        continue;
      }
      nextBodyNode = static_cast<int32_t>((node - bodyNodes + 1) % bodyNodeCount);
      node->body = object;
      node->next = bodyHeads[j][i];
      bodyHeads[j][i] = node;
    }
}

void World::RemoveBodyFromMapSquares(ModelObject* object) {
  // Every cell is searched, so the object leaves even the cells of a place
  // its body has since left.
  for (int j = 0; j < N; ++j)
    for (int i = 0; i < N; ++i)
      for (BodyNode** link = &bodyHeads[j][i]; *link;) {
        BodyNode* n = *link;
        if (n->body != object) {
          link = &n->next;
          continue;
        }
        *link = n->next;
        // Clearing the body is what returns the node to the pool for AddBodyToMapSquares.
        n->body = nullptr;
        n->next = nullptr;
      }
}

// Replaces the whole list. Entries without a body or outside the grid are left out, so the result
// can be less than count; a count of 0 just empties everything.
int World::ListBodies(ModelObject* const* list, int32_t count) {
  delete[] bodies;
  bodies = nullptr;
  bodyCount = 0;
  delete[] bodyNodes;
  bodyNodes = nullptr;
  bodyNodeCount = nextBodyNode = 0;
  // The heads point into the pool just deleted, so they must be cleared before anything walks
  // them.
  for (auto& row : bodyHeads) std::fill(std::begin(row), std::end(row), nullptr);
  if (count <= 0) return 0;
  bodies = new ModelObject*[count];
  int64_t pool = 0;
  for (int32_t k = 0; k < count; ++k) {
    ModelObject* o = list[k];
    if (!o || !o->body) continue;
    int32_t x0, x1, y0, y1;
    Fixed r = SimRound(o->body->radius * 65536.0f);
    if (!GetMapSquareRange(&x0, &x1, &y0, &y1, o->body->position.x, o->body->position.y, r)) continue;
    bodies[bodyCount++] = o;
    int64_t d = 2 * int64_t{r};
    // A span of length d touches at most d / cell + 2 cells along an axis. A 3 m radius with 10 m
    // cells gives 0 + 2 each way, so 4 nodes.
    pool += (d / cellHeight + 2) * (d / cellWidth + 2);
  }
  pool = std::min<int64_t>(pool, int64_t{WORLD_MAX_OBJECTS} * N * N);
  bodyNodeCount = static_cast<int32_t>(pool);
  bodyNodes = bodyNodeCount ? new BodyNode[bodyNodeCount]() : nullptr;
  for (int32_t k = 0; k < bodyCount; ++k) AddBodyToMapSquares(bodies[k]);
  return bodyCount;
}
