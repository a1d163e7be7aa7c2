// Car::Draw: one car into the current 3D frame, with its level of detail,
// lights, special children and wheels; and the car preview of the garage
// and car screens.
#include <cmath>
#include <cstring>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/sim_math.h"
#include "gfx/camera.h"
#include "gfx/colour.h"
#include "gfx/engine/fog_blend.h"
#include "gfx/engine/mesh.h"
#include "gfx/engine/render_state_cache.h"
#include "gfx/engine/transforms.h"
#include "gfx/lit_colour.h"
#include "gfx/mesh_object.h"
#include "gfx/view_mode_camera_views.h"
#include "base/game_kind.h"
#include "platform/fpu.h"
#include "vehicle/car.h"
#include "vehicle/car_draw_light.h"
#include "vehicle/car_drawing.h"
#include "vehicle/race_link.h"
#include "vehicle/tyre_force_draw.h"
#include "vehicle/wheel_drawing.h"
#include "vehicle/world_link.h"
#include "world/path/path_records.h"

// Puts one car into the current view. Draw first asks GetViewTransform for the car's place
// relative to the camera, then culls it, picks a level of detail, fills envLight, files shadow
// requests, and draws the children, occupants and wheels before the body. viewTransform and
// worldMatrix are set once per call, and every later step reads them, so GetViewTransform has to
// run first. CurrentView supplies the camera and lighting throughout, and some of its fields are
// changed for a while and put back. DrawCarPreview runs the same path with the preview camera
// swapped in, then restores the globals it saved.
int32_t DetailCounter = 0;

namespace {

// Any other result of the sphere test is handed on as the mask of the model's draw calls; 63 is
// used where no test is made.
constexpr int FRUSTUM_OUTSIDE = 256;

// Child types of a car model.
constexpr int CHILD_STEERING_WHEEL = 2;
constexpr int CHILD_INTERIOR = 4;
constexpr int CHILD_REAR_WING = 6;
constexpr int CHILD_FRONT_WING = 7;

// Radians to 65536 units per turn (65536 / 2 pi is about 10430), truncated: pi / 2 gives 16383.
// Negative angles stay negative here, so callers mask with 0xffff, which turns -16383 into 49153.
int Angle(float radians) { return static_cast<int>(radians * 10430.0f); }

// The float 3 x 3 product a x b (row by row).
void Mul3(const float* a, const float* b, float* out) {
  // The product is built in a local array so that out may be one of the inputs; DrawWheels relies
  // on this when it calls Mul3(v, rotation, rotation).
  float r[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[3 * i + j] = a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j] + a[3 * i + 2] * b[6 + j];
  std::memcpy(out, r, sizeof r);
}

// The rotation by angle (radians) about the unit axis.
void AxisRotation(const FloatVec& axis, float angle, float* out) {
  // Axis-angle formula with t = 1 - cos. It is a pure rotation only while the axis has unit
  // length; angle 0 gives the identity.
  const float c = SimCos(angle), s = SimSin(angle), t = 1.0f - c;
  const float x = axis.x, y = axis.y, z = axis.z;
  const float m[9] = {t * x * x + c,     t * x * y - s * z, t * x * z + s * y, t * x * y + s * z, t * y * y + c,
                      t * y * z - s * x, t * x * z - s * y, t * y * z + s * x, t * z * z + c};
  std::memcpy(out, m, sizeof m);
}

// A positive angle carries z towards x. With -pi / 2 the x axis ends on +z, which is how the spare
// wheel is laid flat.
void RotationAboutY(float angle, float* out) {
  const float c = SimCos(angle), s = SimSin(angle);
  const float m[9] = {c, 0.0f, s, 0.0f, 1.0f, 0.0f, -s, 0.0f, c};
  std::memcpy(out, m, sizeof m);
}

// A positive angle carries y towards z, so a wheel rolling forward needs a negative one.
void RotationAboutX(float angle, float* out) {
  const float c = SimCos(angle), s = SimSin(angle);
  const float m[9] = {1.0f, 0.0f, 0.0f, 0.0f, c, -s, 0.0f, s, c};
  std::memcpy(out, m, sizeof m);
}

// A positive angle carries x towards y.
void RotationAboutZ(float angle, float* out) {
  const float c = SimCos(angle), s = SimSin(angle);
  const float m[9] = {c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f};
  std::memcpy(out, m, sizeof m);
}

// Converts a float rotation and a position in metres to 16.16 fixed point: 1.0 becomes 65536 and
// 0.25 m becomes 16384.
FixedTransform FixedPlace(const float* m, const float* p) {
  FixedTransform t;
  for (int i = 0; i < 9; ++i) t.matrix.m[i] = SimRound(m[i] * 65536.0f);
  t.position = {SimRound(p[0] * 65536.0f), SimRound(p[1] * 65536.0f), SimRound(p[2] * 65536.0f)};
  return t;
}

void SetCull(DWORD mode) { SetRenderStateCached(D3DRS_CULLMODE, mode); }

// The packed light colours of the current view: ambient = ground x 255 /
// 200 (at most 255), hemisphere = (sky high - ground) x 255 / 200.
void RefreshLightColours() {
  const Colour& g = CurrentView->groundColour;
  const Colour& s = CurrentView->skyHighColour;
  // The cap is applied before the narrowing to a byte: 150 gives 191, but 220 gives 280, which
  // would wrap to 24 without it.
  auto amb = [](int v) { return static_cast<uint8_t>(v * 255 / 200 > 255 ? 255 : v * 255 / 200); };
  AmbientRed = amb(g.r);
  AmbientGreen = amb(g.g);
  AmbientBlue = amb(g.b);
  // Not capped, unlike the ambient part; the difference computed here is negative where the ground
  // is brighter than the sky.
  HemisphereDiffRed = (s.r - g.r) * 255 / 200;
  HemisphereDiffGreen = (s.g - g.g) * 255 / 200;
  HemisphereDiffBlue = (s.b - g.b) * 255 / 200;
}

// The light map sample at the car's place: the path its follower found,
// the map of the world's selected light scheme.
bool SampleTrackLight(const Car& car, CarLightSample* out) {
  const int32_t scheme = WorldLightScheme();
  const TrackPath* path = car.follower.path;
  // A false return is normal, not an error: Draw then lights the car from the view instead. The
  // follower must have a path, a node and no failure before its node is used.
  if (!WorldIsCurrent() || !path || car.follower.node < 0 || car.follower.failed) return false;
  // The scheme is an index into this path's own light maps, so it is checked against the count of
  // each path.
  if (scheme < 0 || scheme >= path->lightMapCount || !path->lightMaps) return false;
  return SampleCarLight(path, &path->lightMaps[scheme], car.follower.node, car.position, out) != 0;
}

// The camera's sun colour replaced by twice the given bytes (none: left
// alone) while it lives.
class SunColourOverride {
 public:
  explicit SunColourOverride(const float* colour) {
    // Leaving camera_ null is what tells the destructor that there is nothing to restore.
    if (!colour || !CurrentView) return;
    // The camera is remembered, not looked up again later, so the restore reaches the same one
    // even if CurrentView has changed meanwhile.
    camera_ = CurrentView;
    saved_[0] = camera_->sunRed;
    saved_[1] = camera_->sunGreen;
    saved_[2] = camera_->sunBlue;
    camera_->sunRed = SimRound(colour[0] * 2.0f);
    camera_->sunGreen = SimRound(colour[1] * 2.0f);
    camera_->sunBlue = SimRound(colour[2] * 2.0f);
  }
  ~SunColourOverride() {
    if (!camera_) return;
    camera_->sunRed = saved_[0];
    camera_->sunGreen = saved_[1];
    camera_->sunBlue = saved_[2];
  }
  // A copy would restore the saved colours a second time, at the end of its own life.
  SunColourOverride(const SunColourOverride&) = delete;
  SunColourOverride& operator=(const SunColourOverride&) = delete;

 private:
  Camera* camera_ = nullptr;
  int32_t saved_[3] = {};
};

// The force display's lines: for every wheel its tyre force on the car in
// car axes, from the car position + the wheel's anchor point + 1/64 m up,
// at mass x 1.6 N per metre.
void DrawForceLines(Car& car) {
  // The columns of the orientation are the car's axes in the world, so the products below use its
  // transpose to take the force from world to car axes.
  const float* o = car.orientation.m;
  for (int w = 0; w < car.wheelCount; ++w) {
    const Wheel& wheel = car.wheels[w];
    const FloatVec& f = wheel.force;
    const FloatVec inCar = {o[0] * f.x + o[3] * f.y + o[6] * f.z, o[1] * f.x + o[4] * f.y + o[7] * f.z,
                            o[2] * f.x + o[5] * f.y + o[8] * f.z};
    const FixedVec point = {car.position.x + SimRound(wheel.anchorPoint.x * 65536.0f),
                            car.position.y + SimRound(wheel.anchorPoint.y * 65536.0f),
                            car.position.z + SimRound(wheel.anchorPoint.z * 65536.0f) + 1024};
    FixedTransform view = car.viewTransform;
    // The scale grows with the car's mass: at 1000 kg a metre of line stands for 1600 N, so a 4000
    // N force is 2.5 m long.
    DrawForce(&wheel, &view, point, inCar, car.mass * 1.6f);
  }
}

}  // namespace

// Sets viewTransform's value, worldMatrix and the packed light colours together. CurrentView must
// not be null; Draw checks that before it calls.
void Car::GetViewTransform(FixedTransform* out) {
  FixedMatrix o;
  for (int i = 0; i < 9; ++i) o.m[i] = SimRound(orientation.m[i] * 65536.0f);
  // The model origin: the reference point less the turned centre of mass.
  const FixedVec com = {SimRound(centre.x * 65536.0f), SimRound(centre.y * 65536.0f), SimRound(centre.z * 65536.0f)};
  // The car's position is its centre of mass, while the model is built around its own origin. With
  // the centre 0.5 m above that origin, an upright car at height 10 has its origin at 9.5.
  FixedVec turned;
  MulMatrixVec(&o, &com, &turned);
  const FixedVec origin = {position.x - turned.x, position.y - turned.y, position.z - turned.z};
  MulMatrix(&CameraAxes, &o, &out->matrix);
  // The camera position is subtracted before the turn into camera axes, so the result is the model
  // origin as seen from the camera.
  const FixedVec rel = {origin.x - CurrentView->position.x, origin.y - CurrentView->position.y,
                        origin.z - CurrentView->position.z};
  MulMatrixVec(&CameraAxes, &rel, &out->position);
  RefreshLightColours();
  // The world matrix of the engine meshes: rows are the body axes, then
  // the model origin (m).
  SetIdentityMatrix(&worldMatrix);
  // Transposed on purpose: orientation holds the body axes as columns, the engine matrix holds
  // them as rows.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) worldMatrix.m[r][c] = orientation.m[3 * c + r];
  worldMatrix.m[3][0] = origin.x / 65536.0f;
  worldMatrix.m[3][1] = origin.y / 65536.0f;
  worldMatrix.m[3][2] = origin.z / 65536.0f;
}

// Gives three points in the body frame, in fixed point. The ends are told apart by their sign
// along steeringAxis: inner lies against it, outer along it. The centre moves with the suspension,
// and rideHeight takes the place of the z of the wheel's position.
void Car::GetAxleEnds(const Wheel& wheel, FixedVec* inner, FixedVec* outer, FixedVec* centreOut) const {
  const float cx = wheel.position.x + wheel.suspensionDirection.x * wheel.compression;
  const float cy = wheel.position.y + wheel.suspensionDirection.y * wheel.compression;
  const float cz = wheel.rideHeight + wheel.suspensionDirection.z * wheel.compression;
  // Each end lies 0.7 of the rim radius from the centre: a 0.2 m rim gives 0.14 m each way. Any
  // axleIndex but 1 reads axle 0.
  const float half = axles[wheel.axleIndex == 1 ? 1 : 0].rimRadius * 0.7f;
  const FloatVec& a = wheel.steeringAxis;
  *centreOut = {SimRound(cx * 65536.0f), SimRound(cy * 65536.0f), SimRound(cz * 65536.0f)};
  *inner = {SimRound((cx - a.x * half) * 65536.0f), SimRound((cy - a.y * half) * 65536.0f),
            SimRound((cz - a.z * half) * 65536.0f)};
  *outer = {SimRound((cx + a.x * half) * 65536.0f), SimRound((cy + a.y * half) * 65536.0f),
            SimRound((cz + a.z * half) * 65536.0f)};
}

void Car::DrawWheels(const FixedTransform* view, int32_t lodDistance) {
  const int mode = WheelDetailMode(lodDistance, CfgLowResWheels);
  // The axle geometry is applied again only when the detail mode changes; the mode kept in
  // axles[0] stands for both axles in this test.
  if (axles[0].detailMode != mode) ApplyAxleGeometry(mode);
  float v[9];
  for (int i = 0; i < 9; ++i) v[i] = view->matrix.m[i] / 65536.0f;
  const float vp[3] = {view->position.x / 65536.0f, view->position.y / 65536.0f, view->position.z / 65536.0f};
  for (int w = 0; w < wheelCount; ++w) {
    Wheel& wheel = wheels[w];
    // Forward is +y in the body frame. Index 1 is the front axle and 0 the rear, here and in the
    // wheelParts slots.
    const int front = wheel.position.y > 0.0f ? 1 : 0;
    Axle& axle = axles[front];
    const float c[3] = {wheel.position.x + wheel.suspensionDirection.x * wheel.compression,
                        wheel.position.y + wheel.suspensionDirection.y * wheel.compression,
                        wheel.rideHeight + wheel.suspensionDirection.z * wheel.compression};
    float centreView[3];
    for (int r = 0; r < 3; ++r) centreView[r] = v[3 * r] * c[0] + v[3 * r + 1] * c[1] + v[3 * r + 2] * c[2] + vp[r];
    // Steering, camber, then the car and the view; the spin last.
    float steer[9], camber[9], spin[9], placed[9], rotation[9];
    AxisRotation(wheel.steeringAxis, wheel.steerAngle, steer);
    RotationAboutY(wheel.camber, camber);
    // Camber acts on the wheel first and steering second, so the camber tilt turns along with the
    // steered wheel.
    Mul3(steer, camber, placed);
    // The wheel's world matrix: rotation without spin, from the model origin.
    float world[9];
    // Stored before the frustum test below, so worldMatrix is kept up to date even for a wheel
    // that is not drawn.
    Mul3(orientation.m, placed, world);
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) wheel.worldMatrix[4 * r + k] = world[3 * k + r];
    for (int k = 0; k < 3; ++k)
      wheel.worldMatrix[12 + k] = orientation.m[3 * k] * c[0] + orientation.m[3 * k + 1] * c[1] + orientation.m[3 * k + 2] * c[2];
    wheel.worldMatrix[15] = 1.0f;
    // The minus sign makes a growing rotationAngle move the top of the wheel towards +y, which is
    // forward. As the rightmost factor the spin acts first, about the wheel's own axle.
    RotationAboutX(-wheel.rotationAngle, spin);
    Mul3(placed, spin, rotation);
    Mul3(v, rotation, rotation);
    const FixedVec centreFixed = {SimRound(centreView[0] * 65536.0f), SimRound(centreView[1] * 65536.0f),
                                  SimRound(centreView[2] * 65536.0f)};
    if (FrustumTestSphere(centreFixed, axle.boundingRadius) == FRUSTUM_OUTSIDE) continue;
    const float pivot = front ? steeringOffset : 0.0f;
    const int side = WheelSide(wheel.position.x);
    const float offset = side == 1 ? 0.0f : pivot;
    // Built before the mirroring below, so the two wheel parts are drawn with the unmirrored
    // rotation, spin included.
    const FixedTransform partPlace = FixedPlace(rotation, centreView);
    // Slots 0 to 2 belong to the rear axle and 3 to 5 to the front: a front wheel with side 2 uses
    // slot 5. A slot may be null, as when Draw clears them at the last level.
    MeshObject* first = wheelParts[0][3 * front + side];
    MeshObject* second = wheelParts[1][3 * front + side];
    // The limit is 12.0 in fixed point; the second part below is kept out to 32.0 and in any
    // detail mode.
    if (first && mode == AXLE_DETAILED && lodDistance < 0xc0000) first->Draw(63, 1, &partPlace);
    if (side == 0) {
      // A left wheel is drawn as a mirrored right one.
      for (int r = 0; r < 3; ++r) rotation[3 * r] = -rotation[3 * r];
      wheel.lateralDeflection = -wheel.lateralDeflection;
    }
    // Mirroring reverses the winding of the triangles, so the cull mode has to be the opposite one
    // for a left wheel.
    SetCull(side == 0 ? D3DCULL_CCW : D3DCULL_CW);
    DrawWheel(&wheel, this, rotation, centreView, offset, &axle, 1, 1);
    SetCull(D3DCULL_CCW);
    if (side == 0) wheel.lateralDeflection = -wheel.lateralDeflection;
    if (second && lodDistance < 0x200000) second->Draw(63, 1, &partPlace);
  }
  // The spare wheel: at its place, turned about the vertical and laid flat.
  if ((definitionFlags & CARDEF_SPARE_WHEEL_DRAWN) && wheelCount > 0) {
    // The spare borrows the geometry of the axle that wheel 0 is on, and wheel 0 itself is passed
    // to DrawWheel; hence the wheelCount test above.
    Axle& axle = axles[wheels[0].position.y > 0.0f ? 1 : 0];
    const float c[3] = {spareWheelPosition.x, spareWheelPosition.y, spareWheelPosition.z};
    float centreView[3];
    for (int r = 0; r < 3; ++r) centreView[r] = v[3 * r] * c[0] + v[3 * r + 1] * c[1] + v[3 * r + 2] * c[2] + vp[r];
    const FixedVec centreFixed = {SimRound(centreView[0] * 65536.0f), SimRound(centreView[1] * 65536.0f),
                                  SimRound(centreView[2] * 65536.0f)};
    if (FrustumTestSphere(centreFixed, axle.boundingRadius) != FRUSTUM_OUTSIDE) {
      float turn[9], flat[9], rotation[9];
      RotationAboutZ(spareWheelAngle, turn);
      RotationAboutY(-1.5707964f, flat);
      // The wheel is laid flat first, which brings its axle upright, and then turned by
      // spareWheelAngle about that upright axis.
      Mul3(turn, flat, rotation);
      Mul3(v, rotation, rotation);
      SetCull(D3DCULL_CW);
      DrawWheel(&wheels[0], this, rotation, centreView, 0.0f, &axle, 1, 0);
      SetCull(D3DCULL_CCW);
    }
  }
}

// By what the code does with it: mode 0 draws no body, mode 1 uses the interior instance and skips
// culling and level choice, and modes 2 and 3 are culled and may use the engine mesh. Mode 3 files
// no shadow requests.
void Car::Draw(int mode) {
  drawn = 0;
  // Cleared before any return, so a car that is skipped does not keep the shadow requests of its
  // last drawing.
  shadowRequest[0] = shadowRequest[1] = 0;
  if (!CurrentView || !body || !meshObject) return;
  GetViewTransform(&viewTransform);
  int mask = 63;
  if (mode == 2 || mode == 3) {
    mask = FrustumTestSphere(viewTransform.position, modelRadius);
    if (mask == FRUSTUM_OUTSIDE) return;
  }
  // The force display shows the workings instead of the body.
  const int forces = RaceShowsForces() ? 1 : 0;
  // Changed only after the culling, which still goes by the caller's mode.
  if (forces) mode = 0;
  // Means that the car got past the frustum test; the later returns, for a car out of collision or
  // with no level to draw, leave it set.
  drawn = 1;

  // Distance and level of detail.
  const FixedVec& vp = viewTransform.position;
  // Converted to metres before squaring, because squares of 16.16 values would overflow 32 bits at
  // quite short distances.
  const float viewDistance = SimSqrt((vp.x / 65536.0f) * (vp.x / 65536.0f) + (vp.y / 65536.0f) * (vp.y / 65536.0f) +
                                     (vp.z / 65536.0f) * (vp.z / 65536.0f));
  const float d = CarDrawDistance(viewDistance, CurrentView->projectionScale / 2);
  const int32_t D = CarLodDistance(d, LodScale);
  // In multiplayer: the cars the local player may meet are marked near;
  // a car out of collision is not drawn.
  if (InMultiplayer) {
    // Set before the collision test, so a car that is not drawn can still be marked near. It is
    // only ever set here, not cleared.
    if (!CfgMPSpeedup || RaceCameraDetached() || D < CfgMPDrawDist * 65536.0f) nearFlag = 1;
    if (!collides) return;
  }
  const int levels = body->lodCount > 0 ? body->lodCount : 1;
  int level = -1;
  // Mode 1 keeps level at -1, so it never counts as the last level.
  if (mode != 1) {
    int passed = 0;
    for (int i = 0; i < levels; ++i) passed += body->lodDistance[i] < SimRound(d * 65536.0f);
    // A nearer car adds more: with one distance passed it adds 3. The count uses d, before
    // LodScale comes in.
    DetailCounter += 4 - passed;
    level = SelectCarLevel(body->lodDistance, levels, D);
    if (level < 0) return;
  }
  const int lastLevel = level == levels - 1;

  // The body's path: the engine mesh outside, else the model instance.
  const bool engineMesh = carMesh && (mode == 2 || mode == 3) && (CfgSimpleCars & 6) == 0;
  if (!engineMesh) {
    if (mode == 1) {
      // An interior instance is kept from frame to frame; it is built only on the change from an
      // outside one.
      if (!interiorInstance) {
        BuildModelInstance(-1);
        FindWheelParts();
      }
    } else if (interiorInstance || D < meshObject->nearDistance ||
               (meshObject->farDistance != -1 && D > meshObject->farDistance)) {
      // Reached when the present instance is an interior one or D has left its near to far range;
      // a farDistance of -1 means no far limit. In between, the instance is reused.
      BuildModelInstance(level);
      FindWheelParts();
      if (lastLevel) {
        // Nothing coarser follows the last level, so the far limit is lifted. With the wheel parts
        // cleared, the null tests in DrawWheels leave them out.
        meshObject->farDistance = -1;
        std::memset(wheelParts, 0, sizeof wheelParts);
      }
    }
  } else if (sideSwap && interiorInstance) {
    // The engine mesh replaces only the body; the children still come from meshObject, so an
    // interior instance is exchanged here when the sides are swapped.
    BuildModelInstance(0);
    FindWheelParts();
  }

  // The light set-up: the track's light map at the car's place, else the
  // view's lighting.
  CarLightSample light{};
  const bool sampled = mode != 0 && SampleTrackLight(*this, &light);
  float shade = 1.0f;
  if (mode != 0) {
    envLight.groundFactor[0] = AmbientRed / 256.0f;
    envLight.groundFactor[1] = AmbientGreen / 256.0f;
    envLight.groundFactor[2] = AmbientBlue / 256.0f;
    envLight.groundFactor[3] = 1.0f;
    envLight.reflectionStrength = CfgCarShine;
    // Halved when CfgUse2XTex is set: a colour value of 100 becomes about 0.39 instead of 0.78.
    const float unit = CfgUse2XTex ? 1.0f / 256.0f : 1.0f / 128.0f;
    if (sampled) {
      for (int k = 0; k < 3; ++k) {
        envLight.skyColour[k] = light.skyColour[k] * unit;
        envLight.sunDirection[k] = light.sunDirection[k];
        envLight.stripDirection[k] = light.stripDirection[k];
      }
      envLight.acrossOffset = light.across;
      envLight.alongPosition = light.along;
      envLight.uScale = light.uScale;
      envLight.vScale = light.vScale;
      shade = light.shade;
    } else {
      const int sky[3] = {CurrentView->skyHighRed, CurrentView->skyHighGreen, CurrentView->skyHighBlue};
      for (int k = 0; k < 3; ++k) {
        // A sky value of 160 gives 204 and then, halved, 102.
        int value = sky[k] * 255 / 200 / 2;
        envLight.skyColour[k] = (value > 255 ? 255 : value) * unit;
      }
      envLight.sunDirection[0] = CurrentView->sunDirection.x / 65536.0f;
      envLight.sunDirection[1] = CurrentView->sunDirection.y / 65536.0f;
      envLight.sunDirection[2] = CurrentView->sunDirection.z / 65536.0f;
      // envLight stays with the car between frames, so these fields must be reset or they would
      // keep the values of the last light map sample.
      const EnvLightSetup defaults;
      envLight.acrossOffset = defaults.acrossOffset;
      envLight.alongPosition = defaults.alongPosition;
      envLight.uScale = defaults.uScale;
      envLight.vScale = defaults.vScale;
      std::memcpy(envLight.stripDirection, defaults.stripDirection, sizeof envLight.stripDirection);
    }
  }

  // Shadow casters: from the light when the car is not in full light, and
  // from above unless it is in full shade.
  if (engineMesh && CfgSimpleTrack != 2 && CfgShadowMode >= 1 && mode != 3 && !lastLevel && WorldIsCurrent()) {
    // shade runs from 0, full shade, to 1, full light. At 0.5 both casters are requested, with
    // strengths 1 and 0.835; without a sample it is 1, so only the one from above is.
    if (shade < 0.99f) {
      shadowRequest[0] = 1;
      shadowPosition[0] = {position.x + SimRound(envLight.sunDirection[0] * 100.0f * 65536.0f),
                           position.y + SimRound(envLight.sunDirection[1] * 100.0f * 65536.0f),
                           position.z + SimRound(envLight.sunDirection[2] * 100.0f * 65536.0f)};
      shadowStrength[0] = 1.0f;
    }
    if (shade > 0.01f) {
      shadowRequest[1] = 1;
      shadowPosition[1] = {position.x, position.y, position.z + 10 * 65536};
      shadowStrength[1] = 1.0f - 0.33f * shade;
    }
    // Never below 2: levels 0 and 1 both give 2, level 2 gives 3.
    shadowLevel = level + 1 < 2 ? 2 : level + 1;
  }

  if ((definitionFlags & CARDEF_FRAME_FLAGGED) && level < 2) DrawChassisFrame(0);

  // The second light colour of the map lights the rest of the car.
  const SunColourOverride sunOverride(sampled ? light.secondColour : nullptr);
  // Has to follow sunOverride, since it reads the sun colours which that object has just replaced.
  // The override lasts until Draw returns, so it covers the children, wheels and body as well.
  if (mode != 0) {
    const float unit = CfgUse2XTex ? 1.0f / 256.0f : 1.0f / 128.0f;
    const int sun[3] = {CurrentView->sunRed, CurrentView->sunGreen, CurrentView->sunBlue};
    for (int k = 0; k < 3; ++k) envLight.sunColour[k] = (sun[k] > 255 ? 255 : sun[k]) * unit;
  }

  const int interiorFlag = (mode == 2 || mode == 3) && (definitionFlags & CARDEF_INTERIOR_CHILDREN);
  // A car at its last level in mode 2 is reduced to its body and lights. Mode 0 always enters this
  // block and returns from inside it, so it never reaches the body.
  if (!(mode == 2 && lastLevel)) {
    // The special children, each skipped when too small on screen.
    if (forces || mode != 0) {
      for (int c = 0; c < meshObject->childCount; ++c) {
        MeshNode* child = meshObject->children[c];
        if (!child || !CarChildVisible(child->radius / 65536.0f, D)) continue;
        bool show = false;
        switch (child->type) {
          case 0:
          case 3:
            show = mode != 0;
            break;
          case CHILD_STEERING_WHEEL:
            show = forces || interiorFlag || (mode == 1 && CfgInternalShow < 2);
            if (show) {
              // The lock is a divisor below, so a missing setup or a zero lock falls back to 1.
              const float lock = hasSetup && setup.maxLock != 0.0f ? setup.maxLock : 1.0f;
              FixedMatrix a, b, t;
              RotationZ(&a, Angle(steeringWheelAngle) & 0xffff);
              RotationX(&b, Angle(steeringWheelTilt) & 0xffff);
              MulMatrix(&a, &b, &t);
              // The steering angle as a share of full lock, times the wheel's turn at full lock:
              // 0.3 of a 0.6 lock with a turn of 2 pi gives half a turn. This turn acts first,
              // then the tilt, then the column angle.
              RotationZ(&a, Angle(steerAngle * steeringWheelTurn / lock) & 0xffff);
              MulMatrix(&t, &a, &child->transform.matrix);
              // Only x follows the driver's side; y and z stay as the model has them.
              child->transform.position.x = SimRound((sideSwap ? -driverPosition.x : driverPosition.x) * 65536.0f);
            }
            break;
          case CHILD_INTERIOR:
            show = interiorFlag || mode == 1;
            break;
          case CHILD_REAR_WING:
            show = mode != 0 && hasSetup && setup.rearWing != 0;
            break;
          case CHILD_FRONT_WING:
            show = mode != 0 && hasSetup && setup.frontWing != 0;
            break;
          default:
            show = false;  // the wheel parts go with the wheels
        }
        if (show) child->Draw(mask, 1, &viewTransform);
      }
    }
    // The driver and the passengers.
    if ((mode == 1 && CfgInternalShow == 0) || interiorFlag || forces)
      DrawOccupants(&viewTransform, D, interiorFlag, mode == 1);
    // Wheels.
    bool wheelsShown = true;
    if (mode == 0) wheelsShown = CameraViews.customViewKind != 0;
    // The flag hides the wheels only when the model has vertices of its own to show.
    if ((mode == 1 || mode == 3) && (definitionFlags & CARDEF_NO_INCAR_WHEELS) && meshObject->vertexCount > 0)
      wheelsShown = false;
    if (wheelsShown && wheelCount > 0) {
      // Specular is switched on for the wheels alone and off again, because it is a setting of the
      // shared camera.
      CurrentView->specular = CfgUseSpecular ? 1 : 0;
      DrawWheels(&viewTransform, D);
      CurrentView->specular = 0;
    }
    if (mode == 0) {
      if (forces) DrawForceLines(*this);
      return;
    }
  }

  // The body.
  if (engineMesh) {
    const int group = level;
    carMesh->MarkRenderGroup(group);
    SetWorldMatrix(&worldMatrix);
    // The atlas must be in place before Apply.
    envLight.atlas = WorldLightMapAtlas();
    envLight.Apply();
    carMesh->Render(&worldMatrix, &envLight, 1);
    // Lights 11 to 14 are not visited here; they are the second meshes of lamps 0, 3, 4 and 7,
    // drawn along with them below.
    for (int i = 0; i <= 10; ++i) {
      CarLight& light = lights[i];
      if (!light.mesh) continue;
      const bool on = light.state || lightOn[i];
      // A lamp that is off draws nothing, and one that is on gets no light set-up. Other kinds are
      // blended over the body whether on or off.
      if (light.kind == CAR_LIGHT_LAMP) {
        if (!on) continue;
        light.mesh->MarkRenderGroup(group);
        light.mesh->Render(&worldMatrix, nullptr, 1);
        // These are the lamps that StepControls switches for braking (0), the indicators (3 and 4)
        // and reverse (7).
        const int second = i == 0 ? 11 : i == 3 ? 12 : i == 4 ? 13 : i == 7 ? 14 : -1;
        if (second > 0 && lights[second].mesh) {
          SetBlendMode(1, 1, 1, 1);
          lights[second].mesh->MarkRenderGroup(group);
          lights[second].mesh->Render(&worldMatrix, &envLight, 1);
          SetBlendMode(0, 1, 1, 0);
        }
      } else {
        SetBlendMode(1, 1, 1, 1);
        light.mesh->MarkRenderGroup(group);
        light.mesh->Render(&worldMatrix, &envLight, 1);
        SetBlendMode(0, 1, 1, 0);
      }
    }
  } else {
    if (CfgUseSpecular) {
      const FixedVec& sun = CurrentView->sunDirectionView;
      // The highlight direction lies halfway between the sun and the way back to the eye. With the
      // sun at (0, 1, 0) and the car straight ahead it is (0, 0.707, -0.707). In mode 1 the view
      // axis stands in for the direction to the car.
      float h[3] = {sun.x / 65536.0f, sun.y / 65536.0f, sun.z / 65536.0f};
      if (mode == 1) {
        h[2] -= 1.0f;
      } else {
        const float l = viewDistance > 0.0f ? viewDistance : 1.0f;
        h[0] -= vp.x / 65536.0f / l;
        h[1] -= vp.y / 65536.0f / l;
        h[2] -= vp.z / 65536.0f / l;
      }
      const float hl = SimSqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
      // With the sun exactly behind the car the sum is zero and has no direction, so the previous
      // highlight is kept.
      if (hl > 0.0f)
        CurrentView->highlightDirection1 = {SimRound(h[0] / hl * 65536.0f), SimRound(h[1] / hl * 65536.0f),
                                            SimRound(h[2] / hl * 65536.0f)};
      CurrentView->specular = 1;
    }
    meshObject->Draw(mask, 0, &viewTransform);
    CurrentView->specular = 0;
  }
}

void DrawCarPreview(Car* car, int heading, int lightHeadingOffset, Fixed targetX, Fixed targetY, Fixed targetZ,
                    Fixed distance, float fovScale) {
  // CurrentView, FovScale, the ambient bytes and the preview camera's sun direction are put back
  // at the end. The camera's zoom, dir and position are left as set here.
  Camera* savedView = CurrentView;
  const float savedFov = FovScale;
  const FixedVec savedSun = PreviewCamera.sunDirection;
  // The car stands in no world: the track's light map belongs to the world,
  // so a car shown alone is lit by the preview camera only.
  const WorldSetAside alone;
  car->SimulateAlone();
  CurrentView = &PreviewCamera;
  PreviewCamera.zoom = distance;
  FixedMatrix turn;
  // 1092 of 65536 units is about 6 degrees; the light further down uses 10922, about 60 degrees.
  RotationZX(&turn, heading & 0xffff, 1092);
  FixedVec dir;
  MulMatrixVec(&turn, &UnitY, &dir);
  PreviewCamera.dir = dir;
  PreviewCamera.position = {targetX + fixmul(dir.x, distance), targetY + fixmul(dir.y, distance),
                            targetZ + fixmul(dir.z, distance)};
  // The light's heading is relative to the camera's, so the lighting stays fixed on screen while
  // the view goes round the car.
  RotationZX(&turn, (heading + lightHeadingOffset) & 0xffff, 10922);
  MulMatrixVec(&turn, &UnitY, &PreviewCamera.sunDirection);
  // Saved because Draw overwrites these globals too, through GetViewTransform.
  const uint8_t savedAmbient[3] = {AmbientRed, AmbientGreen, AmbientBlue};
  AmbientRed = PreviewCamera.groundColour.r;
  AmbientGreen = PreviewCamera.groundColour.g;
  AmbientBlue = PreviewCamera.groundColour.b;
  FovScale = fovScale;
  UpdateCameraMatrix();
  FpuReset();
  // alone is still in scope here, so Draw finds no current world: it takes its light from the
  // preview camera and files no shadow requests.
  car->Draw(2);
  FovScale = savedFov;
  AmbientRed = savedAmbient[0], AmbientGreen = savedAmbient[1], AmbientBlue = savedAmbient[2];
  PreviewCamera.sunDirection = savedSun;
  CurrentView = savedView;
}
