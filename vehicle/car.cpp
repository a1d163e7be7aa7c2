/*
 * Builds and frees a car, returns its lap and race records to a start state, and refreshes its
 * wake and its list of nearby objects. The constructor creates the mesh object and coloured shape
 * that the destructor deletes; the load's tables start null, so a car that never loaded can still
 * be destroyed. Race times are counted in steps, 100 to the second.
 */
#include "vehicle/car.h"

#include "base/sim_math.h"
#include "sound/car_sound_synth.h"
#include "gfx/mesh_object.h"
#include "vehicle/active_set.h"
#include "vehicle/car_step_hooks.h"
#include "vehicle/physics_float_ops.h"

Car::Car() {
  controls.Reset();
  Init(1, 1, nullptr);
  position = FixedVec{0, 0, 0};
  ResetRaceState();
  mass = 1200.0f;
  InitObject3D(&wheelObject);
  colouredShape = new ColouredShape;
  damping = 0.0f;
  stiffness = 0.0f;
  friction = 0.5f;
  ClearHull();
  axles[0].tyreWidth = axles[1].tyreWidth = 0.205f;
  axles[0].aspectRatio = axles[1].aspectRatio = 0.5f;
  axles[0].rimRadius = axles[1].rimRadius = 0.1905f;
  axles[0].rimWidth = axles[1].rimWidth = 0.1778f;
  axles[0].radiusStep = axles[1].radiusStep = 0.005f;
  meshObject = new MeshObject;
  helmet.Init();
}

Car::~Car() {
  FreeOccupantAnims();
  FreeModel();
  helmet.Unload();
  // Must run before meshObject is deleted, because it still uses that pointer to destroy the mesh
  // tree.
  FreeModelData();
  delete meshObject;
  FreeObject3D(&wheelObject);
  delete colouredShape;
  FreePartRecords();
  delete[] wheels;
  delete[] setups;
  delete[] colourSets;
  delete sound;
}

int Car::GetKind() { return 1; }

void Car::PrepareWake() {
  float v = LengthOf(velocity);
  wake.velocity = velocity;
  wake.halfWidth = 1.0f + SlipstreamConstants[0] * v;
  wake.halfLength = 2.0f + SlipstreamConstants[1] * v;
  // Equals the speed-dependent part of halfLength, so halfLength minus offset stays 2 at any
  // speed.
  wake.offset = SlipstreamConstants[1] * v;
}

void Car::ResetRaceState() {
  firstCrossing = 1;
  lapDataState = LAP_DATA_OFF;
  nextCheckpoint = 1;
  lapCounted = 1;
  timingFlag = 1;
  bestLap = -1;
  lastTime = 0;
  timePenalty = 0;
  // Depends on remote, so that flag must be set before the reset.
  remoteTimeState = remote ? 0 : 2;
  remoteTimeBase = 0;
  raceTime = 0;
  lapStartStep = 0;
  raceStartStep = 0;
  finishStep = 0;
  lapsDone = 0;
  finished = 0;
  lapHotLapState = 0;
  for (int32_t& t : splits) t = 0;
  finishText[0] = 0;
  stopGoFlag = 0;
  stopGoTimer = 0.0f;
  // A remote car's packets are counted from the new race's clock; a car
  // placed during the race (put back, reset) keeps its count.
  lastPacketStep = 0;
  stale = 0;
  packetAge = secondsSincePacket = 0.0f;
  wrongWay = 0;
  engine.ResetRunningState();
  engine.ResetHealth();
}

void Car::FreePartRecords() {
  delete[] frameNodes;
  delete[] frameMembers;
  frameNodes = nullptr;
  frameMembers = nullptr;
  frameNodeCount = 0;
  frameMemberCount = 0;
}

void Car::FreeModelData() {
  if (body) {
    FreeObject3D(body);
    delete body;
    body = nullptr;
  }
  if (meshObject) DestroyMeshTree(meshObject);
  FreeHull();
}

void Car::SetPosition(const FixedVec* p) { position = *p; }

void Car::AddTimePenalty(int seconds) {
  // For 3 seconds this is 300: a lap begun at step 1000 now starts at 700, so at step 5000 it
  // reads 4300 instead of 4000.
  const int32_t steps = seconds * 100;
  timePenalty += steps;
  raceStartStep -= steps;
  lapStartStep -= steps;
}

void Car::ClearNearbyObjects() { nearbyCount = 0; }

void Car::AddNearbyObject(ContactObject* object) {
  // Once the list is full, further objects are dropped until ClearNearbyObjects empties it.
  if (nearbyCount >= CAR_NEARBY_MAX) return;
  // An object wholly above the car where it will be, or not drawn where it
  // stands, takes no shadow of it.
  const int32_t top = predictedPosition.z + static_cast<int32_t>(radius * 65536.0f);
  if (NearbyObjectTakesShadow && !NearbyObjectTakesShadow(object, top)) return;
  nearby[nearbyCount++] = object;
}

void Car::SetHelmet(uint32_t colour, const char* skinName) {
  helmetColour = colour;
  for (int i = 0; i < CAR_HELMET_SKIN_SIZE; ++i) {
    // Reading stops at the name's zero and the rest is zero-filled; a null name clears the whole
    // field, and a name that fills it leaves no terminating zero.
    helmetSkin[i] = skinName ? skinName[i] : 0;
    if (!helmetSkin[i]) {
      for (; i < CAR_HELMET_SKIN_SIZE; ++i) helmetSkin[i] = 0;
      break;
    }
  }
}
