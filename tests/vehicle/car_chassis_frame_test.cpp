// The chassis frame as Car::DrawChassisFrame sends it to the 3D batch: a
// disc at every shown node and its mirror, and the members' tubes between
// nodes, their mirrors and the axle anchors of each side.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "support/fixed_math_ready.h"
#include "base/config.h"
#include "gfx/camera.h"
#include "gfx/mesh_draw_seam.h"
#include "support/batch_recording_seam.h"
#include "vehicle/car.h"

namespace {

// One metre in 16.16 fixed point, the unit of the node positions and of the view transform.
constexpr int32_t M = 65536;

// Puts a recorder in place of the global mesh drawing functions, so a draw call leaves its points
// in Recorded and nothing reaches the screen. The drawing functions, current view and specular
// setting are globals, so TearDown has to put them back or clear them before the camera goes away
// with the fixture.
class ChassisFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareFixedMath();
    Recorded = BatchRecord{};
    saved_ = MeshDraw;
    MeshDraw = BatchRecordingSeam();
    camera_ = Camera{};
    CurrentView = &camera_;
    savedSpecular_ = CfgUseSpecular;
    CfgUseSpecular = 0;
    // The view transform: the car 10 m ahead, unturned.
    car_.viewTransform = {IdentityMatrix, {0, 0, 10 * M}};
    // Four wheels: left and right, front (y > 0) and rear.
    car_.wheelCount = 4;
    car_.wheels = new Wheel[4];
    // The order is front left, front right, rear left, rear right. The expected tubes below index
    // the wheels by it, and each steering axis points outward on its own side.
    const float x[4] = {-0.8f, 0.8f, -0.8f, 0.8f}, y[4] = {1.2f, 1.2f, -1.3f, -1.3f};
    for (int w = 0; w < 4; ++w) {
      Wheel& wheel = car_.wheels[w];
      wheel.position = {x[w], y[w], 0.0f};
      wheel.rideHeight = 0.3f;
      wheel.axleIndex = y[w] > 0 ? WHEEL_FRONT_AXLE : WHEEL_REAR_AXLE;
      wheel.steeringAxis = {x[w] > 0 ? 1.0f : -1.0f, 0.0f, 0.0f};
      wheel.suspensionDirection = {0.0f, 0.0f, 1.0f};
    }
    car_.axles[0].rimRadius = car_.axles[1].rimRadius = 0.2f;
    // Nodes 0 (flagged) and 1 on the right, node 2 not shown.
    car_.frameNodeCount = 3;
    car_.frameNodes = new FrameNode[3]{{M / 2, M, M / 4, 0.05f, 1}, {M / 2, -M, M / 4, 0.04f, 0},
                                       {M / 4, 0, M, 0.03f, 0}};
  }
  void TearDown() override {
    MeshDraw = saved_;
    CurrentView = nullptr;
    CfgUseSpecular = savedSpecular_;
  }

  void SetMembers(std::vector<FrameMember> members) {
    // The car holds one member array at a time, so the previous one is released before each
    // replacement. Members have to be set before the draw call that should show them.
    delete[] car_.frameMembers;
    car_.frameMemberCount = static_cast<int32_t>(members.size());
    car_.frameMembers = new FrameMember[members.size()];
    for (size_t i = 0; i < members.size(); ++i) car_.frameMembers[i] = members[i];
  }

  // The two ends of tube t (0 = the first tube after `discs` discs), car
  // space (m), each the mean of the tube's 8 points there.
  std::array<std::array<float, 3>, 2> TubeEnds(int discs, int t) const {
    std::array<std::array<float, 3>, 2> e{};
    // A disc takes 9 recorded points and a tube 16, with the discs first: after two discs, tube 1
    // starts at point 2 * 9 + 16 = 34. The tube's points alternate between its ends, even ones at
    // the first and odd ones at the second. Their mean lies on the tube's axis, and taking off 10
    // m undoes the view transform.
    const size_t first = static_cast<size_t>(discs) * 9 + static_cast<size_t>(t) * 16;
    for (int k = 0; k < 16; ++k)
      for (int c = 0; c < 3; ++c) e[k % 2][c] += Recorded.points[first + k][c] / 8.0f;
    e[0][2] -= 10.0f;
    e[1][2] -= 10.0f;
    return e;
  }

  static std::array<float, 3> Metres(const FixedVec& v) { return {v.x / 65536.0f, v.y / 65536.0f, v.z / 65536.0f}; }

  Car car_;
  MeshDrawSeam saved_{};
  Camera camera_{};
  int32_t savedSpecular_ = 0;
};

void ExpectNear(const std::array<float, 3>& a, const std::array<float, 3>& b) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[c], b[c], 2e-3f) << c;
}

TEST_F(ChassisFrame, ShownNodesAreDiscsAtTheNodeAndItsMirror) {
  SetMembers({});
  car_.DrawChassisFrame(0);
  ASSERT_EQ(Recorded.points.size(), 2u * 9u) << "node 0 only, and its mirror";
  // The first point of a disc is its centre and the next lies on its edge, so their distance is
  // the node's size. The depth 10.25 is the node's height of 0.25 m plus the 10 m view distance.
  ExpectNear(Recorded.points[0], {0.5f, 1.0f, 10.25f});
  ExpectNear(Recorded.points[9], {-0.5f, 1.0f, 10.25f});
  const float r = std::hypot(Recorded.points[1][0] - 0.5f, Recorded.points[1][1] - 1.0f, Recorded.points[1][2] - 10.25f);
  EXPECT_NEAR(r, 0.05f, 1e-3f) << "the node's size";
  EXPECT_EQ(Recorded.begins, 1);
  EXPECT_EQ(Recorded.flushes, 1);
  EXPECT_EQ(Recorded.restores, 1) << "the camera's view matrix back";
  Recorded = BatchRecord{};
  // An argument of 1 shows unflagged nodes too: three nodes with their mirrors make six discs.
  car_.DrawChassisFrame(1);
  EXPECT_EQ(Recorded.points.size(), 6u * 9u) << "all nodes";
}

TEST_F(ChassisFrame, MembersRunBetweenNodesMirrorsAndAxleAnchors) {
  // Both flags are needed for the front and rear anchors to be worked out. The expected ends come
  // from GetAxleEnds, so the test settles which anchor each negative number selects and on which
  // side, not where the anchors lie.
  car_.definitionFlags = CARDEF_FRAME_FRONT_ANCHOR | CARDEF_FRAME_REAR_ANCHOR;
  FixedVec inner[4], outer[4], centre[4];
  for (int w = 0; w < 4; ++w) car_.GetAxleEnds(car_.wheels[w], &inner[w], &outer[w], &centre[w]);
  const std::array<float, 3> n0 = {0.5f, 1.0f, 0.25f}, n0m = {-0.5f, 1.0f, 0.25f}, n1 = {0.5f, -1.0f, 0.25f},
                             n1m = {-0.5f, -1.0f, 0.25f};
  // A member with an axle anchor is drawn once for each side, left first: the mirrored node at x =
  // -0.5 goes to the left wheel and the node itself to the right one. Equal node ends give a
  // single tube, since its mirror image would be the same tube.
  struct Case {
    const char* what;
    int16_t a, b;
    std::vector<std::array<std::array<float, 3>, 2>> tubes;
  } cases[] = {
      {"two nodes: the rod and its mirror", 0, 1, {{n0, n1}, {n0m, n1m}}},
      {"equal ends: across to the mirror", 0, 0, {{n0, n0m}}},
      {"-1: the front plus ends", 0, -1, {{n0m, Metres(outer[0])}, {n0, Metres(outer[1])}}},
      {"-2: the front minus ends", -2, 1, {{Metres(inner[0]), n1m}, {Metres(inner[1]), n1}}},
      {"-3 and -4: the rear ends", -3, -4, {{Metres(outer[2]), Metres(inner[2])}, {Metres(outer[3]), Metres(inner[3])}}},
      {"-5 and -6: the wheel centres", -5, -6, {{Metres(centre[0]), Metres(centre[2])}, {Metres(centre[1]), Metres(centre[3])}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameMember m{};
    m.a = c.a;
    m.b = c.b;
    m.size = 0.02f;
    // Members follow the same rule as nodes: with an argument of 0, one without the flag is not
    // drawn.
    m.flags = 1;
    SetMembers({m});
    Recorded = BatchRecord{};
    car_.DrawChassisFrame(0);
    const int discs = 2;  // node 0 and its mirror
    ASSERT_EQ(Recorded.points.size(), discs * 9u + c.tubes.size() * 16u);
    for (size_t t = 0; t < c.tubes.size(); ++t) {
      const auto e = TubeEnds(discs, static_cast<int>(t));
      ExpectNear(e[0], c.tubes[t][0]);
      ExpectNear(e[1], c.tubes[t][1]);
    }
  }
}

TEST_F(ChassisFrame, UnshownMembersBadEndsAndMissingAnchorsAreLeftOut) {
  FrameMember plain{};
  plain.a = 0;
  plain.b = 1;
  plain.size = 0.02f;
  FrameMember beyond = plain, negative = plain;
  // Both are flagged, so their ends are what keeps them out: three nodes allow the indices 0 to 2,
  // and the anchors run from -1 to -6. The plain member has valid ends and is left out for its
  // missing flag.
  beyond.flags = negative.flags = 1;
  beyond.b = 3;       // no such node
  negative.b = -7;    // no such anchor
  SetMembers({plain, beyond, negative});
  car_.DrawChassisFrame(0);
  EXPECT_EQ(Recorded.points.size(), 2u * 9u) << "the node discs only";
  // Without the anchor flags the anchors stay at the car's origin.
  FrameMember anchored = plain;
  anchored.b = -1;
  anchored.flags = 1;
  SetMembers({anchored});
  Recorded = BatchRecord{};
  car_.DrawChassisFrame(0);
  // The member is still drawn, with one tube per side, although its anchors were not worked out;
  // each tube then runs from the node to the origin.
  ASSERT_EQ(Recorded.points.size(), 2u * 9u + 2u * 16u);
  ExpectNear(TubeEnds(2, 0)[1], {0.0f, 0.0f, 0.0f});
}

}  // namespace
