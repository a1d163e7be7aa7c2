// Car::ComputeMassModel: the car's parts handed to the mass model, and its
// results taken into the body.
#include <vector>

#include "gfx/flat_mesh.h"
#include "gfx/mesh_building.h"
#include "vehicle/car_class_presets.h"
#include "vehicle/car.h"

namespace {

// The triangles of the body object's level 0 in metres (mirror twins
// included, as the mesh builder makes them).
void CollectShell(Object3D* body, std::vector<FloatVec>* vertices, std::vector<int32_t>* triangles) {
  if (!body || body->lodCount == 0) return;
  FlatMesh flat;
  BuildFlatMesh(body, &flat, nullptr, 0, 0, 0, nullptr, nullptr);
  const float k = 1.0f / 65536.0f;
  vertices->reserve(flat.vertexCount);
  for (int32_t i = 0; i < flat.vertexCount; ++i) {
    const FixedVec& p = flat.vertices[i].position;
    vertices->push_back(FloatVec{p.x * k, p.y * k, p.z * k});
  }
  triangles->reserve(3 * flat.triangleCount);
  for (int32_t t = 0; t < flat.triangleCount; ++t) {
    int32_t corner[3];
    bool inside = true;
    for (int n = 0; n < 3; ++n) {
      corner[n] = static_cast<int32_t>(flat.triangles[t].vertex[n] - flat.vertices);
      inside = inside && corner[n] >= 0 && corner[n] < flat.vertexCount;
    }
    // A corner outside the level's own vertices (none for a body without a
    // parent) would index nothing: such a triangle is left out.
    if (!inside) continue;
    triangles->insert(triangles->end(), corner, corner + 3);
  }
}

}  // namespace

void Car::ComputeMassModel(int pass) {
  const CarClass& c = GetCarClass(carClass);
  CarMassInputs in;

  std::vector<FixedVec> nodes(frameNodeCount);
  for (int32_t i = 0; i < frameNodeCount; ++i) nodes[i] = FixedVec{frameNodes[i].x, frameNodes[i].y, frameNodes[i].z};
  std::vector<MassFrameMember> members(frameMemberCount);
  for (int32_t i = 0; i < frameMemberCount; ++i)
    members[i] = MassFrameMember{frameMembers[i].a, frameMembers[i].b, frameMembers[i].density, frameMembers[i].mass};
  in.frameNodes = nodes.data();
  in.frameNodeCount = frameNodeCount;
  in.frameMembers = members.data();
  in.frameMemberCount = frameMemberCount;

  // The wing parts belong to the car's drawn mesh; a car without them
  // carries no wing mass.
  in.aeroScale = ClassAeroScale(c);
  in.rearWing = hasSetup ? setup.rearWing : 0;
  in.frontWing = hasSetup ? setup.frontWing : 0;

  in.engine = &engine;
  in.definitionFlags = static_cast<uint32_t>(definitionFlags);
  in.enginePosition = enginePosition;
  in.gearboxPosition = gearboxPosition;

  in.driverPosition = driverPosition;
  in.sideSwap = sideSwap;
  int front = 0, rear = 0;
  GetPassengerSeats(&front, &rear);
  in.frontSeat = front;
  in.rearSeats = rear;
  in.rearY = rearPassengerPosition.y;
  in.rearZ = rearPassengerPosition.z;
  in.driverFigure = driverFigure >= 0 ? 1 : 0;
  in.passengers = hasSetup ? setup.passengers : 0;

  in.blockMass = blockMass;
  in.blockPosition = blockPosition;
  in.spareWheelPosition = spareWheelPosition;

  in.wheels = wheels;
  in.wheelCount = wheelCount;
  in.axles = axles;
  in.hubMassFactor = ClassHubMassFactor(c);

  std::vector<FloatVec> shellVertices;
  std::vector<int32_t> shellTriangles;
  CollectShell(body, &shellVertices, &shellTriangles);
  in.shellVertices = shellVertices.data();
  in.shellTriangles = shellTriangles.data();
  in.shellTriangleCount = static_cast<int32_t>(shellTriangles.size() / 3);
  in.bodyDensity = bodyDensity;

  ComputeCarMassModel(in, pass, &massModel, &massResult);

  if (pass == 1) {
    for (int32_t i = 0; i < frameMemberCount; ++i) frameMembers[i].mass = members[i].mass;
    mass = massResult.mass;
    centre = massResult.centre;
  } else {
    inertia = massResult.inertia;
    inverseInertia = massResult.inverseInertia;
  }
}
