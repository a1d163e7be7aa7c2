// CarLooks: how a car is drawn: its number plate, body object and mesh
// object, lamps, the driver's helmet colour and skin, and the model
// instance's state of the current frame (view transform, shadows, light).
#pragma once
#include <cstdint>

#include "base/fixed_math.h"
#include "gfx/engine/light_setup.h"
#include "vehicle/car_definition.h"
#include "vehicle/car_light.h"

struct Object3D;
struct MeshObject;
struct Mesh;
class Material;

struct CarLooks {
  int32_t plateHandle = -1;      // number-plate handle, -1 none
  char plateText[CAR_PLATE_SIZE] = {};

  // Model.
  Object3D* body = nullptr;      // body object for drawing and the hull
  MeshObject* meshObject = nullptr;  // the car's mesh object, made with the car
  CarLight lights[CAR_LIGHT_COUNT] = {};
  uint32_t helmetColour = 0;
  char helmetSkin[CAR_HELMET_SKIN_SIZE] = {};

  Fixed modelRadius = 0;          // 16.16 m, the instance's radius
  Mesh* carMesh = nullptr;        // the engine mesh "Car%d"; owned by the mesh library
  int32_t shinyCount = 0;
  Material* shinyMaterials[8] = {};  // the environment-mapped materials of the last build
  MeshObject* wheelParts[2][6] = {}; // children of the instance: [set][3 x front + side]
  uint8_t missingTexture = 0;     // a texture failed to load in the last tracked build
  int32_t interiorInstance = 0;   // the instance holds the interior (level -1)
  int32_t instanceLevel = 0;      // the level the instance holds
  FixedTransform viewTransform{}; // the model in view space, this frame
  int32_t drawn = 0;              // got past the frustum test this frame
  int32_t shadowRequest[2] = {};  // shadow casters asked for: from the sun, from above
  FixedVec shadowPosition[2] = {};
  float shadowStrength[2] = {};
  int32_t shadowLevel = 0;        // level of the caster meshes
  EnvLightSetup envLight;
  Matrix4 worldMatrix{};          // orientation and model origin, world
  int32_t nearFlag = 0;           // multiplayer: within the draw distance
};
