// What the bodies and cars ask of the world they run in. The world plugs
// its answers in at start-up; while nothing is plugged in, or no world is
// loaded, there is none: no wind, the standard gravity, no objects near.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"

class ContactObject;
class LightMapAtlas;
class PhysicsBody;
struct ActiveSet;
struct Follower;
struct LayoutCheckpointInfo;
struct PathNode;

// Gravity along z with no world loaded, m/s^2.
constexpr float NO_WORLD_GRAVITY = -9.81f;

// What a probe into the world's objects found: the unit normal of the
// surface and how far back along the probe it lies (16.16 fraction).
struct WorldProbeHit {
  float normal[3] = {0.0f, 0.0f, 0.0f};
  int32_t depth = 0;
};

// What WorldObjectsNear answers instead of a count.
constexpr int WORLD_NOT_LOADED = -1;
constexpr int WORLD_OUTSIDE_SQUARES = -2;

struct WorldLink {
  bool (*gravity)(float* gravity) = nullptr;  // false with no world loaded
  bool (*wind)(float wind[3]) = nullptr;      // false with no world loaded
  // A world is loaded, has finished loading and its start lights are not
  // yet green.
  bool (*startHeld)() = nullptr;
  // The layout starts the cars one by one (autocross).
  bool (*autocrossStart)() = nullptr;
  // The solid objects of the map squares under a circle of radius r about
  // the body's position whose ground extent overlaps the square of half
  // side r about its predicted position, each once, in square order, at
  // most max of them; the rest are refused with a message.
  // WORLD_NOT_LOADED with no world, WORLD_OUTSIDE_SQUARES when the circle
  // lies outside the squares.
  int (*objectsNear)(const PhysicsBody* body, Fixed r, ContactObject** near, int max) = nullptr;
  // Calls visit with the body of every world object lying asleep in the
  // map squares under a circle of radius r about the point, square by
  // square.
  void (*sleepingBodiesNear)(const FixedVec& at, Fixed r, void (*visit)(PhysicsBody* body, void* context),
                             void* context) = nullptr;
  // Settles the knocked world objects once: those far from every body of
  // the set are put back, those still for long enough retire (and leave
  // the set).
  void (*settleObjects)(ActiveSet* set) = nullptr;
  // A world body came to rest, or was knocked awake; owner is its object.
  void (*bodyFellAsleep)(ContactObject* owner) = nullptr;
  void (*bodyWoke)(ContactObject* owner) = nullptr;
  // The ground height under (x, y) near z (16.16 m), and the first of the
  // world's objects that a probe from point - vector to point crosses.
  Fixed (*groundHeight)(Fixed x, Fixed y, Fixed z, int near) = nullptr;
  bool (*probeObjects)(const FixedVec* point, const FixedVec* vector, WorldProbeHit* hit) = nullptr;
  // A world is current (it may still be loading).
  bool (*current)() = nullptr;
  // The current world's selected light scheme (0-based); false with none.
  bool (*lightScheme)(int32_t* scheme) = nullptr;
  // The light-map atlas the cars are drawn with: the track's, the flat
  // default, or null.
  LightMapAtlas* (*lightMapAtlas)() = nullptr;
  // The current world is still loading.
  bool (*loading)() = nullptr;
  // The current world has a driving path (its nodes give the checkpoints).
  bool (*drivingPath)() = nullptr;
  // The loaded layout's start and checkpoint lines.
  const LayoutCheckpointInfo* (*layoutCheckpoints)() = nullptr;
  // Finds the follower's stretch of the current world's path that holds
  // the point; sets its failed flag when there is none.
  void (*findPathPosition)(Follower* follower, const FixedVec* point) = nullptr;
  // Probes the ground under a path node: its checkpoint (0 none), with the
  // slots set on the road and *onRoad 0 when the middle slot is off it.
  int (*probePathNode)(PathNode* node, int* onRoad) = nullptr;
};

void PlugWorldLink(const WorldLink& link);

// The plugged-in world's answers.
float WorldGravity();
FloatVec WorldWind();
bool WorldHoldsStart();
bool WorldAutocrossStart();
int WorldObjectsNear(const PhysicsBody* body, Fixed r, ContactObject** near, int max);
void VisitSleepingBodiesNear(const FixedVec& at, Fixed r, void (*visit)(PhysicsBody* body, void* context),
                             void* context);
void SettleWorldObjects(ActiveSet* set);
void WorldBodyFellAsleep(ContactObject* owner);
void WorldBodyWoke(ContactObject* owner);
Fixed WorldGroundHeight(Fixed x, Fixed y, Fixed z, int near);
bool ProbeWorldObjects(const FixedVec* point, const FixedVec* vector, WorldProbeHit* hit);
bool WorldIsCurrent();
// -1 with no world.
int32_t WorldLightScheme();
LightMapAtlas* WorldLightMapAtlas();
bool WorldIsLoading();
bool WorldHasDrivingPath();
// The layout's lines: none (no checkpoints, no start) with nothing plugged in.
const LayoutCheckpointInfo& WorldLayoutCheckpoints();
// With no world the follower fails.
void WorldFindPathPosition(Follower* follower, const FixedVec* point);
// With no world the slots lie across the node at its height: checkpoint 0,
// on the road.
int WorldProbePathNode(PathNode* node, int* onRoad);

// While one lives, a car is shown alone (the garage and set-up previews):
// the answers are those of no world loaded, and the cars are drawn without
// the track's light map. The layout's own answers (the autocross start
// and the checkpoint lines) stand. They nest.
class WorldSetAside {
 public:
  WorldSetAside();
  ~WorldSetAside();
  WorldSetAside(const WorldSetAside&) = delete;
  WorldSetAside& operator=(const WorldSetAside&) = delete;
};
