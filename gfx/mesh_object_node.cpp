/*
 * Clears the state that the node types of a mesh tree share, gives a node its child slots and
 * takes a whole tree apart, each parent owning its children.
 */
#include "gfx/mesh_object_node.h"

void ResetMeshTransform(MeshNode* node) {
  node->worldTransform = IdentityTransform;
  node->transform = node->worldTransform;
  node->nearDistance = 0;
  node->farDistance = 0;
  node->radius = 0;
  node->childCount = 0;
  node->type = 0;
  node->alphaBlend = 0;
  node->alphaTest = 0;
  for (uint8_t& b : node->spare) b = 0;
  node->children = nullptr;
}

void DestroyMeshTree(MeshNode* node) {
  node->FreeBuffers();
  if (node->childCount != 0) {
    for (int i = 0; i < node->childCount; ++i) {
      // Slots stay null until they are filled, so a half-built tree can be released too.
      if (!node->children[i]) continue;
      DestroyMeshTree(node->children[i]);
      delete node->children[i];
    }
    delete[] node->children;
    node->children = nullptr;
    node->childCount = 0;
  }
}

void AllocateMeshChildren(MeshNode* node, int count) {
  node->childCount = count;
  node->children = count > 0 ? new MeshNode*[count]() : nullptr;
}
