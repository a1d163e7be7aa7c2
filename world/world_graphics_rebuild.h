// The track world's part of a graphics rebuild (gfx/graphics_rebuild.h),
// plugged in as one of its handlers.
#pragma once

// With a world loaded: the graphics layer has freed every mesh, material
// and texture, so the world's model-table meshes are made again (the others
// when first drawn), its textures reloaded, its combined "World%d" meshes
// forgotten and built anew by a rebuild (unless it is still loading), and
// every object drops its own built mesh. Nothing without a world.
void RebuildCurrentWorldGraphics();
