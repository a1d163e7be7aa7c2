// Building FlatMesh trees from 3D objects.
#include <cstddef>
#include <vector>

#include "gfx/flat_mesh.h"
#include "gfx/mesh_building_local.h"
#include "gfx/skeleton_box.h"

namespace {

// The built vertex of a corner: the point's vertex, its twin (right after
// it) for a twin reference when the point has one; a parent corner takes
// the parent's vertex. Null when that vertex was never built.
FlatVertex* CornerVertex(Object3D* object, Object3D* parent, uint16_t ref, bool twin) {
  Object3D* owner = (ref & CORNER_PARENT) ? parent : object;
  // An object built without a parent has nothing to offer a parent corner, so the triangle using
  // it is left out.
  if (!owner) return nullptr;
  const int index = ref & CORNER_INDEX_MASK;
  if (index >= owner->pointCount) return nullptr;
  const ObjectPoint& p = owner->points[index];
  // Null means that step 1 of BuildFlatMesh did not mark the point in the owner's latest build.
  if (!p.vertex) return nullptr;
  // Relies on step 2 of BuildFlatMesh placing the twin directly behind its point's vertex.
  return (twin && (p.flags & POINT_HAS_TWIN)) ? p.vertex + 1 : p.vertex;
}

void PlaceFlatVertex(FlatVertex* out, const ObjectPoint& p, bool twin, const SkeletonBox* boxes,
                     const FixedTransform* bones) {
  *out = FlatVertex{};
  FixedVec position = p.position;
  // Negated as unsigned, since negating the lowest 32-bit value as signed would overflow.
  if (twin) position.x = static_cast<int32_t>(0u - static_cast<uint32_t>(position.x));
  if (boxes) {
    const SkeletonBox& box = boxes[p.part];
    int bone = box.firstBody;
    // A mirrored box has its twin side on the following bone: with firstBody 4, the point goes to
    // bone 4 and its twin to bone 5.
    if (twin && (box.flags & SKELETON_BOX_MIRRORED)) ++bone;
    out->bone = static_cast<uint8_t>(bone);
    // The inverse transform takes the position from the object's space into that of the bone.
    ApplyInverseTransform(&bones[bone], &position, &out->position);
  } else {
    out->position = position;
  }
}

}  // namespace

void BuildFlatMesh(Object3D* object, FlatMesh* node, Object3D* parent, int level, int children, int colourRow,
                   const SkeletonBox* boxes, const FixedTransform* bones) {
  SetUpNode(object, node, level);
  const ColourTableEntry* row = ColourRow(object, colourRow);

  // 1. Mark the points the level uses, and those the children's triangles
  // of the level take from this object.
  for (int i = 0; i < object->pointCount; ++i) {
    // Pointers left by an earlier build would lead into another node's vertices, so each point
    // starts without one.
    object->points[i].used = 0;
    object->points[i].vertex = nullptr;
  }
  for (int t = 0; t < object->triangleCount; ++t) {
    const ObjectTriangle& tri = object->triangles[t];
    if (tri.level != level) continue;
    for (uint16_t ref : tri.corners)
      if (!(ref & CORNER_PARENT)) object->points[ref & CORNER_INDEX_MASK].used = 1;
  }
  if (children)
    for (int c = 0; c < object->childCount; ++c) {
      const Object3D& child = object->children[c];
      // ChildLevel is asked again when the child is built; both must agree, or the child would
      // look for vertices that were not marked here.
      const int childLevel = ChildLevel(&child, level);
      for (int t = 0; t < child.triangleCount; ++t) {
        const ObjectTriangle& tri = child.triangles[t];
        if (tri.level != childLevel) continue;
        // These points need a vertex even when no triangle of this object uses them. Children are
        // built after this node's vertices and find them through the points' vertex pointers.
        for (uint16_t ref : tri.corners)
          if ((ref & CORNER_PARENT) && (ref & CORNER_INDEX_MASK) < object->pointCount)
            object->points[ref & CORNER_INDEX_MASK].used = 1;
      }
    }

  // 2. One vertex per marked point, its twin right after it.
  int vertexCount = 0;
  for (int i = 0; i < object->pointCount; ++i)
    if (object->points[i].used) vertexCount += (object->points[i].flags & POINT_HAS_TWIN) ? 2 : 1;
  node->vertexCount = vertexCount;
  // Allocated once at its final size, because points and triangles refer to the elements by
  // address. Five marked points, two of them with twins, need 7 vertices.
  node->vertices = vertexCount ? new FlatVertex[vertexCount] : nullptr;
  int k = 0;
  for (int i = 0; i < object->pointCount; ++i) {
    ObjectPoint& p = object->points[i];
    if (!p.used) continue;
    p.vertex = &node->vertices[k];
    PlaceFlatVertex(&node->vertices[k++], p, false, boxes, bones);
    if (p.flags & POINT_HAS_TWIN) PlaceFlatVertex(&node->vertices[k++], p, true, boxes, bones);
  }

  // 3. The triangles of the level, each followed by its twin.
  std::vector<FlatTriangle> triangles;
  for (int t = 0; t < object->triangleCount; ++t) {
    const ObjectTriangle& tri = object->triangles[t];
    // Without a colour table, or with a slot past its end, the triangle is left out, though its
    // points keep their vertices.
    if (tri.level != level || !row || tri.colourSlot >= object->colours.slots) continue;
    const Colour* colour = &row[tri.colourSlot].colour;
    FlatVertex* v[3];
    FlatVertex* w[3];
    bool complete = true;
    for (int n = 0; n < 3; ++n) {
      v[n] = CornerVertex(object, parent, tri.corners[n], (tri.corners[n] & CORNER_TWIN) != 0);
      // Points without a twin give their own vertex here, so a twin triangle meets the original
      // along them.
      w[n] = CornerVertex(object, parent, tri.corners[n], true);
      complete = complete && v[n] && w[n];
    }
    if (!complete) continue;
    const int flags = CornersLocal(tri) ? 0 : FLAT_NORMAL_NOT_COMPUTED;
    FlatTriangle out{};
    out.Init(v[0], v[1], v[2], flags, colour);
    triangles.push_back(out);
    if (tri.flags & TRI_HAS_TWIN) {
      FlatTriangle twin{};
      // Mirroring x reverses the winding, so the corners are passed in reverse order to keep the
      // twin facing outward like the original.
      twin.Init(w[2], w[1], w[0], flags, colour);
      triangles.push_back(twin);
    }
  }
  node->triangleCount = static_cast<int32_t>(triangles.size());
  node->triangles = triangles.empty() ? nullptr : new FlatTriangle[triangles.size()];
  for (std::size_t i = 0; i < triangles.size(); ++i) node->triangles[i] = triangles[i];

  // 4. Children.
  if (children && object->childCount) {
    int count = 0;
    for (int i = 0; i < object->childCount; ++i) count += (object->children[i].flags & OBJ_MIRRORED_CHILD) ? 2 : 1;
    AllocateMeshChildren(node, count);
    int n = 0;
    for (int i = 0; i < object->childCount; ++i) {
      Object3D* child = &object->children[i];
      const int childLevel = ChildLevel(child, level);
      const int childRow = ChildRow(child, colourRow);
      if (child->flags & OBJ_MIRRORED_CHILD) {
        FlatMesh* mirrored = new FlatMesh;
        // The child's points are changed in place and must be turned back before the second build.
        // As that build comes last, their vertex pointers end in the node built as read.
        MirrorObject3D(child, 1, 1);
        BuildFlatMesh(child, mirrored, object, childLevel, 1, childRow, boxes, bones);
        MirrorObject3D(child, 1, 1);
        node->children[n++] = mirrored;
      }
      FlatMesh* asRead = new FlatMesh;
      BuildFlatMesh(child, asRead, object, childLevel, 1, childRow, boxes, bones);
      node->children[n++] = asRead;
    }
  }
  // With a skeleton the vertices lie in the spaces of different bones, so their coordinates have
  // no common origin to measure a radius from.
  if (boxes)
    node->radius = 0;
  else
    node->ComputeRadius();
}
