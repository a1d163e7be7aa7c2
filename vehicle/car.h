// Car: the player car of a race, a PhysicsBody of kind 1.
//
// The car is composed of plain records by concern, each in its own header:
// CarDefinition (what the built-in definition fixes), CarPhysicsState (what
// the driving step carries), CarTiming (laps, splits and path progress) and
// CarLooks (plate, model and drawing state); the car's own members here are
// the setup and what the setup application derives from it, engine, wheels
// and axles, the mass model, the occupants, the sound and the follower on
// the track path.
//
// Life: constructed, filled once by Car::Load, placed with PlaceOnGround,
// stepped by the physics world while it is in the ActiveSet, reset for a new
// race with ResetRaceState and PlaceOnGround, and deleted by its creator
// after it has left the ActiveSet.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"
#include "gfx/camera_motion.h"
#include "gfx/colour_config.h"
#include "gfx/object3d.h"
#include "vehicle/car_controls.h"
#include "vehicle/car_definition.h"
#include "vehicle/car_looks.h"
#include "vehicle/car_physics_state.h"
#include "vehicle/car_timing.h"
#include "vehicle/car_frame.h"
#include "vehicle/car_light.h"
#include "vehicle/car_mass.h"
#include "vehicle/car_setup.h"
#include "vehicle/axle.h"
#include "vehicle/wheel.h"
#include "vehicle/coloured_shape.h"
#include "vehicle/engine.h"
#include "vehicle/physics_body.h"
#include "vehicle/animation.h"
#include "vehicle/helmet.h"
#include "world/path/path_follower.h"
#include "gfx/engine/light_setup.h"

struct BinaryFile;
struct CarSound;
struct PathNode;
class ContactObject;
struct PlayerSlot;
struct DecodedPosition;
struct Mesh;
class Material;
namespace tyre_model {
struct FourTyreSetup;
}

// Definition flags of the seats.
constexpr int32_t CAR_FRONT_PASSENGER_SEAT = 0x100;
constexpr int32_t CAR_REAR_SEATS = 0x400;
constexpr int CAR_PASSENGER_PLACES = 4;

class Car : public PhysicsBody, public CarDefinition, public CarPhysicsState, public CarTiming, public CarLooks {
 public:
  // A car with the member defaults (mass 1200 kg, gear 1 = neutral, plate
  // handle -1, ...). Unusable until Load has read a definition into it.
  Car();
  // Frees the tables of the load (setups, colour sets, wheels, frame), the
  // objects, the mesh object and the hull.
  ~Car() override;

  int GetKind() override;

  // Sets the air velocity to the world's wind (none without a world), then
  // begins the step as every body does.
  void BeginStep(float dt) override;

  // Wake velocity = velocity; half-width 1 + c0 x speed; half-length
  // 2 + c1 x speed; offset c1 x speed (c0, c1 the first two slipstream
  // constants, speed in m/s).
  void PrepareWake();

  // --- Construction, reset and placement ------------------------------------

  // A new race: first crossing 1, next checkpoint 1, lap counted 1, timing
  // flag 1, best lap -1, remote time state 2 (local car) or 0 (remote car),
  // lap data state 0 and every other time, count, split and flag of the
  // lap timing 0; the line flag, finish crossed, wrong-way time, lap-time
  // display, lays-rubber byte, lap data frame count and the three
  // distances keep their values. Also the wrong-way counter 0, the finish
  // text empty, no stop-go penalty, a remote car's packet count (last
  // packet step, stale flag, seconds since a packet) from 0, the engine's
  // running state and health reset.
  void ResetRaceState();

  // The same placement for a car that stands on no track (a car just
  // loaded): settled relative to height 0, with no walls to push it.
  void PlaceOnNoGround(float heading);
  // The placement of both: onGround 0 finds no ground and no walls.
  void Place(float heading, int probeFlag, int onGround);
  // Resets motion and transient state to what a new car has (body motion
  // and contacts, steering, gears with their latches and timers, filters,
  // lamps, the wheels' tyre and contact state and the aligning sums), turns
  // the car to the heading (radians about z), settles it d + 0.05 m above
  // the ground (d the lowest tyre below the centre of mass) and pushes it
  // clear of walls at its four corners, in up to 12 passes. Never fails:
  // without ground the car is placed relative to height 0.
  void PlaceOnGround(float heading, int probeFlag);

  // Puts the car back on the track at the node (vehicle/car_path_progress.cpp).
  // With h the half width and l the lateral offset: a car off the road
  // (l < road low + h or l > road high - h) takes l held within
  // [outer low + h, outer high - h] as its lateral offset and is moved to
  // that point across the node at the node's height (the probe flag then
  // becomes 0); a car on the road stays where it is. It is turned along the
  // node's direction and towards the centre line by (l / outer high) x pi/4
  // (l >= 0) or (l / outer low) x pi/4 (l < 0), placed on the ground
  // (PlaceOnGround) and its engine restarted.
  void PutBackOnPath(const PathNode* node, int probeFlag);

  // Copies the three 16.16 coordinates into the position.
  void SetPosition(const FixedVec* p);

  // Frees both frame arrays (the part records) and zeroes their counts.
  void FreePartRecords();

  // Frees the body object and the hull.
  void FreeModelData();

  // One wheel mesh per axle from the wheel object, repeated latheCount times
  // about the axle; the wheel object's first colour is the coloured shape's
  // "M2spoke" entry (the first entry when there is none). The front wheel
  // has scale 1; the rear one is scaled by the rear tyre's width and radius
  // over the front's unless the wheels are not rescaled (0x10). An empty
  // wheel object builds no mesh.
  void BuildWheelMeshes();

  // --- Definition ------------------------------------------------------------

  // Loads the built-in definition of the name ("data\veh\<model>.veh",
  // compared without case); the car is placed with PlaceOnNoGround. The
  // model takes the sky of the current world, so a car meant for any track
  // is loaded with none current. Returns 1 when loaded, 0 when the name is not
  // in the table or its definition is refused (the car is then left
  // unloaded). A code shorter than two
  // characters gives the car code "XX". Setup index -1 uses the caller's
  // setup, colour index -1 the caller's colour set; an index out of range
  // uses entry 0 with "Using default settings" / "Using default colour
  // config". The setup is copied into the car; a caller that keeps the
  // setup reads back from the car what the loading held to its limits. definitionOnly stops after the setups and colour sets.
  int Load(const char* definitionName, const char* code, int sideSwap, int driverFigure, int setupIndex,
           const CarSetup* callerSetup, int colourIndex, ColourConfig* callerColours, const char* plateText,
           int definitionOnly, uint32_t helmetColour, const char* helmetSkin);

  // Reads the definition body from the reader (see Load). A definition
  // whose counts the data cannot hold, or whose objects are damaged, is
  // refused: 0, with every table of this read freed again.
  int ReadDefinition(BinaryFile* file, int version, int sideSwap, int driverFigure, int setupIndex,
                      const CarSetup* callerSetup, int colourIndex, ColourConfig* callerColours, const char* plateText,
                      int definitionOnly);

  // The chassis frame: node count and nodes, member count and members
  // (replacing earlier arrays). 0, with no frame, when a count is more
  // than the data holds.
  int ReadFrame(BinaryFile* file, int version);
  // Frees what a refused definition read had made; returns 0.
  int RefuseDefinition();

  // Copies the option bits of a player's 16-bit flags into the car: side
  // swap 0x1 (cleared for a driver less than 0.2 m off the centre line; a
  // change on a loaded car applies the setup again), gear-change cut 0x2,
  // blip 0x4, automatic shift 0x8, flexible steer 0x10, brake help 0x40,
  // traction help 0x80, automatic clutch 0x200; then the steering feel.
  // Returns the brake-help bit (0x40 or 0).
  int ApplyPlayerFlags(uint16_t playerFlags);

  // Stores the helmet colour and the 16-character skin name.
  void SetHelmet(uint32_t colour, const char* skinName);

  // --- Setup application ------------------------------------------------------

  // Applies the current setup keeping the body in place: the car moves by
  // the change of the centre of mass's world offset.
  void ApplySetup();

  // Turns the current setup and the definition into the values the step
  // uses (gear and final drive ratios, brakes, aerodynamics, steering axes,
  // wheel masses, tyre tables, mass properties, dimensions). A caller's
  // setup (index -1) is first clamped to the car's limits.
  void ApplySetupLimits();

  // Steering stiffness 20000 x sqrt(mass / 1000), damping 200 x
  // sqrt(mass / 1000).
  void UpdateSteeringFeel();

  // The suspension geometry of both axles in the detail mode (1 detailed,
  // 2 simple): the front axle at the car's steering offset, the rear at 0,
  // both with colour row 0, the car's coloured shape and whether the class
  // is 0.
  void ApplyAxleGeometry(int mode);

  // The rim colours, the axle geometry in the detail mode of the "Low Res
  // Wheels" setting (2 simple when it has bit 1 or 2 set, else 1 detailed),
  // the wheel meshes, then every wheel's placement from the setup: axle
  // index (front when y > 0), lateral position +-(track / 2 - pivot offset)
  // (0 within 0.1 m of the centre line), camber, the tyre's inner and outer
  // edges, the spin axis and the centre offset from the steering pivot.
  void ApplyWheelGeometry();

  // One pass of the mass model over the car's parts (pass 1 mass and
  // centre, pass 2 inertia about that centre; see vehicle/car_mass.h). The
  // shell is the body object's level 0, whatever level is drawn. Pass 1
  // writes the body's mass and centre, each frame member's mass and the
  // part totals in massResult; pass 2 the inertia and its inverse.
  void ComputeMassModel(int pass);

  // --- Ranges of a player's own setup ----------------------------------------

  // Tyre types allowed: 0..7 for class 0, 0..3 for classes 4 to 11, else 4..7.
  void GetTyreTypeRange(int* low, int* high) const;
  // Mean of the built-in setups' ride height of the axle (0 rear, 1 front) +- 0.1 m.
  void GetRideHeightRange(int axle, float* low, float* high) const;
  // Mean track of the built-in setups +- 0.04 m.
  void GetTrackWidthRange(int axle, float* low, float* high) const;
  // Mean pressure x 0.5 to x 1.5.
  void GetTyrePressureRange(int axle, float* low, float* high) const;
  // The design load, N.
  float EstimateLoad() const;
  // Brake torque: maximum load x front tyre radius x 0.41, minimum 0.24 x maximum.
  void GetBrakeTorqueRange(float* low, float* high) const;
  // Spring 0.04 x 10 x load .. 10 x load; damping 0.04 x 0.98 x load ..
  // 0.98 x load; anti-roll 0 .. 0.6666 x 10 x load.
  void GetSuspensionRanges(float* springLow, float* springHigh, float* dampLow, float* dampHigh,
                           float* antiRollHigh) const;
  // Front seat: flag 0x100 and a driver more than 0.2 m off the centre line;
  // rear seats: flag 0x400.
  void GetPassengerSeats(int* front, int* rear) const;

  // --- Members -------------------------------------------------------------------

  int32_t disabled = 0;          // 1 stops the car's step early
  char carCode[CAR_CODE_SIZE] = {'X', 'X', 0, 0};
  int32_t remote = 0;            // moved by position packets
  float stateValue = 0.0f;       // 0..1, the value each machine sends for its own cars (the car value packet)
  float packetAge = 0.0f;        // s since the last position packet
  int32_t modelFlag = 0;
  FloatVec engineAxis{};         // engine crank axis, body frame

  Follower follower;

  Engine engine;



  // Body data.
  uint8_t lampsOn = 1;
  float bodyDensity = 0.0f;      // kg per m^2 of hull surface
  float drag = 0.0f;             // drag coefficient
  float downforce = 0.0f;        // total downforce coefficient
  float undertrayCoefficient = 0.0f;
  float rearWingCoefficient = 0.0f;
  float frontWingCoefficient = 0.0f;
  int32_t frameNodeCount = 0;    // part records A
  FrameNode* frameNodes = nullptr;
  int32_t frameMemberCount = 0;  // part records B
  FrameMember* frameMembers = nullptr;
  int32_t setupCount = 0;
  NamedSetup* setups = nullptr;  // built-in setups
  int32_t setupIndex = 0;        // -1 the caller's
  CarSetup setup{};              // the current setup, the car's own copy
  uint8_t hasSetup = 0;          // 0: no setup (none given and none built in)
  int32_t colourCount = 0;
  ColourConfig* colourSets = nullptr;  // built-in colour sets
  int32_t colourIndex = 0;       // -1 the caller's
  ColourConfig* colours = nullptr;     // the current colour set
  float frontBrakeTorque = 0.0f; // N m
  float rearBrakeTorque = 0.0f;  // N m
  float handbrakeTorque = 0.0f;  // N m
  float maxLock = 0.0f;          // radians
  float steeringOffset = 0.0f;   // m
  int32_t gearSlotCount = 7;     // reverse, neutral and the forward gears
  float gearRatios[CAR_GEAR_SLOTS] = {};  // slot 0 reverse, 1 neutral, 2.. forward
  float torqueSplit = 0.0f;      // four-wheel front share, 0..1
  float finalDrive = 0.0f;
  float frontExtent = 0.0f;      // of the hull, m
  float rearExtent = 0.0f;       // m
  float halfWidth = 0.0f;        // m
  float steerFilter = 0.0f;
  float brakeFilter = 0.0f;
  float handbrakeFilter = 0.0f;
  float soundValues[3] = {0.0001f, 0.45f, 0.1f};
  int32_t creditPrice = 0;



  // View smoothing: x, y, z of the car (m), followed with the "Camera
  // Delay", and the driver's look angle (radians), moved each step by
  // UpdatePathProgress.
  SmoothValue viewSmoothing[3];
  SmoothValue lookSmoothing;

  // Drivetrain.
  int32_t drivenWheelCount = 0;
  int32_t wheelCount = 0;
  Wheel* wheels = nullptr;
  int32_t driveType = 3;         // 1 rear, 2 front, 3 both
  float rearTorqueFactor = 1.0f;
  float frontTorqueFactor = 1.0f;
  float drivetrainEfficiency = 0.8f;
  int32_t differentialActive[2] = {};  // rear, front: the axle has more than one wheel
  float axleOffsets[2] = {};     // rear, front: y of the axle's (last) wheel from the centre of mass, m
  float wheelbase = 0.0f;        // m
  float topSpeed = 0.0f;         // estimate, m/s
  uint8_t isKart = 0;

  // Axles, rear first.
  Axle axles[2];

  // Mass model: the running sums between its two passes and the part
  // totals it gives (engine, gearbox, shell, frame, wheels, occupants,
  // seats, hubs, the car without occupants, the sprung-mass offset and the
  // four passenger poses).
  MassModel massModel{};
  CarMassResult massResult{};

  // Wheel model.
  int32_t latheCount = 0;
  Object3D wheelObject;
  ColouredShape* colouredShape = nullptr;

  // Occupants and options.
  int32_t driverFigure = -1;     // -1 none
  char codeText[8] = {};         // car code text of the definition
  int32_t sideSwap = 0;          // the driver sits on the other side
  int32_t drivingOptions = 0;    // DRIVE_*
  int32_t controlBudget = 0;     // network control-change budget
  uint8_t coarseStep = 0;

  // The track objects near the car, rebuilt on each frame's last step.
  void ClearNearbyObjects();
  void AddNearbyObject(ContactObject* object);
  // Adds the seconds to the car's time penalty (100 steps each) and moves
  // the race and lap start steps back by as much, so every time measured
  // from them later is that much longer.
  void AddTimePenalty(int seconds);
  // CRC-32 register crc fed with the values that decide how the car drives
  // (mass, drive type, efficiency, drag, downforce, each axle's torque
  // factor, tyre sizes and grip row, the engine's torque constants and, when
  // turbocharged, its maximum boost), each as its 32 bits; the new register
  // (vehicle/car_checksum.cpp). Equal cars give equal checksums.
  uint32_t ComputeChecksum(uint32_t crc) const;
  // In a multiplayer game (no replay) for a local human player's slot: the
  // whole metres of the odometer go to the host as PKT_TO_MASTER (0xFFFE
  // for 2048 m or more; nothing below 4 m) and the odometer becomes 0.
  // Otherwise nothing happens and the distance is kept.
  void ReportDistance(const PlayerSlot* slot);
  // Under the same conditions, for the slot of the current race that holds
  // this car: sends PKT_TO_MASTER with the metres given (2048 for a full
  // stretch of the odometer, 0xFFFF when one step left more unreported).
  void ReportFullStretch(uint16_t metres);
  int32_t nearbyCount = 0;
  ContactObject* nearby[CAR_NEARBY_MAX]{};

  // --- Appearance (vehicle/car_model.cpp) --------------------------------------

  // Frees the previous body object and takes this one: a body of 4 levels
  // gets the level distances 180 m and 400 m (levels 1 and 2); a colour
  // table of more than one row shows "Car contains more than one colour
  // config" unless the car selection is quiet; a missing skin shows "Can't
  // load skin :" with the set's name; then the plate placement, the colours,
  // the meshes and the hull.
  void AttachModel(Object3D* object);
  // The full rebuild after a change of plate, colours, skin or driver: the
  // plate slot of the plate text, the colours (the default set's skin when
  // the skin is missing), the meshes and the wheel geometry.
  void BuildModel();
  // Frees the model instance's tree, the lamp and car meshes and gives the
  // plate slot back (plate handle -1).
  void FreeModel();
  // The model instance at level 0, the engine mesh "Car%d" with one group
  // per level (without the glow surfaces), one mesh "Part%d" per lamp with
  // one group per level, and the wheel parts.
  void BuildModelMeshes();
  // The model instance rebuilt at one level; -1 the interior (mirrored
  // first for a car whose driver sits on the other side).
  void BuildModelInstance(int level);
  // The 12 wheel-part pointers from the instance's children of type 1
  // (first set) and 5 (second set), indexed 3 x front + side.
  void FindWheelParts();
  // The 15 lamp records matched by name in the body's colour row 0.
  void BuildLights(MeshObject* instance);
  // The car's skin check (CheckCarSkin, vehicle/car_appearance.h).
  ColourConfig* CheckSkin();
  // Run at the start of a model build: clears the missing-texture flag and
  // the engine's missing-texture marker, and answers whether this build
  // notes the textures it cannot have (the race's answer, RaceLink).
  bool TracksMissingTextures();
  // The reflection texture of the car's environment-mapped materials.
  void SetReflectionTexture();
  // Deletes the lamp meshes, the car mesh and the wheel meshes; pointers
  // null, wheel parts cleared.
  void FreeModelMeshes();

  // --- Drawing (vehicle/car_draw.cpp) -------------------------------------------

  // Draws the car into the current 3D frame: mode 2 seen from outside, 1
  // from the driver's seat (interior), 3 the custom in-car view, 0 the
  // custom view without the body. Between BeginScene and EndScene.
  void Draw(int mode);
  // The car model's transform into the current view (16.16), and the
  // packed light colours of the current view.
  void GetViewTransform(FixedTransform* out);
  // The wheels (tyres revolved from the axle profile) and the spare wheel,
  // below the view transform, for the level-of-detail distance D (16.16).
  void DrawWheels(const FixedTransform* view, int32_t lodDistance);
  // Centre, and inner and outer end of a wheel's axle (16.16, car space).
  void GetAxleEnds(const Wheel& wheel, FixedVec* inner, FixedVec* outer, FixedVec* centre) const;
  // The chassis frame below the car's view transform through the 3D batch
  // (vehicle/car_chassis_frame_draw.cpp): each node a black disc of its
  // size at the node and at its mirror (x negated), each member a tube of
  // its size; with `all` 0 only the nodes and members with flag bit 0.
  // Member ends -1 to -6 are the axle anchors: the front wheel's plus and
  // minus axle ends, the rear wheel's, then the front and rear wheel
  // centres (GetAxleEnds), taken from the front wheels with
  // CARDEF_FRAME_FRONT_ANCHOR and the rear ones with
  // CARDEF_FRAME_REAR_ANCHOR, a wheel at x <= 0.1 giving the left side's.
  // A member with equal ends runs from its node to the node's mirror; one
  // between two nodes is drawn with its mirror; one with an anchor end once
  // per side (left: nodes mirrored). Ends naming no node are skipped. With
  // "Use Specular" the highlights are aimed from the sun and the sky past
  // the car; the camera's view matrix is put back afterwards.
  void DrawChassisFrame(int all);
  // The seated driver and the passengers below the view transform, for the
  // level-of-detail distance D (16.16): the driver at the driver position
  // (x negated for a car whose driver sits on the other side) posed by the
  // steering animation, each passenger at its seat posed by "sit"; each
  // tested against the view with a 2 m sphere and drawn at its figure's
  // own level. With interiorShown the driver's head follows the look
  // angle and leans with the lateral g-force; the helmet is worn unless
  // firstPerson (vehicle/driver_draw.cpp).
  void DrawOccupants(const FixedTransform* view, int32_t lodDistance, int interiorShown, int firstPerson);
  // The place of passenger place 0 to 3 in car space (m): the front seat
  // mirrors the driver across the centre line; the three rear places lie at
  // the rear seat row, left, centre and right at the driver's distance
  // from the centre line.
  FloatVec PassengerSeat(int place) const;


  // --- Driver and passengers (vehicle/driver_animation.cpp) ---------------

  // Loads what the car lacks: nothing but FreeOccupantAnims when the human
  // model is not loaded; nothing when the driver figure is negative or the
  // driver already has a pose (a figure beyond the model's becomes 0); the
  // driver with "steer", then the passengers with "sit": place 1 with the
  // front-seat flag, the driver more than 0.2 m off the centre line and
  // bits 0-1 of the setup's passenger byte set; places 2-4 with the
  // rear-seats flag and their two bits set (1 or 3 male, 2 female).
  void LoadOccupantAnims();

  // A pose for the figure, its bones the first frame of the animation
  // "data\move\<name>_<code><_F for a body other than 0>.ban". A missing or
  // refused file shows "Can't load anim :" and the path once, and the rest
  // pose is used. For the driver the animation stays as the car's shared
  // driver animation, the pose becomes the driver's and is posed once at
  // steering 0, and null is returned; a passenger's pose is returned.
  OccupantPose* LoadOccupantAnim(int figure, const char* name, int driver);

  // Frees the driver's pose, the shared driver animation and the four
  // passenger poses; each pointer null.
  void FreeOccupantAnims();

  // Poses the driver's skeleton from the shared driver animation at the
  // present steering angle and stores it in the driver's pose; the head
  // (first bone) position in metres goes to *head when given. Nothing
  // without a driver pose or animation (vehicle/car_pose_driver.cpp).
  void PoseDriver(FloatVec* head);

  Helmet helmet{};                         // the driver's, in the player's colour and skin
  OccupantPose* driverPose = nullptr;      // owned
  Anim* driverAnim = nullptr;              // the shared steering animation, owned
  OccupantPose* passengers[CAR_PASSENGER_PLACES] = {};  // front seat, then the three rear places; owned
  // Read by the occupant loading (the setup and the steering fill them).
  uint8_t setupPassengers = 0;             // the current setup's passenger byte: 2 bits per place

  // --- The driving step ----------------------------------------------------------

  // One 10 ms step of the car (dt 0.01 s, gravity m/s^2 along z, negative):
  // the controls become lights, gear, clutch, throttle and brake; then the
  // body and wheels are integrated in 20 sub-steps of 0.5 ms (fine mode) or
  // one step with the simple tyre model (coarse mode, coarseStep set).
  void Step(float dt, float gravity) override;
  // The first half of Step: controls, gears and clutch. Returns 0 when the
  // step ends there (a remote car no longer simulated, a car out of the
  // world), 1 when the motion is to be stepped.
  int StepControls(float dt);
  // The second half of Step: aerodynamics, wheel sub-steps, integration
  // and the out-of-world test.
  void StepMotion(float dt, float gravity);
  // One pass over the wheels of h seconds: differential, anti-roll and
  // centre-coupling torques, suspension travel, steer angles, drive, brake
  // and rolling torques and the tyre force (TyreForce, or TyreForceCoarse
  // when coarse is non-zero). four, when given, keeps what the fine
  // passes of one step share between them (vehicle/tyre_step_four.h).
  void StepWheels(float h, int coarse, float gravity, tyre_model::FourTyreSetup* four = nullptr);
  // Steering of one fine sub-step: the flexible spring-damper toward the
  // interpolated target (flexible steering on) or the target itself; then
  // the turning direction and radius.
  void StepSteering(float h);
  // Coarse mode: the steering angle is the target, the rate 0; then the
  // turning direction and radius.
  void SetSteering();
  // Stores the light's on state (0 brake, 1 and 2 headlights, 3 left and
  // 4 right indicators, 7 reverse). Indexes outside the lamps are ignored.
  void SetLight(int index, int on);
  // The steering target of a steer item: -((steer - 32768) / 32768) x
  // maximum lock, radians (positive turns left).
  float SteerAngleFromControl(uint16_t steer) const;
  // The gear slot clamped to 0 .. slots - 1.
  int32_t ClampGear(int32_t slot) const;

  // --- Driving aids ----------------------------------------------------------------
  // The automatic shift decision: 1 shift down, 2 shift up, 0 keep
  // (vehicle/auto_gear.cpp). Also the race display's shift hint.
  int DecideGearChange() const;
  // The AI driver's brake, throttle and launch aid on the fractions it
  // computed (vehicle/traction_aid.cpp): s its slip factor, direction the
  // unit vector it wants to travel along. Scales *brake down while an axle
  // slides above 5 m/s, cuts *throttle while a driven axle slides, and in
  // a bogging first-gear launch holds both shift buttons with the throttle
  // it came with.
  void AiTractionAid(float s, float* brake, float* throttle, FloatVec direction);
  int32_t aiLaunch = 0;           // AI launch in progress (both shift buttons held)

  // --- Contacts --------------------------------------------------------------------

  void CollectContacts(ContactObject* object) override;
  void CollideWithBody(PhysicsBody* other, const FixedVec* delta) override;
  void ResetContacts() override;
  void PrepareContacts() override;
  void ApplyDisplacement() override;
  // The race start (the race times its cars, race/car_lap_timing.cpp):
  // lap start and race start steps 600 in a race with laps (else 0), step
  // counter from the race clock, first crossing 1; outside qualifying next
  // checkpoint 2 and line flag 1.
  void StartTiming();
  // A remote car between packets: stale after 200 silent steps, else it
  // moves one 10 ms step of its velocity.
  void Extrapolate();

  // --- Remote positions -------------------------------------------------------------
  // Applies a remote car's decoded position packet sent for packetStep
  // (vehicle/remote_position.cpp): more than 150 steps behind marks the car
  // stale and unsimulated; otherwise decides whether it is simulated and
  // how coarsely. Gear (clamped to the slots), lights, controls, engine
  // and turbo speeds are taken over; the pose is corrected unless the car
  // is parked within 1/16 m of the packet (a non-finite or degenerate pose
  // is refused; speeds are clamped to 200 m/s); a corrected, simulated car
  // behind the present is re-simulated step by step to it with
  // ResimulatingRemoteCar raised and its tyre heats kept. The first packet
  // (progressSetUp clear) resets the follower, sets progressSetUp and
  // starts each axis of viewSmoothing at rest on the present position
  // (metres) with the velocity as its rate.
  void ApplyPosition(const DecodedPosition& packet, int32_t packetStep, int isViewedCar);
  // The coarse-step choice for this car seen from the viewed car: 1 beyond
  // 60 m horizontally, else 1 beyond 7.5 x (8 - n) m with n the cars of the
  // race (not the viewed one, this one included) within 60 m, at most 7.
  uint8_t CoarseStepFrom(const Car* viewed) const;
  // A preview car with no world (vehicle/car_alone.cpp): its own clock
  // grows by FrameMs; the car is stepped in 10 ms steps (BeginStep, the
  // collision pass, Step with the world's gravity or -9.81) until its
  // stepped time reaches the clock, catching up at most 100 ms of lag.
  void SimulateAlone();
  int32_t aloneClock = 0;         // ms of frame time the preview car has seen
  int32_t aloneSteppedTime = 0;   // ms the preview car has been stepped to
  uint8_t lastPacket[64] = {};    // copy of the last applied position packet
  float secondsSincePacket = 0.0f;  // s
  int32_t forceSimulation = 0;    // the next packet simulates the car
  uint8_t lapTimingState = 0;     // the lap-timing state byte of the packets
  uint8_t progressSetUp = 0;      // the first packet reset the follower and started the view smoothing


  // --- Path progress and lap timing ---------------------------------------------

  // Once per step after the motion (and for a car moved only by position
  // packets), dt in seconds (vehicle/car_path_progress.cpp): the view
  // smoothing, the follower's node, the wrong-way counter and its warnings,
  // the return of a car far off the track, layout checkpoint crossings,
  // the path distance, lateral offset and lane, the path rubber and the
  // lap data frame.
  void UpdatePathProgress(float dt);

  // The view smoothing of UpdatePathProgress (vehicle/car_view_smoothing.cpp):
  // each axis of viewSmoothing starts again from its value and rate towards
  // position + velocity x T (T the "Camera Delay", halved in view mode 0),
  // to arrive with the velocity and no acceleration after T, and moves on
  // by dt; lookSmoothing goes the same way in 0.15 s to the look angle of
  // controls item 15 (4, 5: 0.3 pi, 0.6 pi; 6, 7: -0.3 pi, -0.6 pi; else 0)
  // with rate 0.
  void SmoothView(float dt);

  // While reversing past a node with the wrong-way watch on
  // (vehicle/car_wrong_way.cpp): the counter grows by 1 in neutral, else by
  // 6 above throttle 0x4000, 3 above 0x800, else 1. Crossing 15, 45 or 60
  // tells level 1, 2 or 3 to CarWrongWayHandler (vehicle/car_step_hooks.h).
  void CountWrongWay();

  // A checkpoint crossing, n = 1 the finish line (race/car_lap_timing.cpp):
  // takes splits and lap times (steps since the lap start), keeps the best
  // lap, reports times to the race or the network and ends qualifying and
  // races. Returns CROSSING_NOTHING, CROSSING_TIMED or CROSSING_FINISHED.
  int CrossCheckpoint(int n);

  // Lays rubber on the follower's node from the wheels' slip: the node's
  // three rubber bands move towards the car's line by the "Rubber Lay"
  // setting (vehicle/car_rubber.cpp). On an open path the car stops laying
  // rubber (laysRubber cleared).
  void LayRubber();

  // 1 when fewer than 3 wheels stand on surfaces of kind 3 or 4, else 0.
  int IsOnTrack() const;

  // With d = step counter - lap start step: below 1200 steps, true when a
  // lap is done; otherwise true within 1200 steps after reaching the
  // previous time (last time < d < last time + 1200). The race display
  // shows time gaps then.
  bool IsInTimingWindow() const;


  // --- Sound (vehicle/car_sound.cpp) -------------------------------------------

  // Once per frame after the physics steps: the listener (vehicle/car_sound.h)
  // and every voice of the car's CarSound, mixed up to playPosition (the
  // output ring's play frame) plus the "Sound Lag" time. listenerInCar: the
  // listener sits in this car; muted: the car is heard at level 0. Nothing
  // for a disabled car. The CarSound is made on the first call.
  void UpdateSound(int playPosition, int listenerInCar, int muted);

  CarSound* sound = nullptr;      // the car's voices, owned; null until the first UpdateSound
  int32_t hornVoice = 0;          // the horn voice chosen last (1 to 5), 0 none yet

};
