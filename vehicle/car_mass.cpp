// The mass model: its element rules and the car's two passes.
#include "vehicle/car_mass.h"

#include "base/sim_math.h"
#include "vehicle/axle.h"
#include "vehicle/engine.h"
#include "vehicle/physics_float_ops.h"
#include "vehicle/wheel.h"

namespace {

// Pass 1: mass and moment. Pass 2: the point term of a mass m at the
// position about the centre.
void AddPointMass(MassModel* model, float m, FloatVec position) {
  // Pass 1 leaves early because the centre is unknown until the last part is summed. So the whole
  // list of parts is walked twice, and what pass 2 adds is right only for the same parts in the
  // same places.
  if (model->pass == 1) {
    model->mass += m;
    model->centreSum += position * m;
    return;
  }
  FloatVec d = position - model->centre;
  float* I = model->inertia.m;
  I[0] += m * (d.y * d.y + d.z * d.z);
  I[4] += m * (d.x * d.x + d.z * d.z);
  I[8] += m * (d.x * d.x + d.y * d.y);
  // The products of inertia enter with a minus sign and are written to both mirrored cells, which
  // keeps the tensor symmetric.
  I[1] -= m * d.x * d.y;
  I[3] -= m * d.x * d.y;
  I[2] -= m * d.x * d.z;
  I[6] -= m * d.x * d.z;
  I[5] -= m * d.y * d.z;
  I[7] -= m * d.y * d.z;
}

float Component(FloatVec v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

// The inverse by cofactors over the determinant; 0 when it has none.
int Invert(const FloatMatrix& a, FloatMatrix* out) {
  const float* m = a.m;
  float c00 = m[4] * m[8] - m[5] * m[7];
  float c01 = m[5] * m[6] - m[3] * m[8];
  float c02 = m[3] * m[7] - m[4] * m[6];
  float det = m[0] * c00 + m[1] * c01 + m[2] * c02;
  // The first test catches a zero determinant, the second an infinite or NaN one, since det - det
  // is then NaN and equals nothing. NaN passes the first test, so both are needed.
  if (!(det != 0.0f) || !(det - det == 0.0f)) {
    *out = FloatMatrix{};
    return 0;
  }
  float r = 1.0f / det;
  *out = FloatMatrix{{
      c00 * r, (m[2] * m[7] - m[1] * m[8]) * r, (m[1] * m[5] - m[2] * m[4]) * r,  //
      c01 * r, (m[0] * m[8] - m[2] * m[6]) * r, (m[2] * m[3] - m[0] * m[5]) * r,  //
      c02 * r, (m[1] * m[6] - m[0] * m[7]) * r, (m[0] * m[4] - m[1] * m[3]) * r,
  }};
  return 1;
}

float Abs(float v) { return v < 0.0f ? -v : v; }

}  // namespace

void MassElement::Set(float m, FloatVec p, FloatVec h) {
  mass = m;
  position = p;
  halfSize = h;
}

void AddMassBox(MassModel* model, const MassElement& e) {
  if (model->pass == 2) {
    // A solid box has m/12 times the squared full sides, which is m/3 times the squared halves.
    // For 35 kg with halves 0.15, 0.1, 0.25, I[0] gains 35/3 * (0.01 + 0.0625), about 0.85.
    const float t = e.mass / 3.0f;
    const FloatVec h = e.halfSize;
    float* I = model->inertia.m;
    I[0] += t * (h.y * h.y + h.z * h.z);
    I[4] += t * (h.x * h.x + h.z * h.z);
    I[8] += t * (h.x * h.x + h.y * h.y);
  }
  AddPointMass(model, e.mass, e.position);
}

void AddMassRodOfMass(MassModel* model, FloatVec a, FloatVec b, float m) {
  const FloatVec mid = (a + b) * 0.5f;
  if (model->pass == 2) {
    // h is half the rod as a vector, so a slanted rod also gives products of inertia. A rod along
    // x adds nothing to I[0], as it has no thickness.
    const FloatVec h = (b - a) * 0.5f;
    const float t = m / 3.0f;
    float* I = model->inertia.m;
    I[0] += t * (h.y * h.y + h.z * h.z);
    I[4] += t * (h.x * h.x + h.z * h.z);
    I[8] += t * (h.x * h.x + h.y * h.y);
    I[1] -= t * h.x * h.y;
    I[3] -= t * h.x * h.y;
    I[2] -= t * h.x * h.z;
    I[6] -= t * h.x * h.z;
    I[5] -= t * h.y * h.z;
    I[7] -= t * h.y * h.z;
  }
  AddPointMass(model, m, mid);
}

float AddMassRod(MassModel* model, const FixedVec& a, const FixedVec& b, float linearDensity) {
  constexpr float TO_M = 1.0f / 65536.0f;
  const FloatVec fa{a.x * TO_M, a.y * TO_M, a.z * TO_M};
  const FloatVec fb{b.x * TO_M, b.y * TO_M, b.z * TO_M};
  // The difference of the integers, so that long rods lose nothing.
  const FloatVec d{static_cast<float>(static_cast<int64_t>(b.x) - a.x) * TO_M,
                   static_cast<float>(static_cast<int64_t>(b.y) - a.y) * TO_M,
                   static_cast<float>(static_cast<int64_t>(b.z) - a.z) * TO_M};
  const float m = LengthOf(d) * linearDensity;
  // Rods are added again in pass 2, so without this test the frame mass would count twice.
  if (model->pass == 1) model->frameMass += m;
  AddMassRodOfMass(model, fa, fb, m);
  return m;
}

void AddShellTriangle(MassModel* model, FloatVec p0, FloatVec p1, FloatVec p2, float density) {
  const float m = LengthOf(Cross(p1 - p0, p2 - p0)) * 0.5f * density;
  const FloatVec g = (p0 + p1 + p2) * (1.0f / 3.0f);
  if (model->pass == 1) {
    model->bodyMass += m;
  } else {
    // The triangle's own spread about its centroid.
    const FloatVec e[3] = {p0 - g, p1 - g, p2 - g};
    float s[3][3];
    for (int a = 0; a < 3; ++a) {
      for (int b = 0; b < 3; ++b) {
        float same = 0.0f;
        float cross = 0.0f;
        for (int i = 0; i < 3; ++i) {
          same += Component(e[i], a) * Component(e[i], b);
          for (int j = 0; j < 3; ++j)
            if (i != j) cross += Component(e[i], a) * Component(e[j], b);
        }
        // The three offsets from the centroid sum to zero, so cross equals -same and s is 1.5 *
        // same. With w = m/18 this gives m/12 * same, the spread of a uniform triangle. Offsets
        // -1, 0, 1 on one axis give same 2, cross -2, s 3 and so m/6.
        s[a][b] = same - 0.5f * cross;
      }
    }
    const float w = m / 18.0f;
    float* I = model->inertia.m;
    I[0] += w * (s[1][1] + s[2][2]);
    I[4] += w * (s[0][0] + s[2][2]);
    I[8] += w * (s[0][0] + s[1][1]);
    I[1] -= w * s[0][1];
    I[3] -= w * s[0][1];
    I[2] -= w * s[0][2];
    I[6] -= w * s[0][2];
    I[5] -= w * s[1][2];
    I[7] -= w * s[1][2];
  }
  AddPointMass(model, m, g);
}

void AddSeat(MassModel* model, float x, float y, float z, float width) {
  // The width serves as a half size in x, so 0.2 is a seat 0.4 m across with e = 1 and 15 kg. A
  // bench of 0.55 has e = 2.75 and weighs 41.25 kg.
  const float e = width / 0.2f;
  MassElement element;
  element.Set(5.0f * e, FloatVec{x, y + 0.05f, z + 0.5f}, FloatVec{width, 0.05f, 0.3f});
  AddMassBox(model, element);
  element.Set(10.0f * e, FloatVec{x, y + 0.3f, z + 0.1f}, FloatVec{width, 0.3f, 0.1f});
  AddMassBox(model, element);
  if (model->pass == 1) model->seatMass += 15.0f * e;
}

void AddOccupant(MassModel* model, float x, float y, float z) {
  MassElement element;
  // The upper box spans z + 0.4 to z + 0.9 and stands on the lower one, which spans z + 0.2 to z +
  // 0.4 and so starts at the top of the seat's cushion.
  element.Set(35.0f, FloatVec{x, y + 0.2f, z + 0.65f}, FloatVec{0.15f, 0.1f, 0.25f});
  AddMassBox(model, element);
  element.Set(35.0f, FloatVec{x, y + 0.5f, z + 0.3f}, FloatVec{0.15f, 0.4f, 0.1f});
  AddMassBox(model, element);
  if (model->pass == 1) model->occupantMass += 70.0f;
}

void ComputeCarMassModel(const CarMassInputs& in, int pass, MassModel* model, CarMassResult* out) {
  // Reset. The seat total is counted by pass 1 only, so only pass 1
  // clears it (clearing it again in pass 2 would leave it 0).
  model->pass = pass;
  if (pass == 1) {
    out->carMass = 0.0f;
    model->frameMass = 0.0f;
    model->bodyMass = 0.0f;
    model->occupantMass = 0.0f;
    model->seatMass = 0.0f;
    model->mass = 0.0f;
    model->centreSum = FloatVec{};
  } else {
    model->inertia = FloatMatrix{};
  }
  // Wheels and hubs are summed straight into the result in both passes, so both must start from
  // zero.
  out->wheelMass = 0.0f;
  out->hubMass = 0.0f;

  MassElement element;

  // Frame: a member between two nodes and its mirror image; a member
  // from a node to itself runs across the car to the node's mirror.
  for (int32_t i = 0; i < in.frameMemberCount; ++i) {
    MassFrameMember* member = &in.frameMembers[i];
    if (member->a < 0 || member->b < 0) continue;  // anchors: no rod
    // A skipped member adds no rod, and its mass field keeps the value it came with.
    if (member->a >= in.frameNodeCount || member->b >= in.frameNodeCount) continue;
    const FixedVec a = in.frameNodes[member->a];
    const FixedVec b = in.frameNodes[member->b];
    float m;
    if (member->a == member->b) {
      // The rod runs the full width from mirror to node: a node at x = 0.6 gives 1.2 m.
      m = AddMassRod(model, FixedVec{-a.x, a.y, a.z}, a, member->linearDensity);
    } else {
      // The member records one side only, while the frame mass takes both. At 2 kg/m and 1.5 m the
      // member gets 3 kg and the frame 6 kg.
      m = AddMassRod(model, a, b, member->linearDensity);
      AddMassRod(model, FixedVec{-a.x, a.y, a.z}, FixedVec{-b.x, b.y, b.z}, member->linearDensity);
    }
    if (pass == 1) member->mass = m;
  }

  // Wings present in the setup.
  if (in.aeroScale != 0.0f) {
    for (int32_t i = 0; i < in.wingPartCount; ++i) {
      const MassWingPart& part = in.wingParts[i];
      bool present = (part.kind == MESH_PART_REAR_WING && in.rearWing != 0) ||
                     (part.kind == MESH_PART_FRONT_WING && in.frontWing != 0);
      if (!present) continue;
      AddMassRodOfMass(model, FloatVec{-part.halfSpan, part.y, part.z},
                       FloatVec{part.halfSpan, part.y, part.z}, WING_MASS);
    }
  }

  // Engine and 5. gearbox.
  const float engineMass = in.engine ? in.engine->GetMass() : 0.0f;
  // Without an engine the sizes and mass stay zero, and the gearbox and hubs, whose masses are
  // fractions of the engine's, weigh nothing either.
  float half[3] = {0.0f, 0.0f, 0.0f};
  if (in.engine) in.engine->GetBlockSize(half, (in.definitionFlags & CAR_FLAG_TRANSVERSE_ENGINE) ? 1 : 0);
  element.Set(engineMass, in.enginePosition, FloatVec{half[0], half[1], half[2]});
  AddMassBox(model, element);
  // Roughly the mean half size of the engine block, which scales the gearbox box. Halves 0.3, 0.3,
  // 0.2 give g = 0.264 and a gearbox of about 0.29, 0.18, 0.13.
  const float g = 0.33f * (half[0] + half[1] + half[2]);
  const float gearboxMass = 0.3f * engineMass;
  element.Set(gearboxMass, in.gearboxPosition, FloatVec{1.1f * g, 0.7f * g, 0.5f * g});
  AddMassBox(model, element);

  // Seats.
  FloatVec driver = in.driverPosition;
  if (in.sideSwap) driver.x = -driver.x;
  // The distance without its sign keeps the rear places on their own sides when the driver changes
  // sides.
  const float sideX = Abs(driver.x);
  AddSeat(model, driver.x, driver.y, driver.z, 0.2f);
  if (in.frontSeat) AddSeat(model, -driver.x, driver.y, driver.z, 0.2f);
  if (in.rearSeats) AddSeat(model, 0.0f, in.rearY, in.rearZ, sideX + 0.2f);

  // Ballast block as a cube of density 2500 kg/m^3.
  if (in.blockMass != 0.0f) {
    // The mass over 2500 is the volume, its cube root the edge, and half of that the half size: 20
    // kg gives 0.008 m^3, an edge of 0.2 and a side of 0.1.
    const float side = 0.5f * SimCbrt(0.0004f * in.blockMass);
    FloatVec p = in.blockPosition;
    if (in.sideSwap) p.x = -p.x;
    element.Set(in.blockMass, p, FloatVec{side, side, side});
    AddMassBox(model, element);
  }

  // Spare wheel, sized as the first wheel.
  if ((in.definitionFlags & CAR_FLAG_SPARE_WHEEL) && in.wheelCount > 0 && in.axles) {
    const Wheel& w = in.wheels[0];
    const Axle& axle = in.axles[w.axleIndex == WHEEL_FRONT_AXLE ? 1 : 0];
    const float r = axle.tyreRadius;
    // The tyre's width lies along z, so the spare lies flat, unlike the mounted wheels, whose
    // width runs along x.
    element.Set(w.mass, in.spareWheelPosition, FloatVec{r, r, axle.tyreWidth * 0.5f});
    AddMassBox(model, element);
  }

  // Hubs, each moved inwards by its size.
  for (int32_t i = 0; i < in.wheelCount; ++i) {
    const Wheel& w = in.wheels[i];
    const float hubMass = in.hubMassFactor * engineMass;
    out->hubMass += hubMass;
    const float s = w.suspensionStiffness * 0.0000005f;
    float x = w.position.x;
    // The shift equals the box's half width, so its outer face stays at the wheel's position: x =
    // 0.75 with s = 0.05 gives a box from 0.65 to 0.75. Within 0.1 of the centre line nothing
    // moves.
    if (x > 0.1f) x -= s;
    else if (x < -0.1f) x += s;
    element.Set(hubMass, FloatVec{x, w.position.y, w.rideHeight}, FloatVec{s, s, 0.2f});
    AddMassBox(model, element);
  }

  // Body shell.
  for (int32_t t = 0; t < in.shellTriangleCount; ++t) {
    // The indices are used unchecked, so the caller must pass only triangles whose corners lie
    // within the vertices, as CollectShell does.
    const int32_t* tri = &in.shellTriangles[t * 3];
    AddShellTriangle(model, in.shellVertices[tri[0]], in.shellVertices[tri[1]], in.shellVertices[tri[2]],
                     in.bodyDensity);
  }

  // The car's own mass: no occupants, no wheels yet.
  if (pass == 1) out->carMass = model->mass;

  // Occupants: the driver, then the passengers by their bits.
  FloatVec poses[4] = {
      FloatVec{-driver.x, driver.y, driver.z},
      FloatVec{-sideX, in.rearY, in.rearZ},
      FloatVec{0.0f, in.rearY, in.rearZ},
      FloatVec{sideX, in.rearY, in.rearZ},
  };
  for (int i = 0; i < 4; ++i) out->passengerPoses[i] = poses[i];
  if (in.driverFigure) {
    AddOccupant(model, driver.x, driver.y, driver.z);
    for (int seat = 0; seat < 4; ++seat) {
      // Any nonzero pair of bits fills the seat: 0x41 seats one in front and one at the rear
      // right. Bits for a seat the car lacks are ignored.
      const bool occupied = ((in.passengers >> (2 * seat)) & 3) != 0;
      const bool exists = seat == 0 ? in.frontSeat != 0 : in.rearSeats != 0;
      if (occupied && exists) AddOccupant(model, poses[seat].x, poses[seat].y, poses[seat].z);
    }
  }

  // Sprung-mass centre.
  FloatVec sprung{};
  // This must stay after the occupants and before the wheels, because centreSum is a running sum
  // and later parts would shift it.
  if (pass == 1 && model->mass > 0.0f) sprung = model->centreSum * (1.0f / model->mass);

  // Wheels.
  for (int32_t i = 0; i < in.wheelCount; ++i) {
    const Wheel& w = in.wheels[i];
    const float r = in.axles ? in.axles[w.axleIndex == WHEEL_FRONT_AXLE ? 1 : 0].tyreRadius : 0.0f;
    // The edges may come in either order, hence the absolute value: -0.65 and -0.85 give a centre
    // of -0.75 and a half width of 0.1.
    element.Set(w.mass, FloatVec{(w.innerEdge + w.outerEdge) * 0.5f, w.position.y, w.rideHeight},
                FloatVec{Abs(w.outerEdge - w.innerEdge) * 0.5f, r, r});
    AddMassBox(model, element);
    out->wheelMass += w.mass;
  }

  // Results.
  out->engineMass = engineMass;
  out->gearboxMass = gearboxMass;
  out->seatMass = model->seatMass;
  if (pass == 1) {
    // carMass was taken before the occupants were added, so adding the wheels here still leaves
    // the people out.
    out->carMass += out->wheelMass;
    out->mass = model->mass;
    // Pass 2 measures every part from this centre. A model without mass gets the origin instead of
    // a division by zero.
    model->centre = model->mass > 0.0f ? model->centreSum * (1.0f / model->mass) : FloatVec{};
    out->centre = model->centre;
    out->sprungOffset = sprung - model->centre;
    out->frameMass = model->frameMass;
    out->bodyMass = model->bodyMass;
    out->occupantMass = model->occupantMass;
  } else {
    out->inertia = model->inertia;
    // A tensor that can't be inverted leaves an all-zero inverse and a flag of 0.
    out->invertible = Invert(model->inertia, &model->inverseInertia);
    out->inverseInertia = model->inverseInertia;
  }
}

void ComputeCarMass(const CarMassInputs& in, CarMassResult* out) {
  MassModel model;
  // One model must serve both calls, in this order, as it carries the centre and seat mass into
  // pass 2. Car::ComputeMassModel runs one pass per call and keeps the model in the car instead.
  ComputeCarMassModel(in, 1, &model, out);
  ComputeCarMassModel(in, 2, &model, out);
}
