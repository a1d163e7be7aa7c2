// The wheel record: its rest state, what a reset keeps, and its reading.
#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "base/binary_file.h"
#include "vehicle/wheel.h"

// Rest is not all zeros: heat starts at 20, both peak slips at 1 and the mark strip at
// WHEEL_NO_MARK. The world matrix starts with a zero in its last element, so it is not an
// identity.
TEST(WheelRecord, NewWheelIsAtRest) {
  Wheel w;
  EXPECT_EQ(w.mesh, nullptr);
  EXPECT_EQ(w.markStrip, WHEEL_NO_MARK);
  EXPECT_EQ(w.tyreHeat, 20.0f);
  EXPECT_EQ(w.peakSlip, 1.0f);
  EXPECT_EQ(w.peakSlipForAids, 1.0f);
  EXPECT_EQ(w.rideHeight, 0.0f);
  EXPECT_EQ(w.contactRay.fraction, 0);
  EXPECT_EQ(w.worldMatrix[15], 0.0f);
}

// Fields are first given values unlike those of a new wheel, so a kept field and a cleared one can
// be told apart after Reset. A field added to Wheel needs a value and a check here on the side it
// belongs to.
TEST(WheelRecord, ResetClearsTheTyreAndContactStateAndKeepsTheSetup) {
  Wheel w;
  // Setup and geometry, and what a reset keeps.
  w.rideHeight = 0.3f;
  w.suspensionStiffness = 60000.0f;
  w.mass = 18.0f;
  w.camber = -0.02f;
  w.innerEdge = 0.6f;
  w.outerEdge = 0.8f;
  w.driven = 1;
  w.axleIndex = WHEEL_FRONT_AXLE;
  w.position = FloatVec{0.7f, 1.3f, 0.1f};
  w.lastMarkPoint = FixedVec{1, 2, 3};
  // These look like running state but survive a reset: combinedSlip is kept, while limitedSlip
  // below is cleared.
  w.combinedSlip = 0.4f;
  w.antiRollForce = 120.0f;
  w.differentialTorque = 9.0f;
  w.contactSizeFactor = 0.8f;
  w.worldMatrix[0] = 1.0f;
  // Running state.
  w.markStrip = 7;
  w.tyreHeat = 95.0f;
  w.peakSlip = 0.2f;
  w.frictionLimit = 3000.0f;
  w.queryExtras[1] = 65536;
  w.surfaceKind = 4;
  w.puffCounter = 3;
  w.steerAngle = 0.3f;
  w.rotationAngle = 12.0f;
  w.angularVelocity = 80.0f;
  w.compression = 0.05f;
  w.force = FloatVec{1, 2, 3};
  w.limitedSlip = 0.5f;
  w.verticalLoad = 4000.0f;
  w.inContact = 1;
  w.lateralDeflection = 0.01f;
  w.loadGripFactor = 0.9f;
  w.contactRay.fraction = 1000;
  w.planePoints[2] = FloatVec{1, 1, 1};
  w.weights[1] = 1.0f;
  w.normals[0] = FloatVec{0, 0, 1};

  w.Reset();
  EXPECT_EQ(w.rideHeight, 0.3f);
  EXPECT_EQ(w.suspensionStiffness, 60000.0f);
  EXPECT_EQ(w.mass, 18.0f);
  EXPECT_EQ(w.camber, -0.02f);
  EXPECT_EQ(w.outerEdge, 0.8f);
  EXPECT_EQ(w.driven, 1);
  EXPECT_EQ(w.axleIndex, WHEEL_FRONT_AXLE);
  EXPECT_EQ(w.position.y, 1.3f);
  EXPECT_EQ(w.lastMarkPoint.z, 3);
  EXPECT_EQ(w.combinedSlip, 0.4f);
  EXPECT_EQ(w.antiRollForce, 120.0f);
  EXPECT_EQ(w.differentialTorque, 9.0f);
  EXPECT_EQ(w.contactSizeFactor, 0.8f);
  EXPECT_EQ(w.worldMatrix[0], 1.0f);

  // The first three return to their non-zero rest values, so filling the running state with zeros
  // would fail here.
  EXPECT_EQ(w.markStrip, WHEEL_NO_MARK);
  EXPECT_EQ(w.tyreHeat, 20.0f);
  EXPECT_EQ(w.peakSlip, 1.0f);
  EXPECT_EQ(w.frictionLimit, 0.0f);
  EXPECT_EQ(w.queryExtras[1], 0);
  EXPECT_EQ(w.surfaceKind, 0);
  EXPECT_EQ(w.puffCounter, 0);
  EXPECT_EQ(w.steerAngle, 0.0f);
  EXPECT_EQ(w.rotationAngle, 0.0f);
  EXPECT_EQ(w.angularVelocity, 0.0f);
  EXPECT_EQ(w.compression, 0.0f);
  EXPECT_EQ(w.force.z, 0.0f);
  EXPECT_EQ(w.limitedSlip, 0.0f);
  EXPECT_EQ(w.verticalLoad, 0.0f);
  EXPECT_EQ(w.inContact, 0);
  EXPECT_EQ(w.lateralDeflection, 0.0f);
  EXPECT_EQ(w.loadGripFactor, 0.0f);
  EXPECT_EQ(w.contactRay.fraction, 0);
  EXPECT_EQ(w.planePoints[2].x, 0.0f);
  EXPECT_EQ(w.weights[1], 0.0f);
  EXPECT_EQ(w.normals[0].z, 0.0f);
}

// The position must be what Read takes first, as three floats in x, y, z order.
TEST(WheelRecord, ReadsThePosition) {
  std::string bytes;
  for (float v : {-0.75f, 1.25f, 0.3f}) {
    uint32_t u = std::bit_cast<uint32_t>(v);
    // Bytes go in lowest first whatever the host's order: 1.25f is 0x3FA00000 and becomes 00 00 A0
    // 3F.
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(u >> (8 * i));
  }
  BinaryFile f;
  f.mode = BF_MEMORY;
  // The cursor points into the string's own storage, so bytes must be complete before this and
  // outlive the read.
  f.cursor = reinterpret_cast<const uint8_t*>(bytes.data());
  f.end = f.cursor + bytes.size();
  Wheel w;
  w.Read(&f);
  // Exact equality holds even for 0.3f, which has no exact binary form, because the bits travel
  // unchanged.
  EXPECT_EQ(w.position.x, -0.75f);
  EXPECT_EQ(w.position.y, 1.25f);
  EXPECT_EQ(w.position.z, 0.3f);
  // Reaching the end shows that Read used exactly 12 bytes; reading fewer would leave the cursor
  // short.
  EXPECT_EQ(f.cursor, f.end);
}
