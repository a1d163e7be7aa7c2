// What the effects need from neighbours that are not built yet: the world
// object's drawing at a level of detail (the mesh world objects).
#pragma once

class MeshWorldObject;

// The world object's drawing at a level of detail chosen from the depth
// key, with the caster count passed on (MeshWorldObject::DrawLod).
void DrawWorldObjectLod(MeshWorldObject* object, int key, int transparentPass, int shadowCount, int flags);
