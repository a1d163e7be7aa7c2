// The track world's part of the graphics: its part of a rebuild
// (gfx/graphics_rebuild.h), plugged in as one of its handlers, and its sky
// as the objects' materials take it (gfx/special_textures.h).
#pragma once

// With a world loaded: the graphics layer has freed every mesh, material
// and texture, so the world's model-table meshes are made again (the others
// when first drawn), its textures reloaded, its combined "World%d" meshes
// forgotten and built anew by a rebuild (unless it is still loading), and
// every object drops its own built mesh. Nothing without a world.
void RebuildCurrentWorldGraphics();

// The current world's sky materials and environment map become the sky of
// the objects' materials (none without a world).
void PlugWorldSkyIntoGraphics();
