// Making the graphics again after a change that invalidated them: a device
// reset, a change of the texture or detail settings.
//
// The graphics floor remakes its own textures first; what the floors above
// built on the old device objects (the world, the driver models, the race,
// the screens' pictures) is remade by the handlers they plug in, in the
// order plugged.
#pragma once

using GraphicsRebuildHandler = void (*)();

// At most 16; a handler added twice runs once.
void AddGraphicsRebuildHandler(GraphicsRebuildHandler handler);

// Recreates the graphics resources after a change that invalidated them,
// then sets NoRender so that the frame in progress draws nothing: the
// special textures and the view's rows, then every rebuild handler. With a
// world loaded its handler makes the model-table meshes and textures again,
// forgets the combined meshes and, unless the world is loading, starts a
// rebuild (which applies the light scheme and combines anew), and every
// object drops its own built mesh.
void RebuildAllGraphics();
