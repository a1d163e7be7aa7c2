// Engine meshes. The device layer frees them with the other graphics
// resources; the meshes themselves come with mesh building.
#pragma once

// Deletes every engine mesh.
void FreeAllMeshes();
