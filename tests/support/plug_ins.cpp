// Every test program runs with the floors plugged together as the program
// runs them, before its first test, and empties the graphics libraries
// after its last one: the materials and textures that the tests' cars,
// worlds and screens took from them stay there until the program ends, as
// they do in the program until its device shuts down.
#include <gtest/gtest.h>

#include "app/plug_ins.h"
#include "gfx/engine/material.h"
#include "gfx/engine/texture.h"

namespace {

class GraphicsLibrariesEmptied : public ::testing::Environment {
 public:
  void TearDown() override {
    FreeAllMaterials(0);
    FreeAllTextures(0);
  }
};

const bool kFloorsPlugged = (PlugInFloors(), ::testing::AddGlobalTestEnvironment(new GraphicsLibrariesEmptied), true);

}  // namespace
